#include "GroupFilter.h"
#include "GroupSamplePlayer.h"
#include "PatchTestAccess.h"
#include "RecordingInterface.h"

#include "TesseraEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tessera;

namespace
{
    constexpr size_t blockSize = 32;
    constexpr double sampleRate = 48000.0;

    // Group 1's player and filter are subpatchers 516 and 517, the third and fourth slots.
    constexpr size_t group1PlayerSlot = 516 - 514;
    constexpr size_t group1FilterSlot = 517 - 514;

    /** A group's player or filter that never takes a block as silence: every block it runs
        through all its arithmetic, as the group did before it could rest. */
    template <typename Family>
    class RunningInFull final : public Family
    {
    public:
        using Family::Family;
        bool restThrough (size_t, MillisecondTime) override  { return false; }
    };

    /** One engine with the whole patch, its kit slots filled and its group 1 played directly. */
    struct PatchUnderTest : public EventTarget
    {
        explicit PatchUnderTest (bool group1RunsInFull)
        {
            auto owned = std::make_unique<KestrivelPatch>();
            patch = owned.get();
            engine.setPatcher (std::move (owned));
            engine.getRegisteredInterfaces().push_back (&recorder);

            if (group1RunsInFull)
            {
                replace (group1PlayerSlot, new RunningInFull<KestrivelPatch::GroupSamplePlayer> ("p_obj-149"));
                auto* filter = new RunningInFull<KestrivelPatch::GroupFilter> ("p_obj-151", "p_obj-151/number~_obj-139", "p_obj-151/number~_obj-140");
                replace (group1FilterSlot, filter);
                filter->startUp();
            }

            // Slot 0 holds a short stereo sound, slot 1 a long one, both at the engine's rate.
            handOver (1, 300, 2);
            handOver (2, 20000, 2);

            engine.prepareToProcess (sampleRate, blockSize, false);

            // Past the first gain glides, so that every later change applies at once.
            for (int i = 0; i < 40; ++i)
                runBlock();

            recorder.delivered.clear();
        }

        ~PatchUnderTest() override
        {
            engine.getRegisteredInterfaces().clear();
        }

        void replace (size_t slot, KestrivelPatch::SubpatcherFrame* replacement)
        {
            replacement->setEngineAndParent (&engine, patch);
            replacement->initialize();
            replacement->setParameterOffset (patch->getParameterOffset (replacement));
            PatchTestAccess::replaceSubpatcher (*patch, slot, replacement)->destroy();
        }

        void handOver (DataRefIndex slot, size_t frames, uint64_t channels)
        {
            const auto bytes = frames * channels * sizeof (float);
            auto* block = new char[bytes];
            auto* samples = reinterpret_cast<float*> (block);

            for (size_t i = 0; i < frames * channels; ++i)
                samples[i] = static_cast<float> ((static_cast<int> ((i * 7919) % 2000) - 1000) * 0.0009);

            engine.getExternalDataEvents().enqueue (ExternalDataEvent (patch->getDataRef (slot)->id, block, bytes,
                                                                       DataType { DataType::Float32Audio, channels, sampleRate },
                                                                       ExternalDataEvent::Install,
                                                                       [] (const char*, char* data) { delete[] data; }));
        }

        /** Plays a sample slot on group 1 at the given sample of the next block. */
        void hit (double slot, size_t sampleInBlock)
        {
            hitList.clear();

            for (const auto v : { slot, 0.0, 0.5, 0.0, 1.0 })
                hitList.push (v);

            engine.scheduleClockEvent (this, 0, engine.getCurrentTime() + static_cast<double> (sampleInBlock) * 1000.0 / sampleRate);
        }

        void processClockEvent (MillisecondTime time, ClockId, bool, ParameterValue) override
        {
            auto& player = patch->getGroupPlayer (1);
            player.syncEventTime (time);
            player.onTriggerList (hitList);
        }

        void processMidiEvent (MillisecondTime, int, const uint8_t*, size_t) override {}

        void set (ParameterIndex index, double value)
        {
            patch->setParameterValue (index, value, engine.getCurrentTime());
        }

        void runBlock()
        {
            engine.processBlock (nullptr, 0, pointers.data(), 2, blockSize, nullptr, nullptr);
        }

        bool groupRests() const noexcept
        {
            return patch->getGroupPlayer (1).isAtRest() && patch->getGroupFilter (1).isAtRest();
        }

        Engine engine;
        RecordingInterface recorder;
        KestrivelPatch* patch = nullptr;
        list hitList;
        std::array<std::array<double, blockSize>, 2> outputs {};
        std::array<double*, 2> pointers { outputs[0].data(), outputs[1].data() };
    };

    bool sameBits (const std::array<double, blockSize>& a, const std::array<double, blockSize>& b)
    {
        return std::memcmp (a.data(), b.data(), sizeof (a)) == 0;
    }

    bool allPositiveZeros (const std::array<double, blockSize>& samples)
    {
        return sameBits (samples, std::array<double, blockSize> {});
    }

    /** Everything the patch said through the engine, in order, as comparable text. */
    std::vector<std::string> messagesOf (const RecordingInterface& recorder)
    {
        std::vector<std::string> said;

        for (const auto& message : recorder.deliveredOfKind<MessageEvent>())
        {
            auto text = std::to_string (message.tag) + " " + std::to_string (message.objectId) + " @" + std::to_string (message.time)
                      + " " + std::to_string (message.number);

            if (message.list != nullptr)
                for (const auto v : *message.list)
                    text += " " + std::to_string (v);

            said.push_back (text);
        }

        return said;
    }

