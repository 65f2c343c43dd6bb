/*
 * Renders value ramps block by block and compares them with hand-computed samples, then checks how
 * a set of work buffers grows and is released. A ramp is given its targets together with the event
 * time in milliseconds, the current sample count and the rate, and is then played from that count.
 * It carries its value and any running segment from one block to the next, so successive calls
 * must pass on the count at which the previous block ended.
 */
#include "SegmentRamp.h"
#include "WorkSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

using namespace Tessera;

namespace
{
    /** At 1000 Hz a millisecond is one sample, so ramp times read as sample counts. */
    constexpr double rate = 1000.0;

    list listOf (std::initializer_list<double> values)
    {
        list made;

        for (const auto v : values)
            made.push (v);

        return made;
    }

    /** Plays a block that starts at the given count of samples; answers its samples. */
    std::vector<double> play (SegmentRamp& ramp, size_t frames, uint64_t counter, bool* finished = nullptr)
    {
        // The fill value of -99 lies outside every expected range, so a sample that the ramp fails
        // to write breaks the comparison.
        std::vector<double> signal (frames, -99.0);
        const auto ended = ramp.play (signal.data(), frames, counter);

        if (finished != nullptr)
            *finished = ended;

        return signal;
    }

    // The first sample of a ramp still has the start value, and the target falls on the sample
    // after the counted ones. Ten samples from 0 in steps of 0.1 end at 0.9, with 1.0 at index 10.
    void expectRamp (const std::vector<double>& signal, size_t first, size_t count, double start, double step)
    {
        for (size_t i = 0; i < count; ++i)
            EXPECT_NEAR (signal[first + i], start + step * static_cast<double> (i), 1e-12) << "sample " << first + i;
    }
}

//==============================================================================
TEST (SegmentRamp, WithoutARampTimeASingleTargetIsTakenAtOnce)
{
    // The first value is the ramp time in milliseconds, the second the value held before any
    // target comes.
    SegmentRamp ramp { 0.0, 0.25 };
    ramp.receiveTargets (listOf ({ 0.75 }), 3.0, 0, rate);

    // Starts as true so that the false expected below must come from the ramp: a value taken at
    // once does not count as a finished segment.
    bool finished = true;
    const auto signal = play (ramp, 8, 0, &finished);

    EXPECT_EQ (signal, std::vector<double> (8, 0.75));
    EXPECT_FALSE (finished);
    EXPECT_EQ (ramp.getHeldValue(), 0.75);
    EXPECT_EQ (ramp.getSegmentList().size(), 1u);
}

TEST (SegmentRamp, GlidesOverItsRampTimeThenDropsTheTimeItWasNotToldToKeep)
{
    SegmentRamp ramp { 10.0, 0.0 };
    ramp.receiveTargets (listOf ({ 1.0 }), 0.0, 0, rate);

    bool finished = false;
    const auto signal = play (ramp, 16, 0, &finished);

    expectRamp (signal, 0, 10, 0.0, 0.1);
    EXPECT_EQ (std::vector<double> (signal.begin() + 10, signal.end()), std::vector<double> (6, 1.0));
    EXPECT_TRUE (finished);

    // The ramp time went with the finished segment: the next target is taken at once.
    ramp.receiveTargets (listOf ({ 0.5 }), 16.0, 16, rate);
    EXPECT_EQ (play (ramp, 4, 16), std::vector<double> (4, 0.5));
}

TEST (SegmentRamp, ANewTargetCutsTheRunningSegmentWhereItHasGot)
{
    SegmentRamp ramp { 10.0, 0.0 };
    ramp.receiveTargets (listOf ({ 1.0 }), 0.0, 0, rate);
    expectRamp (play (ramp, 5, 0), 0, 5, 0.0, 0.1);

    // After five samples the ramp stands at 0.5. The unfinished segment has not used up the ramp
    // time, so the new one takes a full 10 samples from there, in steps of -0.05.
    ramp.receiveTargets (listOf ({ 0.0 }), 5.0, 5, rate);

    bool finished = false;
    const auto signal = play (ramp, 12, 5, &finished);

    expectRamp (signal, 0, 10, 0.5, -0.05);
    EXPECT_EQ (signal[10], 0.0);
    EXPECT_TRUE (finished);
}

