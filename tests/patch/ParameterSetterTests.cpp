/*
 * Checks what setting a parameter does: the value is clamped and, where the parameter has steps,
 * rounded, then stored, reported and handed to the part of the patch that uses it. Most tests
 * share a prepared patch and a recorder that keeps queued parameter reports apart from delivered
 * events, among which the preset notifications are counted. Each set call carries a time, which
 * becomes the patch's event time and a frame within the current block. One test builds fresh
 * patches instead, because it depends on the state straight after initialisation.
 */
#include "ExpectedParameters.h"
#include "PatchFixture.h"

#include "GroupSamplePlayer.h"

#include <functional>

using namespace Tessera;

namespace
{
    /** The patch prepared at 48 kHz with 64-sample blocks, with nothing reported yet. */
    class PatchSetters : public InstalledPatch
    {
    protected:
        // One block is run before the recorder is emptied, so that events from installing and
        // preparing the patch are gone before a test counts its own. At 48 kHz the 64 samples last
        // about 1.33 ms, which the timing tests rely on.
        void SetUp() override
        {
            InstalledPatch::SetUp();
            prepare (48000.0, 64);
            runBlock (64);
            recorder.delivered.clear();
            recorder.queued.clear();
        }

        void set (ParameterIndex index, ParameterValue value)
        {
            patch->setParameterValue (index, value, engine.getCurrentTime());
        }

        // The queue must hold at least one report, as back() on an empty vector is undefined.
        const ParameterEvent& lastReport() const
        {
            return recorder.queued.back();
        }
    };
}

//==============================================================================
TEST_F (PatchSetters, EverySetterClampsStoresAndReportsWhatItStored)
{
    for (const auto& p : expectedParameters())
    {
        SCOPED_TRACE (p.name);

        // Ten beyond each end is outside the range for every parameter, so the stored value must
        // be the limit itself.
        for (const auto& [given, stored] : { std::pair { p.maximum + 10.0, p.maximum },
                                             std::pair { p.minimum - 10.0, p.minimum } })
        {
            // Emptied for each value, so that a size of 1 below proves exactly one report per
            // call.
            recorder.queued.clear();
            set (p.index, given);

            EXPECT_EQ (patch->getParameterValue (p.index), stored);
            ASSERT_EQ (recorder.queued.size(), 1u);
            EXPECT_EQ (lastReport().index, p.index);
            EXPECT_EQ (lastReport().value, stored);
        }
    }
}

TEST_F (PatchSetters, SteppedValuesAreClampedThenRoundedHalfAwayFromZero)
{
    struct Case { ParameterIndex index; double given; double stored; };

    using P = PatchParameter;

    // Stepped values go to the nearest whole number and a half goes up, so 2.5 becomes 3 and 2.49
    // becomes 2. Values outside the range end on the limit, as 4.6 does for Looper Bars with its
    // maximum of 4. Spread 0.37 and Skew -0.5 come back unchanged because these two have no steps.
    const Case cases[] = {
        { P::quantize, 2.5, 3.0 },  { P::quantize, 2.49, 2.0 },  { P::looperBars, -1.0, 0.0 },  { P::looperBars, 4.6, 4.0 },
        { P::baseNote, 36.5, 37.0 }, { P::baseNote, 36.49, 36.0 }, { P::baseNote, 100.7, 100.0 },
        { P::looperEnable, 0.5, 1.0 }, { P::looperEnable, 0.49, 0.0 }, { P::trigHLeft, 0.5, 1.0 }, { P::shakeLeft, 0.2, 0.0 },
        { P::globalGain, 10.0, 6.0 }, { P::spread, 0.37, 0.37 }, { P::skew, -0.5, -0.5 }, { P::group8Filter, -100.5, -100.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "index " << c.index << " given " << c.given);
        set (c.index, c.given);

        EXPECT_EQ (patch->getParameterValue (c.index), c.stored);
        EXPECT_EQ (lastReport().value, c.stored);
    }
}

