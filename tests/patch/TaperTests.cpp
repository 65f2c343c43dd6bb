#include "SoundPatch.h"

#include "GainTaper.h"

#include <cmath>

using namespace Tessera;

namespace
{
    /** A gain in dB and what every gain taper makes of it: unchanged above -55 dB, and from
        -55 down to -72 dB the line -65 + (x + 55) * 35 / 17 down to -100 dB. */
    struct TaperCase
    {
        double input;
        double tapered;
    };

    const TaperCase taperCases[] = {
        { 6.0, 6.0 },
        { 0.0, 0.0 },
        { -54.99, -54.99 },
        { -55.0, -65.0 },
        { -60.0, -65.0 - 5.0 * 35.0 / 17.0 },
        { -63.5, -82.5 },
        { -72.0, -100.0 },
    };

    /** The parameter index of each group's gain, groups 1 to 8. */

}

//==============================================================================
TEST_F (InstalledPatch, EveryGainTaperPassesHighGainsAndStretchesLowOnes)
{
    std::vector<KestrivelPatch::GainTaper*> tapers { &patch->getGlobalGainTaper() };

    for (int group = 1; group <= KestrivelPatch::numGroups; ++group)
        tapers.push_back (&patch->getGroupTaper (group));

    for (auto* taper : tapers)
    {
        SCOPED_TRACE (taper->getPatchName());

        for (const auto& c : taperCases)
        {
            SCOPED_TRACE (c.input);
            EXPECT_NEAR (taper->onGainInput (c.input, engine.getCurrentTime()), c.tapered, 1e-9);
        }
    }
}

TEST_F (InstalledPatch, GlobalGainBecomesTheLinearMasterGainThroughItsTaper)
{
    struct Case { double dB; double masterGain; };

    const Case cases[] = {
        { 6.0, 1.99526 },
        { 0.0, 1.0 },
        { -54.9, 0.0017989 },
        { -55.0, 0.00056234 },
        { -72.0, 0.00001 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dB);
        patch->setParameterValue (PatchParameter::globalGain, c.dB, engine.getCurrentTime());
        EXPECT_NEAR (patch->getMaster().getMasterGain() / c.masterGain, 1.0, 2e-5);
    }
}

TEST_F (InstalledPatch, GlobalPanSplitsTheMasterGainWithEqualPower)
{
    // What each master ramp is handed: the left one g * sqrt (1 - p), the right one g * sqrt (p),
    // with p = (pan + 1) / 2. A pan change keeps the gain, and a gain change keeps the pan.
    struct Case { double gainDb; double pan; double left; double right; };

    const Case cases[] = {
        { 0.0, 0.0, 0.70710678, 0.70710678 },
        { 0.0, -1.0, 1.0, 0.0 },
        { 0.0, 1.0, 0.0, 1.0 },
        { 6.0, 1.0, 0.0, 1.99526 },
        { 6.0, 0.5, 1.99526 * std::sqrt (0.25), 1.99526 * std::sqrt (0.75) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.gainDb << " dB, pan " << c.pan);
        patch->setParameterValue (PatchParameter::globalGain, c.gainDb, engine.getCurrentTime());
        patch->setParameterValue (PatchParameter::globalPan, c.pan, engine.getCurrentTime());

        ASSERT_EQ (patch->getMaster().getLeftRamp().getSegmentList().size(), 1u);
        ASSERT_EQ (patch->getMaster().getRightRamp().getSegmentList().size(), 1u);
        EXPECT_NEAR (patch->getMaster().getLeftRamp().getSegmentList()[0], c.left, 1e-5);
        EXPECT_NEAR (patch->getMaster().getRightRamp().getSegmentList()[0], c.right, 1e-5);
    }
}

//==============================================================================
TEST_F (SoundPatch, EachGroupGainReachesOnlyItsOwnPlayerThroughItsOwnTaper)
{
    startUp();

    for (int group = 1; group <= KestrivelPatch::numGroups; ++group)
    {
        SCOPED_TRACE (group);
        patch->setParameterValue (PatchParameter::groupGain (group), -55.0, engine.getCurrentTime());

        // Only a value at or below the threshold takes a taper's scale path and stays in its list.
        for (int other = 1; other <= KestrivelPatch::numGroups; ++other)
        {
            EXPECT_EQ (patch->getGroupPlayer (other).getGroupGainInput(), other <= group ? -65.0 : 0.0) << "player of group " << other;
            EXPECT_EQ (patch->getGroupTaper (other).getScaleInputList().size(), other <= group ? 1u : 0u) << "taper of group " << other;
        }
    }
}

TEST_F (SoundPatch, APlayersGainIsGroupGainPlusKitGainTimesTheVelocityFactor)
{
    startUp();
    auto& player = patch->getGroupPlayer (1);

    // Before the group's first hit the velocity factor is 0: nothing sounds whatever the gain.
    patch->setParameterValue (PatchParameter::groupGain (1), 0.0, engine.getCurrentTime());
    EXPECT_EQ (player.getAppliedGain(), 0.0);

    playHit ({ 1, 0.0, 3.0, 0.5, 0.0, 1.0 });
    render (32);
    EXPECT_NEAR (player.getAppliedGain(), std::pow (10.0, 3.0 / 20.0), 1e-9);

    // A group gain change between hits keeps the last hit's kit gain and velocity.
    patch->setParameterValue (PatchParameter::groupGain (1), -6.0, engine.getCurrentTime());
    EXPECT_NEAR (player.getAppliedGain(), 0.70795, 1e-5);

    // Below -55 dB the taper's value is what is summed.
    patch->setParameterValue (PatchParameter::groupGain (1), -55.0, engine.getCurrentTime());
    EXPECT_NEAR (player.getAppliedGain(), std::pow (10.0, (-65.0 + 3.0) / 20.0), 1e-12);
}
