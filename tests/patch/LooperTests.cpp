#include "AllocationCounter.h"
#include "SoundPatch.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace Tessera;

namespace
{
    constexpr ParameterIndex faderParameter = 0;
    constexpr ParameterIndex looperEnableParameter = 1;
    constexpr ParameterIndex looperBarsParameter = 3;
    constexpr ParameterIndex looperClearParameter = 5;

    constexpr double rate = 44100.0;
    constexpr size_t block = 32;

    /** Loop positions per 16 bars, whatever the tempo or the sample rate. */
    constexpr double cyclePositions = 44100.0;

    /** The loop of "Looper Bars" b as a share of the 16-bar cycle, and its length in seconds at
        120 beats per minute, two seconds to the four-beat bar. */
    double loopShare (int bars)   { return std::pow (2.0, 4.0 - bars) / 32.0; }
    double loopSeconds (int bars) { return loopShare (bars) * 16.0 * 2.0; }

    /** The patch started at 44.1 kHz in blocks of 32, with a look at its looper buffer. */
    class PatchLooper : public SoundPatch
    {
    protected:
        void SetUp() override
        {
            SoundPatch::SetUp();
            startUp (rate, block);
            ASSERT_EQ (patch->looperWriteView->cachedSize, 44100u);
        }

        void set (ParameterIndex index, double value)
        {
            patch->setParameterValue (index, value, engine.getCurrentTime());
        }

        void startTransport()
        {
            engine.scheduleEvent (TransportEvent { engine.getCurrentTime(), 1 });
        }

        std::vector<double> loop() const
        {
            const auto* view = patch->looperWriteView.get();
            return std::vector<double> (view->cachedData, view->cachedData + view->cachedSize);
        }

        /** Runs blocks for the given time, setting the fader before each one to the value the
            function gives for the time since the start, so that the looper keeps recording. */
        template <typename FaderPosition>
        void moveFader (double seconds, FaderPosition&& position)
        {
            const auto start = engine.getCurrentTime();
            const auto blocks = static_cast<int> (std::ceil (seconds * rate / static_cast<double> (block)));

            for (int b = 0; b < blocks; ++b)
            {
                set (faderParameter, position (engine.getCurrentTime() - start));
                runBlock (block);
            }
        }

        void rest (double seconds)
        {
            const auto blocks = static_cast<int> (std::ceil (seconds * rate / static_cast<double> (block)));

            for (int b = 0; b < blocks; ++b)
                runBlock (block);
        }

        std::vector<MessageEvent> messagesSince (MessageTag tag, MessageTag objectId, MillisecondTime from) const
        {
            std::vector<MessageEvent> found;

            for (const auto& message : recorder.deliveredOfKind<MessageEvent>())
                if (message.tag == tag && message.objectId == objectId && message.time >= from)
                    found.push_back (message);

            return found;
        }
    };

    class LoopRange : public PatchLooper, public testing::WithParamInterface<int> {};
}

//==============================================================================
TEST_P (LoopRange, OnePassOfTheLoopCoversItsPositionsAndNothingBeyond)
{
    const auto bars = GetParam();
    set (looperBarsParameter, bars);

    // The last position is the last whole one below the loop's share of the 44100.
    const auto lastPosition = static_cast<size_t> (std::ceil (loopShare (bars) * cyclePositions)) - 1;
    const size_t tableLast[] = { 22049, 11024, 5512, 2756, 1378 };
    EXPECT_EQ (lastPosition, tableLast[bars]);

    const auto before = loop();
    startTransport();

    // A pass and a quarter, so the positions the rising smoothing wrote first are written over.
    moveFader (1.25 * loopSeconds (bars), [] (double) { return 0.75; });

    const auto after = loop();

    for (size_t p = 0; p <= lastPosition; ++p)
        ASSERT_NEAR (after[p], 0.75, 1e-6) << "position " << p;

    for (size_t p = lastPosition + 1; p < after.size(); ++p)
        ASSERT_EQ (after[p], before[p]) << "position " << p;
}

INSTANTIATE_TEST_SUITE_P (LooperBars, LoopRange, testing::Values (0, 1, 2, 3, 4));

TEST_F (PatchLooper, EightBarsTakeSixteenSecondsAt120BeatsPerMinuteOnAnyRate)
{
    set (looperBarsParameter, 0.0);
    startTransport();
    runBlock (block);

    // 1/16 of the cycle per four-beat bar: two seconds at 120, whatever the rate.
    const auto start = patch->cyclePhase;
    rest (8.0);
    EXPECT_NEAR (patch->cyclePhase - start, 0.25, 1e-4);
}

//==============================================================================
TEST_F (PatchLooper, AStoppedTransportHoldsTheLoopAtPositionZero)
{
    set (looperBarsParameter, 4.0);
    const auto before = loop();

    moveFader (1.0, [] (double) { return 0.6; });

    const auto after = loop();
    EXPECT_NEAR (after[0], 0.6, 1e-6);
    EXPECT_EQ (patch->cyclePhase, 0.0);

    for (size_t p = 1; p < after.size(); ++p)
        ASSERT_EQ (after[p], before[p]) << "position " << p;
}

