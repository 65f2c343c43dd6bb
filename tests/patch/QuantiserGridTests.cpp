#include "FaderRoadPatch.h"
#include "PatchTestAccess.h"

#include <limits>

using namespace Tessera;

namespace
{

    /** The 16n grid's clock, as the engine carries its tag. */
    constexpr ClockId sixteenthClock = clockIdOfTag (0xCC0D308A);

    /** The patch at 48 kHz in blocks of 32 at 120 beats per minute, "Quantize" 16n, the shakes
        off and only right point A (at 0.01) on, so a fader move to 0.02 makes the one hit
        [8, 1] whose note is 44. */
    class QuantiserGrid : public FaderRoadPatch
    {
    protected:
        void SetUp() override
        {
            FaderRoadPatch::SetUp();
            startUp (48000.0, 32);
            enableOnly ({ PatchParameter::trigARight });
            forget();
        }

        /** Starts the host at the start of the next block, from beat 0: a beat is 500 ms. */
        void play()
        {
            playStart = now();
            playBlock = blocksRun;
            startTransport (playStart);
        }

        MillisecondTime atBeat (double beat) const  { return playStart + beat * 500.0; }

        std::vector<MillisecondTime> pendingTicks (ClockId tag) const
        {
            std::vector<MillisecondTime> times;

            for (const auto& event : engine.getPendingEvents())
                if (auto* clock = std::get_if<ClockEvent> (&event))
                    if (clock->target == static_cast<EventTarget*> (&quantizer()) && clock->clockIndex == tag)
                        times.push_back (clock->time);

            return times;
        }

        /** The times at which held hits left, one entry per release. */
        std::vector<MillisecondTime> releaseTimes() const
        {
            std::vector<MillisecondTime> times;

            for (const auto& hit : hits())
                if (times.empty() || times.back() != hit.time)
                    times.push_back (hit.time);

            return times;
        }

        MillisecondTime playStart = 0.0;
        size_t playBlock = 0;
    };
}

//==============================================================================
TEST_F (QuantiserGrid, AHitAtBeatPointOneLeavesOnTheSixteenthAtSample6000)
{
    play();
    setAt (PatchParameter::fader, 0.02, atBeat (0.1));
    runUntil (atBeat (0.2));

    EXPECT_TRUE (hits().empty());
    EXPECT_TRUE (notes.empty());
    EXPECT_EQ (quantizer().getPendingHits()[8], 1.0);

    runUntil (atBeat (0.3));

    ASSERT_EQ (hits().size(), 1u);
    EXPECT_EQ (hits()[0].index, 8.0);
    EXPECT_EQ (hits()[0].time, atBeat (0.25));

    // 125 ms at 48 kHz is sample 6000: block 187 of 32, sample 16 in it.
    ASSERT_FALSE (notes.empty());
    EXPECT_EQ (notes[0].status, 0x90);
    EXPECT_EQ (notes[0].key, 44);
    EXPECT_EQ (notes[0].velocity, 127);
    EXPECT_EQ (notes[0].block - playBlock, 187u);
    EXPECT_EQ (notes[0].position, 16);
    EXPECT_EQ (quantizer().getPendingHits()[8], 0.0);
}

TEST_F (QuantiserGrid, HitsHeldInOneStepLeaveTogetherInIndexOrder)
{
    enableOnly ({ PatchParameter::trigBLeft, PatchParameter::trigCLeft, PatchParameter::trigDLeft });
    move ({ 0.5 });
    play();

    // Down from 0.5 to 0.1 crosses left D, C and B, in that order.
    setAt (PatchParameter::fader, 0.1, atBeat (0.1));
    runUntil (atBeat (0.3));

    const auto released = hits();
    ASSERT_EQ (released.size(), 3u);

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (released[i].index, static_cast<double> (i + 1));
        EXPECT_EQ (released[i].time, atBeat (0.25));
    }

    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (notes[0].key, 37);
    EXPECT_EQ (notes[1].key, 38);
    EXPECT_EQ (notes[2].key, 39);
}

TEST_F (QuantiserGrid, ALaterHitOfAnIndexTakesThePlaceOfTheHeldOneAndVelocityZeroCancels)
{
    play();
    runUntil (atBeat (0.1));

    hitInlet (5.0, 0.5);
    hitInlet (5.0, 0.8);
    hitInlet (2.0, 0.7);
    hitInlet (2.0, 0.0);

    runUntil (atBeat (0.3));

    ASSERT_EQ (hits().size(), 1u);
    EXPECT_EQ (hits()[0].index, 5.0);
    EXPECT_EQ (hits()[0].velocity, 0.8);

    // 0.8 x 127 = 101.6
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].velocity, 102);
}

