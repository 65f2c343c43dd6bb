#pragma once

#include "KestrivelPatch.h"
#include "RecordingInterface.h"
#include "SubpatcherFrame.h"

#include "TesseraEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

/** The engine with a look at the events still waiting for a block. */
class PendingEventsEngine final : public Tessera::Engine
{
public:
    const Tessera::EventList& getPendingEvents() const noexcept  { return scheduledEvents; }
};

/** A real engine with the patch installed and a recording interface registered, so a test sees
    every report, message and preset notice the patch makes. The interface is registered once
    the patch is in place, or, recording from installation, before, so that a test also sees
    what initialisation itself reports and schedules, in order. */
class PatchFixture : public ::testing::Test
{
protected:
    enum class Recording { afterInstallation, fromInstallation };

    explicit PatchFixture (Recording recordingToUse = Recording::afterInstallation) noexcept
        : recording (recordingToUse)
    {
    }

    void SetUp() override
    {
        if (recording == Recording::fromInstallation)
            engine.getRegisteredInterfaces().push_back (&recorder);

        auto owned = std::make_unique<Tessera::KestrivelPatch>();
        patch = owned.get();
        engine.setPatcher (std::move (owned));

        if (recording == Recording::afterInstallation)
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
        engine.processBlock (nullptr, 0, outputPointers.data(), outputPointers.size(), frames, nullptr, nullptr);
    }

    /** Prepares at 48 kHz with the given block size and runs the first block, which carries the
        start-up clock and the parameter bangs. */
    void start (size_t blockSize = 64)
    {
        prepare (48000.0, blockSize);
        runBlock (blockSize);
    }

    int countPresetTouched() const
    {
        int count = 0;

        for (const auto& event : recorder.deliveredOfKind<Tessera::PresetEvent>())
            if (event.type == Tessera::PresetEvent::Touched)
                ++count;

        return count;
    }

    /** Every message delivered so far under the given tag, in order. */
    std::vector<Tessera::MessageEvent> messagesTagged (Tessera::MessageTag tag) const
    {
        std::vector<Tessera::MessageEvent> found;

        for (const auto& message : recorder.deliveredOfKind<Tessera::MessageEvent>())
            if (message.tag == tag)
                found.push_back (message);

        return found;
    }

    Tessera::KestrivelPatch::SubpatcherFrame& subpatcher (int classNumber) const
    {
        return patch->getSubpatcher (static_cast<size_t> (classNumber - 514));
    }

    static std::vector<double> valuesOf (const Tessera::MessageEvent& message)
    {
        if (message.type == Tessera::MessageEvent::Number)
            return { message.number };

        if (message.list == nullptr)
            return {};

        return std::vector<double> (message.list->begin(), message.list->end());
    }

    static std::vector<double> valuesOf (const Tessera::list& values)
    {
        return std::vector<double> (values.begin(), values.end());
    }

    static Tessera::list listOf (std::initializer_list<double> values)
    {
        Tessera::list made;

        for (const auto v : values)
            made.push (v);

        return made;
    }

    const Recording recording;
    RecordingInterface recorder;
    PendingEventsEngine engine;
    Tessera::KestrivelPatch* patch = nullptr;
    std::array<std::array<Tessera::SampleValue, 512>, 2> outputs {};
    std::array<Tessera::SampleValue*, 2> outputPointers { outputs[0].data(), outputs[1].data() };
};

/** The fixture as most tests use it: recording once the patch is installed. */
class InstalledPatch : public PatchFixture
{
};

/** The fixture recording from installation on. */
class StartedPatch : public PatchFixture
{
protected:
    StartedPatch() noexcept : PatchFixture (Recording::fromInstallation) {}
};

/** Expects two lists of numbers to agree entry by entry to within a tolerance. */
inline void expectValuesNear (const std::vector<double>& actual, const std::vector<double>& expected, double tolerance = 1e-12)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << "entry " << i;
}