TEST_F (PatchSetters, SettersHandTheStoredValueOn)
{
    using Reader = std::function<double (KestrivelPatch&)>;

    // The reader fetches the value from the object that received it, not from the parameter store,
    // so a setter that stores but forgets to pass the value on fails here.
    struct Case { const char* what; ParameterIndex index; double given; Reader read; double expected; };

    // Builds a reader for one group's player. It captures the group number by value, so it stays
    // valid after this call returns.
    auto player = [] (int group) { return [group] (KestrivelPatch& p) { return p.getGroupPlayer (group).getGroupPitchInput(); }; };

    using P = PatchParameter;

    // Several targets receive a converted value. Loop length is bars / 16, so 8 bars give 0.5 and
    // half a bar 0.03125. The margin falls from 0.25 to 0.01 as Spread rises, with 0.25 - 0.24 *
    // 0.5 = 0.13 in the middle. The shake threshold is 0.99 - 0.98 * Shaker, and the pan position
    // is (pan + 1) / 2. The others receive the stored value, clamped or rounded first where
    // needed, such as pitch 13 becoming 12.
    const Case cases[] = {
        { "Fader copy for the looper",       P::fader,  0.42, [] (KestrivelPatch& p) { return p.getLooper().getFaderTarget(); },   0.42 },
        { "Looper Enable operand",           P::looperEnable,  0.7,  [] (KestrivelPatch& p) { return p.getFaderRoad().getLooperEnable(); },   1.0 },
        { "GraceTime, clamped",              P::graceTime,  500,  [] (KestrivelPatch& p) { return p.getFaderRoad().getGraceTime(); },    300.0 },
        { "Looper Bars 0 is 8 bars",         P::looperBars,  0,    [] (KestrivelPatch& p) { return p.getLooper().getLoopLength(); },          0.5 },
        { "Looper Bars 2 is 2 bars",         P::looperBars,  2,    [] (KestrivelPatch& p) { return p.getLooper().getLoopLength(); },          0.125 },
        { "Looper Bars 4 is half a bar",     P::looperBars,  4,    [] (KestrivelPatch& p) { return p.getLooper().getLoopLength(); },          0.03125 },
        { "Spread 1",                        P::spread,  1,    [] (KestrivelPatch& p) { return p.getTrigPoints().getMargin(); },     0.01 },
        { "Spread 0",                        P::spread,  0,    [] (KestrivelPatch& p) { return p.getTrigPoints().getMargin(); },     0.25 },
        { "Spread 0.5",                      P::spread,  0.5,  [] (KestrivelPatch& p) { return p.getTrigPoints().getMargin(); },     0.13 },
        { "Skew",                            P::skew,  0.4,  [] (KestrivelPatch& p) { return p.getTrigPoints().getSkew(); },       0.4 },
        { "Invert Skew",                     P::invertSkew,  1,    [] (KestrivelPatch& p) { return p.getTrigPoints().getInvertSkew(); }, 1.0 },
        { "Shaker 1",                        P::shaker, 1,    [] (KestrivelPatch& p) { return p.getFaderRoad().getShakeThreshold(); },      0.01 },
        { "Shaker 0",                        P::shaker, 0,    [] (KestrivelPatch& p) { return p.getFaderRoad().getShakeThreshold(); },      0.99 },
        { "Shaker 0.5",                      P::shaker, 0.5,  [] (KestrivelPatch& p) { return p.getFaderRoad().getShakeThreshold(); },      0.5 },
        { "Shake Right off",                 P::shakeRight, 0,    [] (KestrivelPatch& p) { return p.getFaderRoad().getShakeRightEnable(); },    0.0 },
        { "Shake Left off",                  P::shakeLeft, 0.3,  [] (KestrivelPatch& p) { return p.getFaderRoad().getShakeLeftEnable(); },     0.0 },
        { "Global Pan left",                 P::globalPan, -1,   [] (KestrivelPatch& p) { return p.getMaster().getPanPosition(); },         0.0 },
        { "Global Pan centre",               P::globalPan, 0,    [] (KestrivelPatch& p) { return p.getMaster().getPanPosition(); },         0.5 },
        { "Global Pan right",                P::globalPan, 1,    [] (KestrivelPatch& p) { return p.getMaster().getPanPosition(); },         1.0 },
        { "Group1 Pitch",                    P::group1Pitch, 7,    player (1), 7.0 },
        { "Group2 Pitch, clamped",           P::group2Pitch, 13,   player (2), 12.0 },
        { "Group3 Pitch",                    P::group3Pitch, -3,   player (3), -3.0 },
        { "Group4 Pitch",                    P::group4Pitch, 1.5,  player (4), 1.5 },
        { "Group5 Pitch",                    P::group5Pitch, -12,  player (5), -12.0 },
        { "Group6 Pitch",                    P::group6Pitch, 2,    player (6), 2.0 },
        { "Group7 Pitch",                    P::group7Pitch, 5,    player (7), 5.0 },
        { "Group8 Pitch",                    P::group8Pitch, -20,  player (8), -12.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set (c.index, c.given);
        // A small tolerance, because converted values such as 0.13 need not match the literal to
        // the last bit.
        EXPECT_NEAR (c.read (*patch), c.expected, 1e-12);
    }
}

TEST_F (PatchSetters, GroupPitchReachesOnlyItsOwnPlayerAtThePatchTime)
{

    for (int group = 1; group <= 8; ++group)
    {
        SCOPED_TRACE (group);

        // Every player goes back to 0 first, so a 4.0 left from the previous group cannot hide a
        // pitch that reached the wrong player.
        for (int g = 1; g <= 8; ++g)
            patch->getGroupPlayer (g).setGroupPitch (0.0, engine.getCurrentTime());

        // One millisecond is 48 samples at 48 kHz, inside the 64-sample block, so the player must
        // show offset 48 without any clamping.
        const auto time = engine.getCurrentTime() + 1.0;
        patch->setParameterValue (PatchParameter::groupPitch (group), 4.0, time);

        for (int g = 1; g <= 8; ++g)
            EXPECT_EQ (patch->getGroupPlayer (g).getGroupPitchInput(), g == group ? 4.0 : 0.0) << "player of group " << g;

        EXPECT_EQ (patch->getGroupPlayer (group).getEventTime(), time);
        EXPECT_EQ (patch->getGroupPlayer (group).getSampleOffset(), 48);
    }
}

//==============================================================================
TEST_F (PatchSetters, ARepeatedValueIsReportedAgainButTouchesThePresetOnce)
{
    // The first call moves the gain away from the last notified value, the second does not. Both
    // are reported, but only the first touches the preset.
    set (PatchParameter::globalGain, -6.0);
    set (PatchParameter::globalGain, -6.0);

    EXPECT_EQ (recorder.queued.size(), 2u);
    EXPECT_EQ (countPresetTouched(), 1);

    // The count runs on from the earlier calls, so 2 means that this change added one.
    set (PatchParameter::globalGain, -5.0);
    EXPECT_EQ (countPresetTouched(), 2);
}

TEST (KestrivelPatchSetters, PresetIsTouchedOnlyWhenTheValueLeavesTheLastNotifiedOne)
{
    // Fresh patches: initialisation leaves every last notified value at 0, whatever the
    // parameter's initial value.
    struct Case { ParameterIndex index; double given; int touched; };

    using P = PatchParameter;

    // Zero leaves the preset untouched, while any other value differs from the last notified 0 and
    // touches it once.
    for (const auto& c : { Case { P::fader, 0.0, 0 },      Case { P::fader, 0.5, 1 },      Case { P::graceTime, 10.0, 1 },
                           Case { P::trigARight, 0.0, 0 }, Case { P::trigARight, 1.0, 1 }, Case { P::globalGain, 0.0, 0 } })
    {
        SCOPED_TRACE (testing::Message() << "index " << c.index << " given " << c.given);

        RecordingInterface recorder;
        Engine engine;
        auto owned = std::make_unique<KestrivelPatch>();
        // The engine takes ownership on the next line, so a plain pointer is kept for the calls
        // that follow. It is valid as long as the engine holds the patch.
        auto* patch = owned.get();
        engine.setPatcher (std::move (owned));
        // Registered after the patch is installed, so events sent during installation do not reach
        // this recorder.
        engine.getRegisteredInterfaces().push_back (&recorder);

        patch->setParameterValue (c.index, c.given, engine.getCurrentTime());

        int touched = 0;

        for (const auto& event : recorder.deliveredOfKind<PresetEvent>())
            touched += event.type == PresetEvent::Touched ? 1 : 0;

        EXPECT_EQ (touched, c.touched);
        // The report goes out even when the preset is not touched.
        EXPECT_EQ (recorder.queued.size(), 1u);
        // Takes the recorder off the engine's list before both are destroyed at the end of the
        // pass.
        engine.getRegisteredInterfaces().clear();
    }
}

TEST_F (PatchSetters, IndexesPastTheTableChangeNothingButTheEventTime)
{
    std::vector<ParameterValue> before;

    for (ParameterIndex i = 0; i < PatchParameter::numParameters; ++i)
        before.push_back (patch->getParameterValue (i));

    // Half a millisecond ahead of the current time, so the last check can tell an updated event
    // time from an old one.
    const auto time = engine.getCurrentTime() + 0.5;
    patch->setParameterValue (PatchParameter::numParameters, 0.3, time);
    patch->setParameterValue (1000, 0.3, time);
    patch->setParameterValue (-1, 0.3, time);

    for (ParameterIndex i = 0; i < PatchParameter::numParameters; ++i)
        EXPECT_EQ (patch->getParameterValue (i), before[static_cast<size_t> (i)]) << i;

    EXPECT_TRUE (recorder.queued.empty());
    EXPECT_EQ (countPresetTouched(), 0);
    EXPECT_EQ (patch->getEventTime(), time);
}

TEST_F (PatchSetters, EventTimesOutsideTheBlockLandOnItsFirstOrLastFrame)
{
    struct Case { double msFromNow; SampleOffset expected; };

    // At 48 kHz 1 ms is frame 48. 2 ms would be frame 96, past the block's last frame 63, so it is
    // held there, and a time in the past lands on frame 0.
    for (const auto& c : { Case { -5.0, 0 }, Case { 0.0, 0 }, Case { 1.0, 48 }, Case { 2.0, 63 }, Case { 1000.0, 63 } })
    {
        SCOPED_TRACE (c.msFromNow);
        // An index past the table sets the time without changing a parameter, which leaves the
        // sample offset as the one thing under test.
        patch->setParameterValue (PatchParameter::numParameters, 0.0, engine.getCurrentTime() + c.msFromNow);
        EXPECT_EQ (patch->getSampleOffset(), c.expected);
    }
}

TEST_F (PatchSetters, SendParameterReportsTheStoredValueOrNothing)
{
    set (PatchParameter::globalGain, 6.0);
    // Drops the report made by the set call, so the two entries below come from sendParameter
    // alone.
    recorder.queued.clear();

    // Index 29 is Global Gain, as the reported 6.0 shows. With the second argument true a report
    // is still queued, but its value is 0 in place of the stored one.
    patch->sendParameter (29, false);
    patch->sendParameter (29, true);

    ASSERT_EQ (recorder.queued.size(), 2u);
    EXPECT_EQ (recorder.queued[0].index, 29);
    EXPECT_EQ (recorder.queued[0].value, 6.0);
    EXPECT_EQ (recorder.queued[1].index, 29);
    EXPECT_EQ (recorder.queued[1].value, 0.0);
}
