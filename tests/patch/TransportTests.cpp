/*
 * Checks how the patch keeps tempo, play state, beat position and time signature over time, and
 * which changes it passes on to its subpatchers. Events arrive either through the engine's
 * schedule or by a direct call to the patch before a block; they add entries to lists of changes,
 * and queries by time read those lists. Running a block drops the entries that are no longer in
 * force. Beat changes are stored flat as beat and time, signatures as numerator, denominator and
 * time, so the list sizes checked here are multiples of two and three.
 */
#include "LoggingSubpatcher.h"
#include "PatchTestAccess.h"
#include "PatchFixture.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace Tessera;

namespace
{
    /** The patch at 48 kHz in blocks of 480 samples (10 ms), started. */
    class Transport : public StartedPatch
    {
    protected:
        // The base must come first, as it supplies the running patch. The start time is read after
        // start(), so times in the tests count from the first block still to be run.
        void SetUp() override
        {
            StartedPatch::SetUp();
            start (blockFrames);
            startTime = engine.getCurrentTime();
        }

        /** Runs blocks until the engine has passed the given time. */
        void runUntil (MillisecondTime time)
        {
            // The comparison includes equality, so the block that begins exactly at the given time
            // is run as well and an event scheduled for that moment has taken effect.
            while (engine.getCurrentTime() <= time)
                runBlock (blockFrames);
        }

        // Takes milliseconds from the start of the test's timeline, not from the engine's current
        // time, so the answer for one argument can be compared before and after later events.
        double beatAt (MillisecondTime msFromStart) const
        {
            return patch->getTransport().getBeatTimeAtTime (startTime + msFromStart);
        }

        static constexpr size_t blockFrames = 480;
        MillisecondTime startTime = 0.0;
    };

    /** The same patch with every subpatcher watched, for events handed to it between blocks. */
    class TransportHandOn : public Transport
    {
    protected:
        // The subpatchers are wrapped only after the transport has started, so the log does not
        // contain what the start itself handed on.
        void SetUp() override
        {
            Transport::SetUp();
            LoggingSubpatcher::wrapAll (*patch, log);
        }

        // The log is a member of this class and is destroyed before the members of the base
        // classes. The patch is therefore taken off the engine here, while the log given to the
        // wrappers still exists.
        void TearDown() override
        {
            engine.setPatcher (nullptr);
            Transport::TearDown();
        }

        /** How many subpatchers were handed something. */
        size_t handedOn() const  { return log.size(); }

        // Shared by all wrapped subpatchers. Tests clear it before the step they want to count.
        std::vector<std::string> log;
    };
}

//==============================================================================
TEST_F (Transport, StartsAt120StoppedOnBeatZeroIn4Over4)
{
    // The state must hold for times before the start as well as far ahead: stopped, the beat stays
    // 0 even after 1.0e6 ms.
    for (const auto msFromStart : { -100.0, 0.0, 3.0, 500.0, 1.0e6 })
    {
        SCOPED_TRACE (msFromStart);
        EXPECT_EQ (patch->getTransport().getTempoAtTime (startTime + msFromStart), 120.0);
        EXPECT_EQ (patch->getTransport().getTransportStateAtTime (startTime + msFromStart), 0.0);
        EXPECT_EQ (beatAt (msFromStart), 0.0);

        const auto signature = patch->getTransport().getTimeSignatureAtTime (startTime + msFromStart);
        EXPECT_EQ (signature.numerator, 4.0);
        EXPECT_EQ (signature.denominator, 4.0);
    }

    // Bars per second: 120 beats a minute are 2 a second, and 4 beats to a bar make 0.5.
    EXPECT_EQ (patch->getTransport().getBarFrequency(), 0.5);
}

