/*
 * Pins down where the patch puts its trigger points on the left and right side, and which events
 * make it send them. The parameter tests set spread, skew and invert skew on a started patch, send
 * a refresh bang and read the two resulting lists back from the recorder by message tag. The
 * recorder keeps what it has received until it is cleared, so a test that counts messages clears
 * it just before the step it looks at. Two tests leave that path: one calls the position formula
 * directly, the other watches the start-up itself.
 */
#include "PatchFixture.h"

#include <cmath>

using namespace Tessera;

namespace
{

    const MessageTag leftTrigPoints = computeMessageTag ("Left Trig Points");
    const MessageTag rightTrigPoints = computeMessageTag ("Right Trig Points");

    /** Eight points evenly spread from m to 1 - m. */
    std::vector<double> evenlySpread (double m)
    {
        // Eight points have seven gaps between them, hence the division by 7. For m = 0.25 the
        // step is 0.5 / 7, about 0.0714, and the points run from 0.25 to 0.75.
        std::vector<double> points;

        for (int g = 0; g < 8; ++g)
            points.push_back (m + g * (1.0 - 2.0 * m) / 7.0);

        return points;
    }

    /** The patch started, with every report of the start cleared away. */
    class TrigPoints : public StartedPatch
    {
    protected:
        void SetUp() override
        {
            StartedPatch::SetUp();
            start (64);
            // Starting the patch already sends both lists, so without this a test that refreshes
            // once and expects one list per port would find more.
            recorder.delivered.clear();
        }

        void set (ParameterIndex index, double value)
        {
            patch->setParameterValue (index, value, engine.getCurrentTime());
        }

        void refresh()
        {
            patch->processBangMessage (computeMessageTag ("Refresh Trig Points"), 0, engine.getCurrentTime());
        }

        // Takes the newest list, so a test may refresh twice without clearing the recorder. With
        // nothing sent the result is an empty vector, because back() must not be called on an
        // empty container.
        std::vector<double> lastSent (MessageTag port) const
        {
            const auto sent = messagesTagged (port);
            return sent.empty() ? std::vector<double>() : valuesOf (sent.back());
        }
    };
}

