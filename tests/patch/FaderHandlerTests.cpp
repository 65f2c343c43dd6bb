/*
 * Sends parameter changes through the engine and checks their effects after a single block. set()
 * schedules the event at the next block's first sample and runs that block, so messages and patch
 * state can be read straight afterwards. One test compares the trig point lists that were sent
 * with those the patch keeps, the other looks at the looper's memory.
 */
#include "FaderRoadPatch.h"

using namespace Tessera;

namespace
{

    /** The started patch at 44.1 kHz in blocks of 32. */
    class FaderHandlers : public FaderRoadPatch
    {
    protected:
        void SetUp() override
        {
            FaderRoadPatch::SetUp();
            startUp (44100.0, 32);
        }
    };
}

//==============================================================================
TEST_F (FaderHandlers, SpreadSkewAndInvertSkewEachSendBothTrigPointListsAtOnce)
{
    struct Case { const char* what; ParameterIndex index; double value; double firstRight; double lastLeft; };

    // The rows build on each other, since earlier settings stay in force: Skew 0.4 expects 0.13
    // because the second row left Spread at 0.5. The outer points mirror each other, as 1 - 0.13 =
    // 0.87.
    const Case cases[] = {
        { "Spread 0 puts the outer points at 0.25 and 0.75", PatchParameter::spread, 0.0, 0.25, 0.75 },
        { "Spread 0.5 at 0.13 and 0.87", PatchParameter::spread, 0.5, 0.13, 0.87 },
        { "Skew keeps the margin", PatchParameter::skew, 0.4, 0.13, 0.87 },
        { "Invert Skew keeps the margin", PatchParameter::invertSkew, 1.0, 0.13, 0.87 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Drops the previous row's lists, which would otherwise break the counts of one below.
        forget();
        set (c.index, c.value);

        const auto left = messagesTagged (computeMessageTag ("Left Trig Points"));
        const auto right = messagesTagged (computeMessageTag ("Right Trig Points"));
        ASSERT_EQ (left.size(), 1u);
        ASSERT_EQ (right.size(), 1u);

        const auto leftPoints = valuesOf (left[0]);
        const auto rightPoints = valuesOf (right[0]);
        ASSERT_EQ (leftPoints.size(), 8u);
        ASSERT_EQ (rightPoints.size(), 8u);
        EXPECT_NEAR (rightPoints.front(), c.firstRight, 1e-12);
        EXPECT_NEAR (leftPoints.back(), c.lastLeft, 1e-12);

        // The crossings use what was sent.
        EXPECT_EQ (valuesOf (patch->getTrigPoints().getRightTrigPositions()), rightPoints);
        EXPECT_EQ (valuesOf (patch->getTrigPoints().getLeftTrigPositions()), leftPoints);
    }
}

TEST_F (FaderHandlers, EveryLooperClearChangeFillsTheWholeLoopWithMinusOne)
{
    const auto* view = patch->getLooper().getView (3);
    ASSERT_NE (view, nullptr);
    ASSERT_EQ (view->cachedSize, 44100u);

    // The second 0.0 repeats the current value, so a handler that acted only on a real change
    // would leave the 0.5 filling in place and fail.
    for (const auto value : { 0.0, 0.0, 1.0 })
    {
        SCOPED_TRACE (value);
        std::fill (view->cachedData, view->cachedData + view->cachedSize, 0.5);
        patch->getDataRef (0)->touched = false;

        set (PatchParameter::looperClear, value);

        EXPECT_TRUE (std::all_of (view->cachedData, view->cachedData + view->cachedSize, [] (double s) { return s == -1.0; }));
        EXPECT_TRUE (patch->getDataRef (0)->touched);
    }
}