TEST_F (Transport, TheBeatFollowsTempoChangesAndStandsStillWhenStopped)
{
    engine.scheduleEvent (TransportEvent { startTime, 1 });
    runBlock (blockFrames);

    // One beat lasts 500 ms at 120 bpm. The query looks far past the 10 ms that have been run, so
    // the position is projected from the last anchor.
    EXPECT_DOUBLE_EQ (beatAt (500.0), 1.0);

    engine.scheduleEvent (TempoEvent { startTime + 1000.0, 60.0 });
    runUntil (startTime + 1000.0);

    // The first 1000 ms at 120 bpm give 2 beats, and from there a beat takes 1000 ms at 60 bpm, so
    // 500 ms more add half a beat.
    EXPECT_NEAR (beatAt (1000.0), 2.0, 1e-9);
    EXPECT_NEAR (beatAt (1500.0), 2.5, 1e-9);
    EXPECT_DOUBLE_EQ (patch->getTransport().getBarFrequency(), 0.25);

    // Stopped half a beat later, the position stays where it was reached.
    engine.scheduleEvent (TransportEvent { startTime + 1500.0, 0 });
    runUntil (startTime + 1500.0);

    EXPECT_NEAR (beatAt (1500.0), 2.5, 1e-9);
    EXPECT_NEAR (beatAt (4000.0), 2.5, 1e-9);
    EXPECT_NEAR (beatAt (1.0e6), 2.5, 1e-9);

    // Playing again goes on from there until the host reports a new position.
    engine.scheduleEvent (TransportEvent { startTime + 3000.0, 1 });
    runUntil (startTime + 3000.0);

    // The pause from 1500 to 3000 ms adds nothing. The tempo of 60 bpm outlasts it, so another
    // 1000 ms lead from 2.5 to 3.5.
    EXPECT_NEAR (beatAt (3000.0), 2.5, 1e-9);
    EXPECT_NEAR (beatAt (4000.0), 3.5, 1e-9);
}

// Calls the patch directly and reads the tempo signal before a block runs, since the run moves the
// signal on to the next block.
TEST_F (Transport, TwoTempoChangesInOneBlockEachHoldFromTheirOwnFrame)
{
    const auto now = engine.getCurrentTime();

    // As the engine would deliver them before the block: 96.6 and 240.6 frames in, which the
    // signals take as frames 96 and 240 (truncated, unlike an event's sample offset).
    patch->processTempoEvent (now + 2.0125, 90.0);
    patch->processTempoEvent (now + 5.0125, 100.0);

    for (size_t frame = 0; frame < blockFrames; ++frame)
        ASSERT_EQ (patch->getTransport().getTempoSignal()[frame], frame < 96 ? 120.0 : frame < 240 ? 90.0 : 100.0) << frame;

    // Queries by time follow the change list: 1 ms is before the first change, 3 ms between the
    // two, and 50 ms is past the block and takes the last tempo.
    EXPECT_EQ (patch->getTransport().getTempoAtTime (now + 1.0), 120.0);
    EXPECT_EQ (patch->getTransport().getTempoAtTime (now + 3.0), 90.0);
    EXPECT_EQ (patch->getTransport().getTempoAtTime (now + 9.0), 100.0);
    EXPECT_EQ (patch->getTransport().getTempoAtTime (now + 50.0), 100.0);
    // Three anchors of two values: the one already in force and one for each tempo change.
    EXPECT_EQ (patch->getTransport().getBeatTimeChanges().size(), 6u);

    runBlock (blockFrames);

    // The next block starts at the last tempo, with the last anchor alone.
    for (size_t frame = 0; frame < blockFrames; ++frame)
        ASSERT_EQ (patch->getTransport().getTempoSignal()[frame], 100.0) << frame;

    // The beat is still 0 because the transport was never started; the anchor only moves its time
    // to that of the second tempo change.
    EXPECT_EQ (valuesOf (patch->getTransport().getBeatTimeChanges()), (std::vector<double> { 0.0, now + 5.0125 }));
}

