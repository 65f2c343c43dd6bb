/*
 * Takes the patch through its life inside the engine: long silent running, parameter changes
 * between blocks, destruction and replacement. The first two tests use the fixture's engine at 48
 * kHz in blocks of 32 samples. The last two build an engine of their own, because they check what
 * happens when it lets go of its patch.
 */
#include "PatchFixture.h"
#include "LoggingSubpatcher.h"

#include "AllocationCounter.h"

#include <cmath>
#include <limits>

using namespace Tessera;

TEST_F (InstalledPatch, RunsBlocksOfSilenceOnSchedule)
{
    prepare (48000.0, 32);

    for (int block = 1; block <= 1500; ++block)
    {
        // NaN equals nothing, so a sample that the block leaves unwritten fails the comparison
        // with 0.0.
        for (auto& channel : outputs)
            channel.fill (std::numeric_limits<double>::quiet_NaN());

        ASSERT_TRUE (engine.processBlock (nullptr, 0, outputPointers.data(), 2, 32, nullptr, nullptr));

        for (auto& channel : outputs)
            for (size_t i = 0; i < 32; ++i)
                ASSERT_EQ (channel[i], 0.0) << "block " << block;
    }

    // 1500 blocks of 32 samples are 48000 samples, or 1000 ms at 48 kHz. The time is a
    // floating-point value and gets a tolerance; the sample counter must match exactly.
    EXPECT_NEAR (engine.getCurrentTime(), 1000.0, 1e-6);
    EXPECT_EQ (patch->getSampleCounter(), 48000u);

    // Without output channels the block still runs.
    EXPECT_TRUE (engine.processBlock (nullptr, 0, nullptr, 0, 32, nullptr, nullptr));
    EXPECT_EQ (patch->getSampleCounter(), 48032u);
}

TEST_F (InstalledPatch, SteadyBlocksAllocateNothing)
{
    // The recording interface keeps what it is told in growing lists of its own.
    engine.getRegisteredInterfaces().clear();
    prepare (48000.0, 32);

    // Work done only in the first blocks, such as the start-up bangs, is over before counting
    // begins.
    for (int i = 0; i < 4; ++i)
        runBlock (32);

    AllocationCounter::Scope scope;

    for (int i = 0; i < 200; ++i)
    {
        // The gain cycles through -6, -5 and -4, so every block follows a real change of value.
        patch->setParameterValue (PatchParameter::globalGain, -6.0 + (i % 3), engine.getCurrentTime());
        runBlock (32);
    }

    EXPECT_EQ (scope.getCount(), 0u);
}

TEST (KestrivelPatchLifecycle, TheEngineDestroysEverySubpatcherOnceInClassOrder)
{
    std::vector<std::string> log;

    {
        Engine engine;
        auto owned = std::make_unique<KestrivelPatch>();
        // Ownership moves to the engine on the next line; this pointer stays usable until the
        // engine is destroyed at the end of the scope.
        auto* patch = owned.get();
        engine.setPatcher (std::move (owned));
        engine.prepareToProcess (44100.0, 64, false);
        LoggingSubpatcher::wrapAll (*patch, log);
        // An empty log here means that every later entry stems from the engine's destruction. The
        // log is declared outside the scope so that it outlives the engine.
        ASSERT_TRUE (log.empty());
    }

    const char* const order[] = {
        "p_obj-160", "remap", "p_obj-149", "p_obj-151", "remap[8]", "p_obj-72", "p_obj-75", "remap[4]",
        "p_obj-83", "p_obj-85", "remap[7]", "p_obj-109", "p_obj-117", "remap[3]", "p_obj-145", "p_obj-133",
        "p_obj-136", "remap[6]", "p_obj-153", "p_obj-155", "remap[2]", "p_obj-170", "p_obj-172", "remap[5]",
        "p_obj-182", "p_obj-192", "remap[1]",
    };

    std::vector<std::string> expected;

    for (const auto* name : order)
        expected.push_back (LoggingSubpatcher::entry (name, "destroyed"));

    EXPECT_EQ (log, expected);
}

TEST (KestrivelPatchLifecycle, ReplacingThePatchReleasesEverything)
{
    // Run under AddressSanitizer, this shows that the patch gives back all it took.
    Engine engine;

    // From the second round on, setPatcher replaces a patch that has already been prepared and has
    // run a block.
    for (int round = 0; round < 3; ++round)
    {
        engine.setPatcher (std::make_unique<KestrivelPatch>());
        engine.prepareToProcess (48000.0, 128, false);
        engine.sendDataRefUpdated (0);

        std::array<SampleValue, 128> left {}, right {};
        std::array<SampleValue*, 2> pointers { left.data(), right.data() };
        engine.processBlock (nullptr, 0, pointers.data(), 2, 128, nullptr, nullptr);
    }

    engine.setPatcher (nullptr);
}