TEST_F (PatchLooper, ATempoOfZeroHoldsOnePositionAndEveryBlockStillEnds)
{
    set (looperBarsParameter, 4.0);
    startTransport();
    moveFader (0.4, [] (double) { return 0.3; });

    // What a host tempo of zero would leave behind: no beat to follow and an endless bar.
    std::fill (patch->tempoSignal, patch->tempoSignal + block, 0.0);
    patch->barFrequency = std::numeric_limits<double>::infinity();

    // The cycle takes one last step towards a bar phase of 0 and then stands still.
    const auto before = loop();
    moveFader (0.1, [] (double) { return 0.9; });
    const auto standing = patch->cyclePhase;
    moveFader (0.4, [] (double) { return 0.9; });

    EXPECT_EQ (patch->cyclePhase, standing);

    const auto after = loop();
    size_t changed = 0;

    for (size_t p = 0; p < after.size(); ++p)
        if (after[p] != before[p])
            ++changed;

    EXPECT_EQ (changed, 1u);
}

TEST_F (PatchLooper, ATempoThatIsNoTempoLeavesTheLoopRunningAtTheLastValidOne)
{
    set (looperBarsParameter, 0.0);
    startTransport();
    rest (0.1);

    for (const auto tempo : { 0.0, -90.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (tempo);
        engine.scheduleEvent (TempoEvent { engine.getCurrentTime(), tempo });

        const auto start = patch->cyclePhase;
        rest (1.0);

        // Half a bar a second at 120: 1/32 of the cycle.
        EXPECT_NEAR (patch->cyclePhase - start, 1.0 / 32.0, 1e-4);
    }
}

//==============================================================================
TEST_F (PatchLooper, AGestureRecordedWhileMovingIsReplayedThroughTheGateWhileTheFaderRests)
{
    const auto faderLooperTag = computeMessageTag ("Fader Looper");

    set (looperEnableParameter, 1.0);
    set (looperBarsParameter, 4.0);
    startTransport();
    runBlock (block);

    const auto loopStart = engine.getCurrentTime() - static_cast<double> (block) * 1000.0 / rate;
    const auto loopMs = loopSeconds (4) * 1000.0;

    // 0.2 over the first half of each pass, 0.8 over the second, for more than one pass.
    auto gesture = [&] (double)
    {
        return std::fmod (engine.getCurrentTime() - loopStart, loopMs) < 0.5 * loopMs ? 0.2 : 0.8;
    };

    moveFader (1.2, gesture);

    // The default grace time is 150 ms; after it the looper's samples drive the fader path.
    const auto restStart = engine.getCurrentTime();
    rest (1.5);

    const auto replayed = messagesSince (faderLooperTag, 0, restStart + 160.0);
    ASSERT_GT (replayed.size(), 200u);

    for (const auto& message : replayed)
    {
        const auto phase = std::fmod (message.time - loopStart, loopMs) / loopMs;

        if (phase > 0.1 && phase < 0.4)
        {
            EXPECT_NEAR (message.number, 0.2, 1e-3) << "phase " << phase;
        }
        else if (phase > 0.6 && phase < 0.9)
        {
            EXPECT_NEAR (message.number, 0.8, 1e-3) << "phase " << phase;
        }
    }
}

TEST_F (PatchLooper, ValuesClearedByLooperClearAreShownButRejectedOnReplay)
{
    const auto faderLooperTag = computeMessageTag ("Fader Looper");
    const auto valoutTag = computeMessageTag ("valout");
    const auto replayBox = computeMessageTag ("number_obj-212");

    set (looperEnableParameter, 1.0);
    set (looperBarsParameter, 4.0);
    startTransport();
    moveFader (1.2, [] (double) { return 0.5; });

    // Cleared once the grace delay has ended the recording, so nothing writes over it.
    rest (0.3);
    set (looperClearParameter, 1.0);

    for (const auto v : loop())
        ASSERT_EQ (v, -1.0);

    const auto clearedAt = engine.getCurrentTime();
    rest (1.0);

    const auto shown = messagesSince (valoutTag, replayBox, clearedAt);
    ASSERT_GT (shown.size(), 150u);

    for (const auto& message : shown)
        ASSERT_EQ (message.number, -1.0);

    EXPECT_TRUE (messagesSince (faderLooperTag, 0, clearedAt).empty());
}

//==============================================================================
TEST_F (PatchLooper, RecordingReplayAndFilterMovesAllocateNothingAfterTheFirstBlocks)
{
    static constexpr ParameterIndex filterParameters[] = { 34, 37, 41, 43, 47, 49, 53, 55 };

    set (looperEnableParameter, 1.0);
    startTransport();
    moveFader (0.2, [] (double t) { return 0.5 + 0.4 * std::sin (t * 0.01); });
    rest (0.3);

    // The recording interface keeps every report; with no interface the patch's own work is
    // counted alone.
    engine.getRegisteredInterfaces().clear();
    AllocationCounter::Scope scope;

    // Half a second of a moving fader and moving filters, then half a second of replay.
    moveFader (0.5, [this] (double t)
    {
        set (filterParameters[static_cast<size_t> (t) % 8], std::fmod (t, 200.0) - 100.0);
        return 0.5 + 0.4 * std::sin (t * 0.01);
    });

    rest (0.5);

    EXPECT_EQ (scope.getCount(), 0u);
}
