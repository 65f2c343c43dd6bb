/*
 * Writes the patch's state into a tree, applies trees back to the patch and compares values,
 * derived state and reports. The fixture first runs a block and moves eight parameters away from
 * their initial values, then empties the recorder, so that later reports come from the preset
 * alone. Trees go in either through the engine's setPreset or as an event that the next block
 * carries out. The remaining tests feed in partial, odd or wrongly typed trees and check which
 * parameters move.
 */
#include "ExpectedParameters.h"
#include "PatchFixture.h"

#include "TesseraPatcherState.h"

#include <cmath>
#include <functional>

using namespace Tessera;

namespace
{
    // Every one of these names must appear as a key under "__sps" in a written preset.
    const char* const subpatcherNames[] = {
        "p_obj-160", "remap", "p_obj-149", "p_obj-151", "remap[8]", "p_obj-72", "p_obj-75", "remap[4]",
        "p_obj-83", "p_obj-85", "remap[7]", "p_obj-109", "p_obj-117", "remap[3]", "p_obj-145", "p_obj-133",
        "p_obj-136", "remap[6]", "p_obj-153", "p_obj-155", "remap[2]", "p_obj-170", "p_obj-172", "remap[5]",
        "p_obj-182", "p_obj-192", "remap[1]",
    };

    /** The patch started and moved away from its initial values, with nothing reported yet. */
    class PatchPresets : public StartedPatch
    {
    protected:
        void SetUp() override
        {
            StartedPatch::SetUp();
            start (64);

            for (const auto& [index, value] : changedValues)
                patch->setParameterValue (index, value, engine.getCurrentTime());

            // Starting up and the changes above may have left reports behind. Clearing both lists
            // lets a test count only what its own preset causes.
            recorder.delivered.clear();
            recorder.queued.clear();
        }

        /** Applies a tree the way a preset event does, inside a block. */
        void applyInBlock (const std::shared_ptr<PatcherState>& tree)
        {
            // The event is stamped with the current time, so the block that follows carries it
            // out. The tree is shared, which lets a test look at it again afterwards.
            engine.scheduleEvent (PresetEvent { engine.getCurrentTime(), PresetEvent::Set, tree, {} });
            runBlock (64);
        }

        std::vector<double> parameterValues() const
        {
            std::vector<double> values;

            for (ParameterIndex i = 0; i < PatchParameter::numParameters; ++i)
                values.push_back (patch->getParameterValue (i));

            return values;
        }

        static std::shared_ptr<PatcherState> treeWith (const char* parameter, double value)
        {
            auto tree = std::make_shared<PatcherState>();
            // getSubState creates the sub-state when the key is absent, so this works on an empty
            // tree.
            tree->getSubState (parameter).add ("value", value);
            return tree;
        }

        // The round-trip test works out its expected loop length, shake threshold, margin and
        // fader target from these values, so changing one here means recalculating them there.
        const std::vector<std::pair<ParameterIndex, double>> changedValues {
            { PatchParameter::fader, 0.3 }, { PatchParameter::looperBars, 1.0 }, { PatchParameter::spread, 0.5 },
            { PatchParameter::skew, -0.25 }, { PatchParameter::quantize, 5.0 }, { PatchParameter::shaker, 0.2 },
            { PatchParameter::globalGain, -6.0 }, { PatchParameter::group3Filter, 40.0 },
        };
    };
}

//==============================================================================
TEST_F (PatchPresets, AWrittenPresetHoldsEveryValueAndAnEmptySubStatePerSubpatcher)
{
    const auto preset = engine.getPreset();
    ASSERT_NE (preset, nullptr);

    ASSERT_TRUE (preset->contains ("__presetid"));
    EXPECT_STREQ (preset->getString ("__presetid"), "tessera");

    for (const auto& p : expectedParameters())
    {
        SCOPED_TRACE (p.name);
        // This has to come before getSubState, which would create a missing entry and hide its
        // absence.
        ASSERT_TRUE (preset->contains (p.name.c_str()));
        EXPECT_EQ (preset->getSubState (p.name.c_str()).getDouble ("value"), patch->getParameterValue (p.index));
    }

    ASSERT_TRUE (preset->contains ("__sps"));
    auto& subStates = preset->getSubState ("__sps");

    for (const auto* name : subpatcherNames)
    {
        ASSERT_TRUE (subStates.contains (name)) << name;
        EXPECT_TRUE (subStates.getSubState (name).isEmpty()) << name;
    }
}