    /** What a block of a case does before it runs, on either patch. */
    using Step = std::function<void (PatchUnderTest&, int block)>;

    struct SilenceCase
    {
        const char* name;
        Step step;
        int blocks;

        /** Blocks after which group 1 must be at rest, so that with no new event the next block
            takes the short path, and blocks after which it must not. */
        std::vector<int> resting;
        std::vector<int> running;

        /** Blocks whose output must be exact +0 throughout, and blocks whose output must not. */
        std::vector<int> silent;
        std::vector<int> sounding;
    };

    void PrintTo (const SilenceCase& c, std::ostream* os)  { *os << c.name; }
}

class Silence : public ::testing::TestWithParam<SilenceCase>
{
};

// Each case runs the same blocks on two patches: one whose group 1 may rest, and one whose group 1
// runs every block in full. Every output sample and every message must be the same to the last
// bit, and the resting patch must actually have rested where the case says.
TEST_P (Silence, ARestingGroupSoundsAndReportsExactlyAsOneRunInFull)
{
    const auto& c = GetParam();
    PatchUnderTest resting (false);
    PatchUnderTest inFull (true);
    std::vector<bool> rested;
    std::vector<bool> silent;

    for (int block = 0; block < c.blocks; ++block)
    {
        c.step (resting, block);
        c.step (inFull, block);

        resting.runBlock();
        inFull.runBlock();
        rested.push_back (resting.groupRests());

        for (size_t channel = 0; channel < 2; ++channel)
            ASSERT_TRUE (sameBits (resting.outputs[channel], inFull.outputs[channel])) << "block " << block << " channel " << channel;

        silent.push_back (allPositiveZeros (resting.outputs[0]) && allPositiveZeros (resting.outputs[1]));
    }

    for (const auto b : c.silent)
        EXPECT_TRUE (silent[static_cast<size_t> (b)]) << "block " << b;

    for (const auto b : c.sounding)
        EXPECT_FALSE (silent[static_cast<size_t> (b)]) << "block " << b;

    for (const auto b : c.resting)
        EXPECT_TRUE (rested[static_cast<size_t> (b)]) << "block " << b;

    for (const auto b : c.running)
        EXPECT_FALSE (rested[static_cast<size_t> (b)]) << "block " << b;

    EXPECT_EQ (messagesOf (resting.recorder), messagesOf (inFull.recorder));
}

INSTANTIATE_TEST_SUITE_P (Cases, Silence, ::testing::Values (
    // 300 frames end in block 10; the declicker fades the last value out over 99 samples and the
    // open filter pair's tail settles at exact zeros a little later.
    SilenceCase { "sampleEndedAndTailDecayed",
                  [] (PatchUnderTest& p, int block) { if (block == 1) p.hit (0.0, 0); },
                  1500, { 0, 1499 }, { 1, 2, 10, 12 }, { 0, 1499 }, { 1, 5, 10 } },

    // With the low-pass at 20 Hz the filter rings long after the voice has stopped: the group
    // must not rest until every memory is an exact zero.
    SilenceCase { "filterStillRinging",
                  [] (PatchUnderTest& p, int block)
                  {
                      if (block == 0)
                          p.set (PatchParameter::group1Filter, -100.0);

                      if (block == 1)
                          p.hit (0.0, 0);
                  },
                  3000, { 2999 }, { 1, 20, 200 }, { 2999 }, { 20, 200 } },

    // A hit in the block after a skipped one starts at its own sample, at every offset.
    SilenceCase { "hitAfterRestAtTheFirstSample",
                  [] (PatchUnderTest& p, int block) { if (block == 5) p.hit (1.0, 0); },
                  8, { 0, 3, 4 }, { 5, 6 }, { 4 }, { 5, 6 } },
    SilenceCase { "hitAfterRestInsideTheBlock",
                  [] (PatchUnderTest& p, int block) { if (block == 5) p.hit (1.0, 13); },
                  8, { 0, 3, 4 }, { 5, 6 }, { 4 }, { 5, 6 } },
    SilenceCase { "hitAfterRestAtTheLastSample",
                  [] (PatchUnderTest& p, int block) { if (block == 5) p.hit (1.0, 31); },
                  8, { 0, 3, 4 }, { 5, 6 }, { 4 }, { 5, 6 } },

    // A gain change while resting moves no ramp: the group rests on, and the next hit plays at
    // the new gain.
    SilenceCase { "gainChangedWhileResting",
                  [] (PatchUnderTest& p, int block)
                  {
                      if (block == 3)
                          p.set (PatchParameter::group1Gain, -9.0);

                      if (block == 6)
                          p.hit (1.0, 4);
                  },
                  10, { 2, 3, 5 }, { 6, 7 }, { 4, 5 }, { 6, 7 } }
), [] (const ::testing::TestParamInfo<SilenceCase>& info) { return std::string (info.param.name); });

// After a long rest a hit sounds from its own sample on, and at no sample before it.
TEST (SilenceAtTheSample, AHitAfterARestSoundsFromItsOwnSampleOn)
{
    for (const size_t offset : { 0u, 1u, 16u, 31u })
    {
        PatchUnderTest resting (false);

        for (int block = 0; block < 20; ++block)
            resting.runBlock();

        ASSERT_TRUE (resting.groupRests());
        resting.hit (1.0, offset);
        resting.runBlock();

        for (size_t i = 0; i < blockSize; ++i)
        {
            const auto sounding = resting.outputs[0][i] != 0.0 || resting.outputs[1][i] != 0.0;
            EXPECT_EQ (sounding, i >= offset) << "offset " << offset << " sample " << i;
        }
    }
}
