#include "FaderRoadPatch.h"

using namespace Tessera;

namespace
{
    /** The right and left points A, B and C at 0.25, 0.5 and 0.75; D to H stay near the top. */
    const std::vector<double> threePoints { 0.25, 0.5, 0.75, 0.95, 0.96, 0.97, 0.98, 0.99 };

    struct CrossingCase
    {
        const char* what;
        std::vector<double> points;                                  // empty: the points "Spread" 1 gives
        std::vector<std::pair<ParameterIndex, double>> settings;
        std::vector<double> moves;
        std::vector<double> fired;
    };

    std::ostream& operator<< (std::ostream& out, const CrossingCase& c)  { return out << c.what; }

    constexpr ParameterIndex trigBRight = 10;
    constexpr ParameterIndex trigBLeft = 18;

    /** The patch at 44.1 kHz in blocks of 32 with the shakes off, so only crossings and their
        counter hits fire. */
    class FaderCrossings : public FaderRoadPatch, public testing::WithParamInterface<CrossingCase>
    {
    protected:
        void SetUp() override
        {
            FaderRoadPatch::SetUp();
            startUp (44100.0, 32);
            setAt (shakeRightIndex, 0.0, now());
            setAt (shakeLeftIndex, 0.0, now());
            runBlocks (1);
        }

        void placePoints (const std::vector<double>& points)
        {
            list positions;

            for (const auto p : points)
                positions.push (p);

            syncEventTime (*patch, now());
            patch->sendRightTrigPoints (positions);
            patch->sendLeftTrigPoints (positions);
        }
    };
}

//==============================================================================
TEST_P (FaderCrossings, FireTheirHitsInOrder)
{
    const auto& c = GetParam();

    if (! c.points.empty())
        placePoints (c.points);

    for (const auto& [index, value] : c.settings)
        setAt (index, value, now());

    runBlocks (1);
    forget();

    for (const auto position : c.moves)
        move ({ position });

    EXPECT_EQ (hitIndices(), c.fired);

    // The fader makes every hit at full velocity.
    for (const auto& hit : hits())
        EXPECT_EQ (hit.velocity, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Moves, FaderCrossings, testing::Values (
    CrossingCase { "up over two right points, in point order", threePoints, {}, { 0.2, 0.6 }, { 8, 9 } },
    CrossingCase { "down over two left points, in descending order, then the COUNTA hit of A",
                   threePoints, {}, { 0.6, 0.2 }, { 8, 9, 1, 0, 20 } },
    CrossingCase { "a right point at the new position fires", threePoints, {}, { 0.2, 0.5 }, { 8, 9 } },
    CrossingCase { "a right point at the old position does not", threePoints, {}, { 0.5, 0.7 }, { 8, 9 } },
    CrossingCase { "a left point at the new position fires", threePoints, {}, { 0.6, 0.5 }, { 8, 9, 1 } },
    CrossingCase { "a left point at the old position does not", threePoints, {}, { 0.5, 0.3 }, { 8, 9 } },
    CrossingCase { "the same position again fires nothing", threePoints, {}, { 0.6, 0.6, 0.6 }, { 8, 9 } },
    CrossingCase { "a disabled point never fires, either way", threePoints, { { trigBRight, 0.0 }, { trigBLeft, 0.0 } },
                   { 0.6, 0.2, 0.6 }, { 8, 0, 20, 8 } },
    CrossingCase { "crossing right H plays the COUNTB samples in turn",
                   {}, {}, { 0.98, 1.0, 0.98, 1.0, 0.98, 1.0, 0.98, 1.0, 0.98, 1.0 },
                   { 8, 9, 10, 11, 12, 13, 14,
                     15, 24, 7, 15, 25, 7, 15, 26, 7, 15, 27, 7, 15, 24 } },
    CrossingCase { "crossing left A starts COUNTB again from its first sample",
                   {}, {}, { 1.0, 0.0, 1.0 },
                   { 8, 9, 10, 11, 12, 13, 14, 15, 24, 7, 6, 5, 4, 3, 2, 1, 0, 20, 8, 9, 10, 11, 12, 13, 14, 15, 24 } },
    CrossingCase { "crossing left A plays the COUNTA samples in turn until right H starts them again",
                   {}, {}, { 0.5, 0.0, 0.5, 0.0, 1.0, 0.5, 0.0 },
                   { 8, 9, 10, 11, 3, 2, 1, 0, 20, 8, 9, 10, 11, 3, 2, 1, 0, 21,
                     8, 9, 10, 11, 12, 13, 14, 15, 24, 7, 6, 5, 4, 3, 2, 1, 0, 20 } }
));

//==============================================================================
namespace
{
    /** The patch with every trig point off and the shake threshold at 0.1, from the shake state
        that initialisation leaves: no turning point yet. */
    class FaderShakes : public FaderRoadPatch
    {
    protected:
        void SetUp() override
        {
            FaderRoadPatch::SetUp();
            startUp (44100.0, 32);
            enableOnly ({});
            setAt (shakeRightIndex, 1.0, now());
            setAt (shakeLeftIndex, 1.0, now());

            // "Shaker" maps inversely onto the threshold: 0.99 - 0.98 x Shaker.
            setAt (shakerIndex, (0.99 - 0.1) / 0.98, now());
            runBlocks (1);

            patch->shakeExtreme = -1.0;
            patch->shakeDirection = 0.0;
            forget();
        }
    };
}

TEST_F (FaderShakes, AReversalByMoreThanTheThresholdFiresTheShakeOfItsDirection)
{
    EXPECT_NEAR (patch->shakeThreshold, 0.1, 1e-12);

    struct Step { double position; std::vector<double> fired; };

    const Step steps[] = {
        { 0.5,  {} },        // only the first turning point
        { 0.65, { 17 } },    // up by 0.15: SHAKEA_R
        { 0.9,  {} },        // the peak follows
        { 0.85, {} },        // down by 0.05 from the peak
        { 0.79, { 16 } },    // down by 0.11: SHAKEA_L
        { 0.85, {} },        // up by 0.06 from the trough
        { 0.95, { 17 } },    // up by 0.16
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.position);
        forget();
        move ({ step.position });
        EXPECT_EQ (hitIndices(), step.fired);
    }
}