TEST_F (QuantiserGrid, TheGridInForceKeepsTickingAndEachTickReleasesWhatWasHeldSince)
{
    play();

    for (const auto beat : { 0.1, 0.3, 0.6, 0.65 })
    {
        runUntil (atBeat (beat) - 0.1);
        hitInlet (8.0, 1.0);
    }

    runUntil (atBeat (0.8));

    expectValuesNear (releaseTimes(), { atBeat (0.25), atBeat (0.5), atBeat (0.75) }, 1e-9);
    EXPECT_EQ (hits().size(), 3u);
}

TEST_F (QuantiserGrid, StartingTheHostOnAnEighthLineFirstTicksHalfABeatLater)
{
    set (PatchParameter::quantize, quantize8n);

    // Stopped, "8n" passes at once.
    const auto moved = now();
    move ({ 0.02 });
    ASSERT_EQ (hits().size(), 1u);
    EXPECT_EQ (hits()[0].time, moved);

    forget();
    play();
    runBlocks (1);
    hitInlet (3.0, 1.0);
    runUntil (atBeat (0.6));

    ASSERT_EQ (hits().size(), 1u);
    EXPECT_NEAR (hits()[0].time, atBeat (0.5), 1e-9);
}

TEST_F (QuantiserGrid, HeldHitsOutliveAChangeToOffAndLeaveAtTheFirstTickOnceHoldingAgain)
{
    play();
    runUntil (atBeat (0.1));
    hitInlet (6.0, 1.0);

    set (PatchParameter::quantize, quantizeOff);
    const auto passed = now();
    hitInlet (7.0, 1.0);
    runUntil (atBeat (0.3));

    // "Off" passes the new hit at once and neither releases nor drops the held one.
    ASSERT_EQ (hits().size(), 1u);
    EXPECT_EQ (hits()[0].index, 7.0);
    EXPECT_EQ (hits()[0].time, passed);
    EXPECT_EQ (quantizer().getPendingHits()[6], 1.0);

    forget();
    set (PatchParameter::quantize, quantize16n);
    runUntil (atBeat (0.55));

    ASSERT_EQ (hits().size(), 1u);
    EXPECT_EQ (hits()[0].index, 6.0);
    EXPECT_NEAR (hits()[0].time, atBeat (0.5), 1e-9);
}

TEST_F (QuantiserGrid, UnderExtHitsWaitForANoteWhoseVelocityTheyTake)
{
    enableOnly ({ PatchParameter::trigBRight, PatchParameter::trigCLeft });
    set (PatchParameter::quantize, quantizeExt);

    // Up to 0.35 crosses right B (9), down to 0.25 left C (2).
    move ({ 0.35, 0.25 });
    runUntil (now() + 300.0);
    EXPECT_TRUE (hits().empty());
    EXPECT_TRUE (notes.empty());

    // Note 40 is trigger 4 at "Base Note" 36; under "Ext" it only releases.
    const auto noted = now() + 0.5;
    sendMidi (0x90, 40, 100, noted);
    runBlocks (2);

    const auto released = hits();
    ASSERT_EQ (released.size(), 2u);
    EXPECT_EQ (released[0].index, 2.0);
    EXPECT_EQ (released[1].index, 9.0);

    for (const auto& hit : released)
    {
        EXPECT_EQ (hit.velocity, 100.0 / 127.0);
        EXPECT_EQ (hit.time, noted);
    }

    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].key, 38);
    EXPECT_EQ (notes[1].key, 45);
    EXPECT_EQ (notes[0].velocity, 100);
    EXPECT_EQ (notes[1].velocity, 100);

    // Nothing is held any more, and the note plays nothing itself.
    forget();
    sendMidi (0x90, 40, 100, now());
    runBlocks (1);
    EXPECT_TRUE (hits().empty());
}

