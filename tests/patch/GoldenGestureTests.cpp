#include "FaderRoadPatch.h"
#include "PatchTestAccess.h"

#include <cmath>
#include <vector>

using namespace Tessera;

// End to end from the Fader parameter: a gesture that sweeps the fader from the bottom to the
// top and back fires the crossing, counter and shake hits, their MIDI notes and their groups,
// each expected value worked out from the patch's defaults and its crossing, counter and shake rules.

namespace
{

    /** The fader moves by a 64th per block: no trig point lies on one of its positions. */
    constexpr int steps = 64;

    /** The default trig points: eight per side, "Spread" 1 giving a margin of 0.01 and "Skew" 0
        spacing them evenly over the span in between. */
    std::vector<double> defaultTrigPoints()
    {
        const auto margin = 0.25 + (0.01 - 0.25) * 1.0;
        const auto span = 1.0 - 2.0 * margin;
        std::vector<double> points;

        for (int i = 0; i < 8; ++i)
            points.push_back (static_cast<double> (i) / 7.0 * span + margin);

        return points;
    }

    /** The groups of the 28 trigger indices before any kit has loaded. */
    constexpr int initialKitGroups[28] = { 1, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 2, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8 };

    struct ExpectedHit
    {
        int index;
        int step;
    };

    /** The hits of the sweep, step by step. Upwards the right points fire in ascending order and
        right point H steps the COUNTB counter; downwards the left points fire in descending
        order and left point A steps the COUNTA counter. A reversal of more than the threshold
        from the last extreme is a shake of the set that the last end point chose: set A (16, 17)
        until right point H is crossed, set B (18, 19) after it. */
    std::vector<ExpectedHit> expectedHits (double threshold)
    {
        const auto points = defaultTrigPoints();
        std::vector<ExpectedHit> hits;
        auto previous = 0.0;
        auto extreme = 0.0;
        auto rising = 0;
        auto shakeSet = 0;

        for (int step = 1; step <= 2 * steps; ++step)
        {
            const auto v = step <= steps ? static_cast<double> (step) / steps : static_cast<double> (2 * steps - step) / steps;

            if (v > previous)
            {
                for (int i = 0; i < 8; ++i)
                {
                    if (previous < points[i] && points[i] <= v)
                    {
                        hits.push_back ({ 8 + i, step });

                        if (i == 7)
                        {
                            hits.push_back ({ 24, step });
                            shakeSet = 1;
                        }
                    }
                }
            }
            else
            {
                for (int i = 7; i >= 0; --i)
                {
                    if (v <= points[i] && points[i] < previous)
                    {
                        hits.push_back ({ i, step });

                        if (i == 0)
                        {
                            shakeSet = 0;
                            hits.push_back ({ 20, step });
                        }
                    }
                }
            }

            previous = v;

            if (v > extreme && rising > 0)
                extreme = v;
            else if (v > extreme && v - extreme > threshold)
            {
                extreme = v;
                rising = 1;
                hits.push_back ({ 17 + 2 * shakeSet, step });
            }
            else if (v <= extreme && rising < 0)
                extreme = v;
            else if (v <= extreme && v - extreme < -threshold)
            {
                extreme = v;
                rising = -1;
                hits.push_back ({ 16 + 2 * shakeSet, step });
            }
        }

        return hits;
    }

    class GoldenGesture : public FaderRoadPatch, public testing::WithParamInterface<double> {};
}

TEST_P (GoldenGesture, ASweepUpAndDownFiresEveryPointItsCountersAndShakesWithTheirNotesAndGroups)
{
    startUp (GetParam(), 32);

    // Every hit passes at once; "Shaker" 0.5 puts the shake threshold at 0.99 - 0.98 * 0.5.
    set (PatchParameter::quantize, quantizeOff);
    set (PatchParameter::shaker, 0.5);
    const auto threshold = 0.99 - 0.98 * 0.5;

    for (int group = 1; group <= KestrivelPatch::numGroups; ++group)
        PatchTestAccess::markUnreached (patch->getGroupPlayer (group));

    forget();

    std::vector<MillisecondTime> stepTimes;
    std::vector<std::vector<double>> slotsAfterStep;

    for (int step = 1; step <= 2 * steps; ++step)
    {
        const auto v = step <= steps ? static_cast<double> (step) / steps : static_cast<double> (2 * steps - step) / steps;
        stepTimes.push_back (now());
        set (PatchParameter::fader, v);

        std::vector<double> slots;

        for (int group = 1; group <= KestrivelPatch::numGroups; ++group)
            slots.push_back (patch->getGroupPlayer (group).getSlotIndex());

        slotsAfterStep.push_back (slots);
    }

    runUntil (now() + 150.0);

    const auto expected = expectedHits (threshold);
    ASSERT_EQ (expected.size(), 8u + 1u + 1u + 8u + 1u + 1u);

    // "Trig" reports every hit at the time of the fader move that fired it, in order.
    const auto reported = hits();
    ASSERT_EQ (reported.size(), expected.size());

    for (size_t k = 0; k < expected.size(); ++k)
    {
        SCOPED_TRACE (testing::Message() << "hit " << k << ", index " << expected[k].index);
        EXPECT_EQ (reported[k].index, expected[k].index);
        EXPECT_EQ (reported[k].velocity, 1.0);
        EXPECT_EQ (reported[k].time, stepTimes[static_cast<size_t> (expected[k].step - 1)]);
    }

    // Each hit sends its note, "Base Note" 36 above its index, at full velocity, at the block's
    // first sample, and ends it 100 ms later.
    std::vector<Note> noteOns, noteOffs;

    for (const auto& note : notes)
        (note.velocity > 0 ? noteOns : noteOffs).push_back (note);

    ASSERT_EQ (noteOns.size(), expected.size());
    ASSERT_EQ (noteOffs.size(), expected.size());

    for (size_t k = 0; k < expected.size(); ++k)
    {
        SCOPED_TRACE (testing::Message() << "note " << k);
        EXPECT_EQ (noteOns[k].status, 0x90);
        EXPECT_EQ (noteOns[k].key, 36 + expected[k].index);
        EXPECT_EQ (noteOns[k].velocity, 127);
        EXPECT_EQ (noteOns[k].time, reported[k].time);
        EXPECT_EQ (noteOns[k].position, 0);

        EXPECT_EQ (noteOffs[k].status, 0x90);
        EXPECT_EQ (noteOffs[k].key, 36 + expected[k].index);
        EXPECT_NEAR (noteOffs[k].time, reported[k].time + 100.0, 1e-9);
    }

    // Each hit reaches the player of its kit group, and no other, in the step that fired it.
    std::vector<double> before (KestrivelPatch::numGroups, -1.0);

    for (size_t s = 0; s < slotsAfterStep.size(); ++s)
    {
        auto expectedSlots = before;

        for (const auto& hit : expected)
            if (static_cast<size_t> (hit.step - 1) == s)
                expectedSlots[static_cast<size_t> (initialKitGroups[hit.index] - 1)] = hit.index;

        EXPECT_EQ (slotsAfterStep[s], expectedSlots) << "step " << s + 1;
        before = slotsAfterStep[s];
    }
}

INSTANTIATE_TEST_SUITE_P (SampleRates, GoldenGesture, testing::Values (44100.0, 48000.0));
