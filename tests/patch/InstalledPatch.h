/*
 * Gives each test a fresh engine that owns the patch, plus a raw pointer for looking at the
 * patch's state. SetUp installs the patch and registers the recorder; prepare then sets the rate
 * and block size, and runBlock renders into the output arrays.
 */
#pragma once

#include "KestrivelPatch.h"
#include "RecordingInterface.h"
#include "SubpatcherFrame.h"

#include "TesseraEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

/** A real engine with the patch installed and a recording interface registered, so a test sees
    every parameter report and preset notice the patch makes. */
class InstalledPatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<Tessera::KestrivelPatch>();
        /* Taken before the move, since owned is empty afterwards. */
        patch = owned.get();
        engine.setPatcher (std::move (owned));
        engine.getRegisteredInterfaces().push_back (&recorder);
    }

    void TearDown() override
    {
        engine.getRegisteredInterfaces().clear();
    }

    void prepare (double sampleRate, size_t blockSize)
    {
        engine.prepareToProcess (sampleRate, blockSize, false);
    }

    void runBlock (size_t frames)
    {
        /* No input channels are passed, and frames may be at most 512, the length of each output
           array. */
        engine.processBlock (nullptr, 0, outputPointers.data(), outputPointers.size(), frames, nullptr, nullptr);
    }

    int countPresetTouched() const
    {
        int count = 0;

        for (const auto& event : recorder.deliveredOfKind<Tessera::PresetEvent>())
            if (event.type == Tessera::PresetEvent::Touched)
                ++count;

        return count;
    }

    Tessera::KestrivelPatch::SubpatcherFrame& subpatcher (int classNumber) const
    {
        /* Class numbers start at 514, so 516 gives slot 2. */
        return *patch->subpatchers[static_cast<size_t> (classNumber - 514)];
    }

    RecordingInterface recorder;
    Tessera::Engine engine;
    Tessera::KestrivelPatch* patch = nullptr;
    std::array<std::array<Tessera::SampleValue, 512>, 2> outputs {};
    /* Must stay declared after outputs, whose addresses it stores at construction. */
    std::array<Tessera::SampleValue*, 2> outputPointers { outputs[0].data(), outputs[1].data() };
};
