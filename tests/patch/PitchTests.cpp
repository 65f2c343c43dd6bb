/*
 * Follows pitch from the parameters to the sample player. A pitch parameter is clamped and passed
 * to its group's player, and a hit then fixes the playback rate for the sample it starts. The
 * tests read that rate and the read position after a known number of samples, which is exact
 * because buffer and patch run at the same rate.
 */
#include "SoundPatch.h"

#include <cmath>

using namespace Tessera;

namespace
{

    double rateOf (double semitones)
    {
        // Twelve semitones double the rate: 12 gives 2.0, -12 gives 0.5 and 0 gives exactly 1.0.
        return std::pow (2.0, semitones / 12.0);
    }

    /** The patch with a long stereo sample in the first kit slots, whose buffer rate is the
        patch's, so a voice's read position counts its rate sample by sample. */
    class GroupPitch : public SoundPatch
    {
    protected:
        void SetUp() override
        {
            SoundPatch::SetUp();

            for (const auto* id : { "TRIG_01L", "TRIG_02L" })
                handOver (id, constantSamples (2 * 44100, 0.25f), 2, 44100.0);

            startUp (44100.0, 32);
        }

        void setPitch (int group, double semitones)
        {
            patch->setParameterValue (PatchParameter::groupPitch (group), semitones, engine.getCurrentTime());
        }

        KestrivelPatch::GroupSamplePlayer& player (int group) const  { return patch->getGroupPlayer (group); }
    };
}

//==============================================================================
TEST_F (GroupPitch, AGroupPitchIsClampedToAnOctaveEitherWayAndReachesOnlyItsOwnPlayer)
{
    struct Case { double set; double stored; };

    // -0.5 must come back unchanged, which shows that pitches are clamped but not rounded to whole
    // semitones.
    for (const auto& c : { Case { 13.0, 12.0 }, Case { -13.0, -12.0 }, Case { 7.0, 7.0 },
                           Case { 12.5, 12.0 }, Case { -0.5, -0.5 } })
    {
        SCOPED_TRACE (c.set);
        setPitch (3, c.set);

        EXPECT_EQ (patch->getParameterValue (PatchParameter::groupPitch (3)), c.stored);
        EXPECT_EQ (player (3).getGroupPitchInput(), c.stored);

        for (int other = 1; other <= KestrivelPatch::numGroups; ++other)
        {
            if (other != 3)
            {
                EXPECT_EQ (player (other).getGroupPitchInput(), 0.0) << "group " << other;
            }
        }
    }
}

TEST_F (GroupPitch, TheNextSampleOfTheGroupPlaysFasterWhileTheSoundingOneKeepsItsRate)
{
    playHit ({ 2, 1.0, 0.0, 0.5, 0.0, 1.0 });
    render (32);
    ASSERT_EQ (player (2).getReadPosition(), 32.0);

    setPitch (2, 7.0);
    render (64);

    EXPECT_EQ (player (2).getPlaybackRate(), 1.0);
    // 32 + 64 samples at rate 1. Had the new pitch applied at once, the position would be near
    // 128.
    EXPECT_EQ (player (2).getReadPosition(), 96.0);

    // A new hit starts again from frame 0 and picks up the pitch set above: 32 samples at about
    // 1.498 reach frame 47.9. Group 5 is hit as well, to show that its rate stays at 1.
    playHit ({ 2, 1.0, 0.0, 0.5, 0.0, 1.0 });
    playHit ({ 5, 0.0, 0.0, 0.5, 0.0, 1.0 });
    render (32);

    const auto faster = rateOf (7.0);
    EXPECT_NEAR (faster, 1.49831, 5e-6);
    EXPECT_EQ (player (2).getPlaybackRate(), faster);
    EXPECT_NEAR (player (2).getReadPosition(), 32.0 * faster, 1e-9);

    EXPECT_EQ (player (5).getPlaybackRate(), 1.0);
    EXPECT_EQ (player (5).getReadPosition(), 32.0);
}

TEST_F (GroupPitch, AStartedSamplePlaysAtTheSumOfGroupGlobalAndKitPitch)
{
    struct Case { double group; double global; double kit; };

    // Only the single parameters are clamped, not their sum: 12 + 12 gives 24 semitones, a rate of
    // 4 and position 128 after 32 samples.
    for (const auto& c : { Case { 7.0, 0.0, 0.0 }, Case { 7.0, -3.0, 0.0 }, Case { -12.0, 0.0, 5.0 },
                           Case { 12.0, 12.0, 0.0 }, Case { 0.0, 0.0, -24.0 } })
    {
        SCOPED_TRACE (testing::Message() << c.group << " + " << c.global << " + " << c.kit);
        setPitch (6, c.group);
        patch->setParameterValue (PatchParameter::globalPitch, c.global, engine.getCurrentTime());

        playHit ({ 6, 0.0, 0.0, 0.5, c.kit, 1.0 });
        render (32);

        const auto expected = rateOf (c.group + c.global + c.kit);
        EXPECT_DOUBLE_EQ (player (6).getPlaybackRate(), expected);
        EXPECT_NEAR (player (6).getReadPosition(), 32.0 * expected, 1e-9);
    }
}