TEST_F (QuantiserGrid, ATickAHairBeforeItsLineSchedulesTheFollowingLine)
{
    play();

    // The host puts the beat 0.0001 behind the running one, too close to the next tick for a
    // realignment: the tick at 125 ms then comes at beat 0.2499.
    runUntil (atBeat (0.2) - 1.0);
    engine.scheduleEvent (BeatTimeEvent { atBeat (0.2), 0.1999 });

    // A hit just after that tick waits for the line after the one the tick served.
    hitInletAt (8.0, 1.0, atBeat (0.25) + 0.02);
    runUntil (atBeat (0.55));

    ASSERT_EQ (hits().size(), 1u);
    EXPECT_NEAR (hits()[0].time, atBeat (0.25) + 125.05, 1e-6);
    EXPECT_NEAR (patch->getTransport().getBeatTimeAtTime (hits()[0].time), 0.5, 1e-9);
}

TEST_F (QuantiserGrid, ATempoChangeLaysTheGridOutAgainFromTheBeatReached)
{
    play();
    runUntil (atBeat (0.1) - 1.0);

    // At 60 beats per minute from beat 0.1 the next sixteenth, 0.25, is 150 ms away.
    engine.scheduleEvent (TempoEvent { atBeat (0.1), 60.0 });
    runUntil (atBeat (0.1));
    hitInlet (8.0, 1.0);
    runUntil (atBeat (0.1) + 160.0);

    ASSERT_EQ (hits().size(), 1u);
    EXPECT_NEAR (hits()[0].time, atBeat (0.1) + 150.0, 1e-9);
    EXPECT_NEAR (quantizer().getGrid (2).periodMs, 250.0, 1e-12);

    // The tempo box shows the new tempo, and its change fires the refresh button.
    const auto tempoBox = computeMessageTag ("p_obj-160/number_obj-2");
    bool reported = false;

    for (const auto& message : messagesTagged (computeMessageTag ("valout")))
        reported = reported || (message.objectId == tempoBox && message.number == 60.0);

    EXPECT_TRUE (reported);
    EXPECT_FALSE (messagesTagged (computeMessageTag ("bangout")).empty());
}

TEST_F (QuantiserGrid, TheQuantiserItselfKeepsTheLastTempoWhenItsParentReportsNone)
{
    play();
    runUntil (atBeat (0.1));

    // A tempo of 0 as the quantiser would read it from a parent that let it through.
    PatchTestAccess::breakTempo (*patch, blockFrames, 0.0, patch->getTransport().getBarFrequency());
    quantizer().processTempoEvent (now(), 0.0);
    quantizer().processBangMessage (computeMessageTag ("bangin"), computeMessageTag ("p_obj-160/button_obj-169"), now());

    for (size_t k = 0; k < KestrivelPatch::TriggerQuantizer::numGrids; ++k)
        EXPECT_GT (quantizer().getGrid (k).periodMs, 40.0);

    // With the beat standing still the grid still moves on by whole steps, never at once.
    size_t blocks = 0;

    for (; blocks < 600; ++blocks)
    {
        hitInlet (8.0, 1.0);
        runBlocks (1);
    }

    const auto times = releaseTimes();
    ASSERT_FALSE (times.empty());
    EXPECT_LE (times.size(), 4u);

    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GT (times[i] - times[i - 1], 40.0);
}

TEST_F (QuantiserGrid, AGridWithoutLengthSchedulesNoTick)
{
    play();
    runUntil (atBeat (0.1));
    ASSERT_EQ (pendingTicks (sixteenthClock).size(), 1u);

    // A step of 0 would put every tick at the very time it fires.
    PatchTestAccess::setGridPeriod (quantizer(), 2, 0.0);
    quantizer().processBangMessage (computeMessageTag ("bangin"), computeMessageTag ("p_obj-160/button_obj-169"), now());

    EXPECT_TRUE (pendingTicks (sixteenthClock).empty());
}

//==============================================================================
namespace
{
    struct ModeCase
    {
        const char* what;
        double quantize;
        bool playing;
        bool held;
    };

    std::ostream& operator<< (std::ostream& out, const ModeCase& c)  { return out << c.what; }

    class QuantiserModes : public QuantiserGrid, public testing::WithParamInterface<ModeCase> {};
}