TEST_F (PatchPresets, ARoundTripKeepsEveryValueAndRunsEveryHandler)
{
    const auto before = parameterValues();

    // setPreset takes ownership of the tree, hence the unique_ptr here, while applyInBlock shares
    // its tree.
    auto tree = std::make_unique<PatcherState>();
    patch->getPreset (*tree);

    // State the setters and handlers work out, spoilt so that only running them mends it.
    patch->getLooper().setLooperBars (4.0);
    patch->getFaderRoad().setShaker (1.0);
    patch->getTrigPoints().setSpread (1.0);
    patch->getLooper().setFaderTarget (-1.0);

    engine.setPreset (std::move (tree));

    EXPECT_EQ (parameterValues(), before);
    EXPECT_EQ (patch->getLooper().getLoopLength(), 0.25);
    // With shaker at 0.2 this is 0.794. The spoilt value of 1.0 would give 0.01, so the two cannot
    // be confused.
    EXPECT_NEAR (patch->getFaderRoad().getShakeThreshold(), 0.99 - 0.98 * 0.2, 1e-12);
    // With spread at 0.5 this is 0.13, against 0.01 for the spoilt 1.0.
    EXPECT_NEAR (patch->getTrigPoints().getMargin(), 0.25 - 0.24 * 0.5, 1e-12);
    EXPECT_EQ (patch->getLooper().getFaderTarget(), 0.3);

    // Every parameter reported its value once, in index order, while the preset was applied.
    const auto reports = recorder.deliveredOfKind<ParameterEvent>();
    ASSERT_EQ (reports.size(), 56u);

    for (size_t i = 0; i < reports.size(); ++i)
    {
        EXPECT_EQ (reports[i].index, static_cast<ParameterIndex> (i));
        EXPECT_EQ (reports[i].value, before[i]);
    }
}

TEST_F (PatchPresets, APartialTreeIsClampedAndGainsEmptySubStatesForTheRest)
{
    const auto before = parameterValues();
    // 10.0 lies above the parameter's maximum; 6.0 is what must be stored and reported.
    const auto tree = treeWith ("Global Gain", 10.0);

    applyInBlock (tree);

    const auto reports = recorder.deliveredOfKind<ParameterEvent>();
    // Only the parameter that the tree names may report; those filled in as empty sub-states stay
    // silent.
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].index, PatchParameter::globalGain);
    EXPECT_EQ (reports[0].value, 6.0);

    for (const auto& p : expectedParameters())
    {
        SCOPED_TRACE (p.name);
        EXPECT_EQ (patch->getParameterValue (p.index), p.index == PatchParameter::globalGain ? 6.0 : before[static_cast<size_t> (p.index)]);
        ASSERT_TRUE (tree->contains (p.name.c_str()));
        // Applying the tree also changes it: parameters it lacked now have an empty sub-state, and
        // only "Global Gain" still has content.
        EXPECT_EQ (tree->getSubState (p.name.c_str()).isEmpty(), p.index != PatchParameter::globalGain);
    }
}

TEST_F (PatchPresets, SteppedValuesAreRoundedAndAnythingElseInTheTreeIsIgnored)
{
    struct Case { const char* what; std::function<void (PatcherState&)> fill; double quantize; };

    // Each case starts from 5.0, so an expected 5.0 means that the tree changed nothing.
    // "Quantise" matches no parameter name, and "__sps" holds a number where sub-states belong.
    const Case cases[] = {
        { "2.5 rounds to 3",             [] (PatcherState& t) { t.getSubState ("Quantize").add ("value", 2.5); },          3.0 },
        { "an empty sub-state",          [] (PatcherState& t) { t.getSubState ("Quantize"); },                             5.0 },
        { "another preset id",           [] (PatcherState& t) { t.add ("__presetid", "other");
                                                                t.getSubState ("Quantize").add ("value", 1.0); },          1.0 },
        { "keys that name nothing",      [] (PatcherState& t) { t.getSubState ("Quantise").add ("value", 2.0);
                                                                t.add ("__sps", 4.0); },                                   5.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Undoes the previous case, so that the result does not depend on the order of the table.
        patch->setParameterValue (PatchParameter::quantize, 5.0, engine.getCurrentTime());

        auto tree = std::make_shared<PatcherState>();
        c.fill (*tree);
        applyInBlock (tree);

        EXPECT_EQ (patch->getParameterValue (PatchParameter::quantize), c.quantize);
    }
}

TEST_F (PatchPresets, AValueOfTheWrongKindIsSkippedWithoutAnything)
{
    const auto before = parameterValues();

    auto tree = std::make_shared<PatcherState>();
    // The first four entries must leave their parameters alone: text, a float, a key other than
    // "value", and a sub-state in place of a number. The last is a proper double and must still be
    // applied, so unusable entries do not stop the usable one.
    tree->getSubState ("Global Gain").add ("value", "loud");
    tree->getSubState ("Spread").add ("value", 0.75f);
    tree->getSubState ("Skew").add ("amount", 0.5);
    tree->getSubState ("Looper Bars").getSubState ("value");
    tree->getSubState ("Shaker").add ("value", 0.75);

    EXPECT_NO_THROW (applyInBlock (tree));

    // Only the shaker's 0.75 may get through. Spread was 0.5 before, so a float taken by mistake
    // would show here.
    for (ParameterIndex i = 0; i < PatchParameter::numParameters; ++i)
        EXPECT_EQ (patch->getParameterValue (i), i == 25 ? 0.75 : before[static_cast<size_t> (i)]) << patch->getParameterName (i);
}