TEST_F (Transport, ATimeSignatureHoldsFromItsOwnTimeOn)
{
    const auto now = engine.getCurrentTime();
    patch->processTimeSignatureEvent (now + 4.0, 3, 4);

    struct Case { double msFromNow; double numerator; };

    // The new signature counts from its exact time: 3.9 ms still gives 4, 4.0 ms gives 3. The
    // denominator is 4 throughout, so only the numerator tells them apart.
    for (const auto& c : { Case { 0.0, 4 }, Case { 3.9, 4 }, Case { 4.0, 3 }, Case { 8.0, 3 }, Case { 500.0, 3 } })
    {
        SCOPED_TRACE (c.msFromNow);
        const auto signature = patch->getTransport().getTimeSignatureAtTime (now + c.msFromNow);
        EXPECT_EQ (signature.numerator, c.numerator);
        EXPECT_EQ (signature.denominator, 4.0);
    }

    runBlock (blockFrames);

    EXPECT_EQ (valuesOf (patch->getTransport().getTimeSignatureChanges()), (std::vector<double> { 3.0, 4.0, now + 4.0 }));
    EXPECT_EQ (patch->getTransport().getTimeSignatureAtTime (engine.getCurrentTime()).numerator, 3.0);
    // This time is before the change and gave 4 earlier. The block has dropped the old entry, and
    // a query before the first entry is answered with that entry.
    EXPECT_EQ (patch->getTransport().getTimeSignatureAtTime (now).numerator, 3.0);
}

// Dropping old entries must not depend on there being samples to process, or the lists would grow
// with events that arrive between empty blocks.
TEST_F (Transport, ABlockOfNoSamplesStillKeepsOnlyTheEntriesInForce)
{
    const auto now = engine.getCurrentTime();
    patch->processTransportEvent (now + 1.0, 1);
    patch->processTimeSignatureEvent (now + 1.0, 6, 8);

    runBlock (0);

    // One beat anchor of two values and one signature of three are left, although each list had
    // gained an entry.
    EXPECT_EQ (patch->getTransport().getBeatTimeChanges().size(), 2u);
    EXPECT_EQ (patch->getTransport().getTimeSignatureChanges().size(), 3u);
    // Playing starts 1 ms after this time, but the stopped entry is gone, so the earliest one left
    // answers.
    EXPECT_EQ (patch->getTransport().getTransportStateAtTime (now), 1.0);
}

TEST_F (Transport, AQueryBeforeTheFirstAnchorAnswersWithIt)
{
    // The transport has to play for this: stopped, the beat would stand still at an anchor's value
    // and not move with the distance from it.
    patch->processTransportEvent (startTime, 1);

    // Beat 8 at 100 ms and beat 20 at 200 ms; 1 ms at 120 bpm is 1/500 of a beat.
    PatchTestAccess::setBeatAnchors (*patch, { 8.0, startTime + 100.0, 20.0, startTime + 200.0 });

    // Before the first anchor the beat is counted backwards from it: 50 ms are 0.1 beat, giving
    // 7.9. Between two anchors it runs on from the earlier one at the tempo, 8.1 at 150 ms, and is
    // not drawn towards the next, which would give 14.
    EXPECT_NEAR (beatAt (50.0), 8.0 - 0.1, 1e-9);
    EXPECT_NEAR (beatAt (150.0), 8.0 + 0.1, 1e-9);
    EXPECT_NEAR (beatAt (250.0), 20.0 + 0.1, 1e-9);
}