TEST (SegmentRamp, TheOldValueHoldsUntilTheEventsOwnSample)
{
    SegmentRamp ramp { 10.0, 0.25 };
    // The event lies 4 ms into a block that starts at count 0, which is sample 4. The glide covers
    // samples 4 to 13 in steps of 0.75 / 10 and arrives at sample 14.
    ramp.receiveTargets (listOf ({ 1.0 }), 4.0, 0, rate);

    const auto signal = play (ramp, 16, 0);

    EXPECT_EQ (std::vector<double> (signal.begin(), signal.begin() + 4), std::vector<double> (4, 0.25));
    expectRamp (signal, 4, 10, 0.25, 0.075);
    EXPECT_EQ (signal[14], 1.0);
    EXPECT_EQ (signal[15], 1.0);
}

TEST (SegmentRamp, EachTargetTakesItsOwnTimeAndATimeThatIsNoNumberTakesOneSample)
{
    struct Case { const char* what; double time; size_t samples; };

    for (const auto& c : { Case { "four milliseconds", 4.0, 4 }, Case { "zero", 0.0, 1 }, Case { "negative", -3.0, 1 },
                           Case { "not a number", std::numeric_limits<double>::quiet_NaN(), 1 } })
    {
        SCOPED_TRACE (c.what);
        SegmentRamp ramp { 10.0, 0.0 };
        // The list is a target followed by its time, which overrides the 10 ms given at
        // construction. With 4 ms the step is 0.25; a one-sample ramp gives 0 at sample 0 and 1 at
        // sample 1.
        ramp.receiveTargets (listOf ({ 1.0, c.time }), 0.0, 0, rate);

        const auto signal = play (ramp, 8, 0);
        const auto step = 1.0 / static_cast<double> (c.samples);

        expectRamp (signal, 0, c.samples, 0.0, step);
        EXPECT_EQ (signal[c.samples], 1.0);
    }
}

TEST (SegmentRamp, AKeptTimeServesTheTargetsThatFollow)
{
    SegmentRamp ramp;
    // After this reset the 20 ms that come with the first target outlive its segment, whereas the
    // ramps built from two values drop their time once a segment has finished.
    ramp.reset (0.0, 1.0, 0.0);
    ramp.receiveTargets (listOf ({ 1.0, 20.0 }), 0.0, 0, rate);
    play (ramp, 32, 0);

    ramp.receiveTargets (listOf ({ 0.0 }), 32.0, 32, rate);
    const auto signal = play (ramp, 24, 32);

    expectRamp (signal, 0, 20, 1.0, -0.05);
    EXPECT_EQ (signal[20], 0.0);
}

//==============================================================================
TEST (WorkSignals, GrowOnlyPastTheOwnersFramesKeepingThoseAndClearingTheRest)
{
    WorkSignals<2> signals;
    EXPECT_EQ (signals[0], nullptr);

    // The first argument is how many frames the owner works with at present, the second how many
    // it needs.
    signals.grow (0, 8);
    ASSERT_NE (signals[0], nullptr);
    ASSERT_NE (signals[1], nullptr);
    EXPECT_EQ (signals.getNumFrames(), 8u);

    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (signals[0][i], 0.0);
        EXPECT_EQ (signals[1][i], 0.0);
        // Values 1 to 8 make a kept frame distinguishable from a cleared one.
        signals[0][i] = static_cast<double> (i + 1);
    }

    // Not past what the owner works with: nothing moves.
    const auto* first = signals[0];
    signals.grow (8, 8);
    signals.grow (8, 4);
    EXPECT_EQ (signals[0], first);
    EXPECT_EQ (signals.getNumFrames(), 8u);

    // An owner that worked with 4 frames keeps those; the rest start at 0 again.
    signals.grow (4, 6);
    EXPECT_EQ (signals.getNumFrames(), 6u);

    // What counts is the owner's 4 frames, not the 8 that were there: frames 4 and 5 held 5 and 6
    // and must now read 0.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (signals[0][i], i < 4 ? static_cast<double> (i + 1) : 0.0) << i;

    signals.release();
    EXPECT_EQ (signals[0], nullptr);
    EXPECT_EQ (signals.getNumFrames(), 0u);

    // Released, the next growth starts from nothing, whatever the owner's frames.
    signals.grow (6, 3);
    ASSERT_NE (signals[0], nullptr);
    EXPECT_EQ (signals.getNumFrames(), 3u);
}