TEST_P (QuantiserModes, HoldOrPassByTheChoiceAndThePlayState)
{
    const auto& c = GetParam();
    set (PatchParameter::quantize, c.quantize);

    if (c.playing)
    {
        play();
        runUntil (atBeat (0.05));
    }

    const auto sent = now();
    hitInlet (11.0, 1.0);
    runBlocks (1);

    EXPECT_EQ (quantizer().getHoldMode(), c.held ? 2.0 : 1.0);

    if (c.held)
    {
        EXPECT_TRUE (hits().empty());
        EXPECT_EQ (quantizer().getPendingHits()[11], 1.0);
    }
    else
    {
        ASSERT_EQ (hits().size(), 1u);
        EXPECT_EQ (hits()[0].time, sent);
    }
}

INSTANTIATE_TEST_SUITE_P (Choices, QuantiserModes, testing::Values (
    ModeCase { "8n stopped passes", 1.0, false, false },
    ModeCase { "16n stopped passes", 3.0, false, false },
    ModeCase { "32nt stopped passes", 6.0, false, false },
    ModeCase { "16n playing holds", 3.0, true, true },
    ModeCase { "8nt playing holds", 2.0, true, true },
    ModeCase { "Off playing passes", 7.0, true, false },
    ModeCase { "Off stopped passes", 7.0, false, false },
    ModeCase { "Ext stopped holds", 0.0, false, true },
    ModeCase { "Ext playing holds", 0.0, true, true }
));

//==============================================================================
namespace
{
    struct JumpCase
    {
        const char* what;
        double jumpAtBeat;
        double jumpTo;
        double nextTickAtBeat;
    };

    std::ostream& operator<< (std::ostream& out, const JumpCase& c)  { return out << c.what; }

    class QuantiserJumps : public QuantiserGrid, public testing::WithParamInterface<JumpCase> {};
}

TEST_P (QuantiserJumps, ABeatJumpRealignsTheGridUnlessItsTickIsDueWithinAQuarterStep)
{
    const auto& c = GetParam();
    play();
    runUntil (atBeat (0.05));
    hitInlet (8.0, 1.0);

    runUntil (atBeat (c.jumpAtBeat) - 1.0);
    engine.scheduleEvent (BeatTimeEvent { atBeat (c.jumpAtBeat), c.jumpTo });
    runUntil (atBeat (c.jumpAtBeat));

    const auto ticks = pendingTicks (sixteenthClock);
    ASSERT_EQ (ticks.size(), 1u);
    EXPECT_NEAR (ticks[0], atBeat (c.nextTickAtBeat), 1e-6);

    // The hit held before the jump leaves at that tick and no earlier.
    runUntil (atBeat (c.nextTickAtBeat) + 1.0);
    ASSERT_EQ (hits().size(), 1u);
    EXPECT_NEAR (hits()[0].time, atBeat (c.nextTickAtBeat), 1e-6);
}

INSTANTIATE_TEST_SUITE_P (Jumps, QuantiserJumps, testing::Values (
    // From 2.01 the next sixteenth is 2.25, 0.24 beats on.
    JumpCase { "65 ms before the tick, forward to beat 2.01", 0.12, 2.01, 0.12 + 0.24 },
    // The host loops back: from 0.1 the next line is 0.15 beats on.
    JumpCase { "65 ms before the tick, back to beat 0.1", 0.12, 0.1, 0.12 + 0.15 },
    // 15 ms before the tick, within a quarter of the 125 ms step: it stays.
    JumpCase { "15 ms before the tick", 0.22, 5.0, 0.25 },
    // A line less than 0.005 ms ahead counts as reached: the tick goes one step further.
    JumpCase { "65 ms before the tick, to a hair before a line", 0.12, 0.2499999999, 0.12 + 0.25 }
));

//==============================================================================
namespace
{
    class QuantiserUnusableTempo : public QuantiserGrid, public testing::WithParamInterface<double> {};
}

TEST_P (QuantiserUnusableTempo, LeavesTheGridAtTheLastTempo)
{
    play();
    runUntil (atBeat (0.1));
    engine.scheduleEvent (TempoEvent { now(), GetParam() });

    // A hit held before every block: a grid that re-armed itself at once would release one
    // block after block. The loop is bounded by the time.
    while (now() < atBeat (0.8))
    {
        hitInlet (8.0, 1.0);
        runBlocks (1);
    }

    expectValuesNear (releaseTimes(), { atBeat (0.25), atBeat (0.5), atBeat (0.75) }, 1e-9);
    EXPECT_NEAR (quantizer().getGrid (2).periodMs, 125.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P (Tempos, QuantiserUnusableTempo,
                          testing::Values (0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()));