//==============================================================================
TEST_F (TransportHandOn, OnlyChangesAreHandedToTheSubpatchers)
{
    using Send = std::function<void (KestrivelPatch&, MillisecondTime)>;

    // The last field counts anchors, not list values; the check below doubles it because an anchor
    // takes two.
    struct Case { const char* what; Send send; bool handedOn; size_t anchorsAdded; };

    // The rows share one patch and build on each other, so their order matters: the state in force
    // is stopped only until the row that starts playing. A signature or a bars, beats and units
    // report is handed on without moving the beat, so it adds no anchor.
    const Case cases[] = {
        { "the tempo in force",        [] (KestrivelPatch& p, MillisecondTime t) { p.processTempoEvent (t, 120.0); },              false, 0 },
        { "a new tempo",               [] (KestrivelPatch& p, MillisecondTime t) { p.processTempoEvent (t, 133.0); },              true,  1 },
        { "the state in force",        [] (KestrivelPatch& p, MillisecondTime t) { p.processTransportEvent (t, 0); },              false, 0 },
        { "playing",                   [] (KestrivelPatch& p, MillisecondTime t) { p.processTransportEvent (t, 1); },              true,  1 },
        { "the signature in force",    [] (KestrivelPatch& p, MillisecondTime t) { p.processTimeSignatureEvent (t, 4, 4); },       false, 0 },
        { "a new signature",           [] (KestrivelPatch& p, MillisecondTime t) { p.processTimeSignatureEvent (t, 7, 8); },       true,  0 },
        { "a jump of the beat",        [] (KestrivelPatch& p, MillisecondTime t) { p.processBeatTimeEvent (t, 16.0); },            true,  1 },
        { "bars, beats and units",     [] (KestrivelPatch& p, MillisecondTime t) { p.processBBUEvent (t, 1.0, 2.0, 3.0); },        true,  0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        log.clear();
        // Read afresh for each row, as no block runs in between to drop the anchors that earlier
        // rows added.
        const auto anchorsBefore = patch->getTransport().getBeatTimeChanges().size();

        c.send (*patch, engine.getCurrentTime() + 1.0);

        // All or nothing: a change reaches the 27 subpatchers once each, and a repeat of the value
        // in force reaches none.
        EXPECT_EQ (handedOn(), c.handedOn ? 27u : 0u);
        EXPECT_EQ (patch->getTransport().getBeatTimeChanges().size(), anchorsBefore + 2 * c.anchorsAdded);
    }
}

TEST_F (TransportHandOn, ABeatPositionThatMatchesTheRunningOneIsKeptButNotHandedOn)
{
    const auto now = engine.getCurrentTime();
    patch->processTransportEvent (now, 1);
    // Starting to play is itself handed on, so the log is emptied before the position report under
    // test.
    log.clear();

    // Two milliseconds at 120 bpm are 1/250 of a beat on from 0; the host's figure differs
    // from that only beyond 32-bit precision.
    const auto anchorsBefore = patch->getTransport().getBeatTimeChanges().size();
    // Near 0.004 neighbouring 32-bit values lie about 4.7e-10 apart, so a difference of 1.0e-12 is
    // far too small to count as a jump.
    const auto reported = 0.004 + 1.0e-12;
    patch->processBeatTimeEvent (now + 2.0, reported);

    EXPECT_EQ (patch->getTransport().getBeatTimeChanges().size(), anchorsBefore + 2);
    // The anchor takes the host's figure to its last digit, neither the computed beat nor a value
    // rounded to 32 bits, with the event's time after it.
    EXPECT_EQ (patch->getTransport().getBeatTimeChanges()[anchorsBefore], reported);
    EXPECT_EQ (patch->getTransport().getBeatTimeChanges()[anchorsBefore + 1], now + 2.0);
    EXPECT_TRUE (log.empty());

    // A hundredth of a beat off is a jump the grid clocks must follow.
    patch->processBeatTimeEvent (now + 4.0, 0.018);
    // From 0.004 at 2 ms the beat would be 0.008 at 4 ms, so 0.018 is 0.01 ahead and goes to the
    // 27 subpatchers.
    EXPECT_EQ (log.size(), 27u);
}

// A tempo must be finite and above zero to be taken. Anything else is dropped whole: no new
// anchor, no change of bar frequency and nothing handed on.
TEST_F (TransportHandOn, ATempoThatCannotBeUsedLeavesTheLastValidOne)
{
    const auto now = engine.getCurrentTime();
    // A valid tempo other than the initial 120 comes first, so the checks can tell keeping the
    // last one from falling back to the default.
    patch->processTempoEvent (now + 1.0, 90.0);
    log.clear();

    const auto anchorsBefore = patch->getTransport().getBeatTimeChanges().size();
    const auto barFrequency = patch->getTransport().getBarFrequency();

    for (const auto tempo : { 0.0, -30.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (tempo);
        patch->processTempoEvent (now + 3.0, tempo);

        EXPECT_EQ (patch->getTransport().getLastTempo(), 90.0);
        EXPECT_EQ (patch->getTransport().getTempoAtTime (now + 3.0), 90.0);
        EXPECT_EQ (patch->getTransport().getTempoAtTime (now + 100.0), 90.0);
        EXPECT_EQ (patch->getTransport().getBarFrequency(), barFrequency);
        EXPECT_EQ (patch->getTransport().getBeatTimeChanges().size(), anchorsBefore);
        EXPECT_TRUE (log.empty());
    }

    // The loop compares the bar frequency only with its own earlier value, which would also match
    // if both were infinite; this rules that out.
    EXPECT_TRUE (std::isfinite (patch->getTransport().getBarFrequency()));
}