//==============================================================================
TEST_F (TrigPoints, SpreadAndSkewPlaceTheEightPointsOfEachSide)
{
    struct Case { const char* what; double spread; double skew; std::vector<double> points; };

    // The margins fit 0.25 - 0.24 * spread, so spread 0.5 gives 0.13. Skew bends the spacing with
    // the exponent 1 + |skew| and leaves both end points in place: at +1 the second point is 0.01
    // + 0.98 * (1 - (6/7)^2) = 0.27, at -1 it is 0.01 + 0.98 * (1/7)^2 = 0.03.
    const Case cases[] = {
        { "spread 1, no skew",       1.0, 0.0,  { 0.01, 0.15, 0.29, 0.43, 0.57, 0.71, 0.85, 0.99 } },
        { "spread 0, no skew",       0.0, 0.0,  evenlySpread (0.25) },
        { "spread 0.5, no skew",     0.5, 0.0,  evenlySpread (0.13) },
        { "spread 1, skew +1",       1.0, 1.0,  { 0.01, 0.27, 0.49, 0.67, 0.81, 0.91, 0.97, 0.99 } },
        { "spread 1, skew -1",       1.0, -1.0, { 0.01, 0.03, 0.09, 0.19, 0.33, 0.51, 0.73, 0.99 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set (PatchParameter::spread, c.spread);
        set (PatchParameter::skew, c.skew);
        set (PatchParameter::invertSkew, 0.0);
        // Cleared after the parameters are set, so the count of one per port below covers the
        // refresh alone, whatever the changes themselves sent.
        recorder.delivered.clear();
        refresh();

        // Without "Invert Skew" both sides lie alike.
        ASSERT_EQ (messagesTagged (leftTrigPoints).size(), 1u);
        ASSERT_EQ (messagesTagged (rightTrigPoints).size(), 1u);
        expectValuesNear (lastSent (leftTrigPoints), c.points);
        expectValuesNear (lastSent (rightTrigPoints), c.points);
    }
}

TEST_F (TrigPoints, BothListsLeaveOnTheirOutportsAndStayForTheCrossings)
{
    refresh();

    for (const auto port : { leftTrigPoints, rightTrigPoints })
    {
        const auto sent = messagesTagged (port);
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (sent[0].objectId, 0u);
        EXPECT_EQ (sent[0].type, MessageEvent::List);
        EXPECT_EQ (sent[0].time, engine.getCurrentTime());
    }

    // The comparison is exact on purpose: the lists kept in the patch must hold the very values
    // that were sent, not values worked out a second time.
    EXPECT_EQ (valuesOf (patch->getTrigPoints().getLeftTrigPositions()), lastSent (leftTrigPoints));
    EXPECT_EQ (valuesOf (patch->getTrigPoints().getRightTrigPositions()), lastSent (rightTrigPoints));
    EXPECT_EQ (valuesOf (patch->getTrigPoints().getLeftTrigPoints()), lastSent (leftTrigPoints));
    EXPECT_EQ (valuesOf (patch->getTrigPoints().getRightTrigPoints()), lastSent (rightTrigPoints));
}

TEST_F (TrigPoints, InvertSkewMirrorsTheLeftSideOnly)
{
    set (PatchParameter::spread, 1.0);
    set (PatchParameter::skew, 0.5);
    set (PatchParameter::invertSkew, 1.0);
    refresh();

    const auto left = lastSent (leftTrigPoints);
    const auto right = lastSent (rightTrigPoints);
    ASSERT_EQ (left.size(), 8u);
    ASSERT_EQ (right.size(), 8u);

    // The right side keeps skew 0.5 and crowds toward the top; the left takes -0.5 and is
    // its mirror image, crowding toward the bottom.
    for (size_t g = 0; g < 8; ++g)
    {
        // For g = 1 the right point is 0.01 + 0.98 * (1 - (6/7)^1.5), about 0.2123, and its mirror
        // on the left is left[6], about 0.7877.
        EXPECT_NEAR (right[g], 0.01 + 0.98 * (1.0 - std::pow (1.0 - g / 7.0, 1.5)), 1e-12) << g;
        EXPECT_NEAR (left[g], 1.0 - right[7 - g], 1e-12) << g;
    }

    set (PatchParameter::invertSkew, 0.0);
    refresh();
    // The recorder still holds the lists of the first refresh, so this depends on lastSent taking
    // the newest ones.
    EXPECT_EQ (lastSent (leftTrigPoints), lastSent (rightTrigPoints));
}

TEST (KestrivelPatchTrigPoints, CountsBelowTwoGiveOnePointOrNone)
{
    struct Case { double count; double margin; double skew; std::vector<double> points; };

    // A single point has no gap to spread over, so it sits on the lower margin whatever the skew.
    // A count of zero yields an empty list, and two is the smallest count that reaches both
    // margins.
    const Case cases[] = {
        { 1.0, 0.2, 0.0,  { 0.2 } },
        { 1.0, 0.2, 0.7,  { 0.2 } },
        { 1.0, 0.2, -0.7, { 0.2 } },
        { 0.0, 0.2, 0.0,  {} },
        { 2.0, 0.1, 0.0,  { 0.1, 0.9 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "count " << c.count << " skew " << c.skew);
        list points;
        TrigPointLists::computeTrigPointPositions (c.count, c.margin, c.skew, points);
        expectValuesNear (std::vector<double> (points.begin(), points.end()), c.points);
    }
}

TEST_F (TrigPoints, BangsThatRecomputeTheLists)
{
    struct Case { const char* tag; const char* object; bool sends; };

    // The tag alone does not decide: "startupbang" sends the lists for one object and not for the
    // other. The last case stands for a tag that has nothing to do with them.
    const Case cases[] = {
        { "Refresh Trig Points", "", true },
        { "startupbang", "loadmess_obj-15", true },
        { "startupbang", "loadbang_obj-3", false },
        { "midiNotes", "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.tag << " " << c.object);
        recorder.delivered.clear();
        patch->processBangMessage (computeMessageTag (c.tag), computeMessageTag (c.object), engine.getCurrentTime());

        EXPECT_EQ (messagesTagged (leftTrigPoints).size(), c.sends ? 1u : 0u);
        EXPECT_EQ (messagesTagged (rightTrigPoints).size(), c.sends ? 1u : 0u);
    }

    EXPECT_EQ (patch->getTrigPoints().getCount(), 8.0);
}

// Uses the base fixture because the parameter has to be set before start is called, which
// TrigPoints does in its SetUp.
TEST_F (StartedPatch, ASpreadSetBeforeStartUpStillEndsWithEightPointsPerSide)
{
    patch->setParameterValue (PatchParameter::spread, 0.0, engine.getCurrentTime());
    recorder.delivered.clear();

    start (64);

    // The lists the start-up list itself sends, before any parameter bang has run: eight
    // points per side at the margin "Spread" 0 gives.
    std::vector<double> firstLeft, firstRight;

    for (const auto& event : recorder.delivered)
    {
        // Stops at the first parameter report, since a list sent after it could already be put
        // right and would hide a wrong first one.
        if (std::holds_alternative<ParameterEvent> (event))
            break;

        if (auto* message = std::get_if<MessageEvent> (&event))
        {
            if (message->tag == leftTrigPoints && firstLeft.empty())
                firstLeft = valuesOf (*message);
            else if (message->tag == rightTrigPoints && firstRight.empty())
                firstRight = valuesOf (*message);
        }
    }

    expectValuesNear (firstLeft, evenlySpread (0.25));
    expectValuesNear (firstRight, evenlySpread (0.25));
    EXPECT_EQ (patch->getTrigPoints().getLeftTrigPositions().size(), 8u);
    EXPECT_EQ (patch->getTrigPoints().getRightTrigPositions().size(), 8u);
}