TEST_F (FaderShakes, AShakeWhoseSideIsOffStillTurnsTheDirection)
{
    set (shakeRightIndex, 0.0);
    move ({ 0.5, 0.65 });
    EXPECT_TRUE (hits().empty());

    // Had the rise not registered, falling back to 0.5 would only return to the first turning point.
    move ({ 0.5 });
    EXPECT_EQ (hitIndices(), std::vector<double> { 16 });
}

TEST_F (FaderShakes, CrossingTheTopRightPointMakesTheShakesUseSetB)
{
    enableOnly ({ 16 });
    setAt (shakeRightIndex, 1.0, now());
    setAt (shakeLeftIndex, 1.0, now());
    runBlocks (1);
    forget();

    move ({ 0.5, 1.0, 0.8, 0.95 });

    // 0.5 sets the turning point; 1.0 crosses H, which plays its counter and switches to set B
    // before the rise is looked at, so every shake from then on is SHAKEB.
    EXPECT_EQ (hitIndices(), (std::vector<double> { 15, 24, 19, 18, 19 }));
}

TEST_F (FaderShakes, PositionsOutsideTheFaderRangeFireNothingAndAreStillShown)
{
    const auto faderLooper = computeMessageTag ("Fader Looper");
    const auto faderLogicBox = computeMessageTag ("number_obj-209");

    move ({ 0.5 });

    for (const auto v : { -1.0, 1.5, std::nan ("") })
    {
        SCOPED_TRACE (v);
        forget();
        syncEventTime (*patch, now());
        patch->processFaderValue (v);

        EXPECT_TRUE (hits().empty());
        EXPECT_TRUE (messagesTagged (faderLooper).empty());

        const auto shown = messagesTagged (computeMessageTag ("valout"));
        ASSERT_EQ (shown.size(), 1u);
        EXPECT_EQ (shown[0].objectId, faderLogicBox);
    }

    // The rejected positions left the shake state and the last position alone.
    EXPECT_EQ (patch->lastFaderValue, 0.5);
    forget();
    patch->processFaderValue (0.65);
    EXPECT_EQ (hitIndices(), std::vector<double> { 17 });
}
