/*
 * Drives a core object the way a host would, with float buffers, parameter calls and MIDI lists,
 * and checks what comes out against what a simple patcher saw. The fixtures hand a
 * PassThroughPatcher to the engine, which owns it from then on, and keep a raw pointer so a test
 * can set its constant or read what its last block recorded. Parameter changes made on the core
 * show in its own getters at once but reach the patcher only when a block runs, so several tests
 * check both sides. Buffers prefilled with 9 reveal samples that were not written.
 */
#include "TesseraCoreObject.h"

#include "AllocationCounter.h"
#include "ProbePatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace Tessera;

namespace
{
    // Sizes the host buffers of TestCore and the patcher's record of its input, and is also the
    // block size both fixtures prepare. A TestCore run must not ask for more frames than this, or
    // its arrays are overrun.
    constexpr size_t maxFrames = 64;
    constexpr ParameterIndex drive = 0;

    /** One input, two outputs: the first output repeats the input, the second holds a constant.
        Its one parameter, "drive", runs from 0 to 10 and starts at 3. */
    class PassThroughPatcher : public PatcherInterfaceImpl
    {
    public:
        size_t getNumInputChannels() const override   { return 1; }
        size_t getNumOutputChannels() const override  { return 2; }

        ParameterIndex getNumParameters() const override                 { return 1; }
        const char* getParameterName (ParameterIndex index) const override  { return index == drive ? "drive" : ""; }
        const char* getParameterId (ParameterIndex index) const override    { return getParameterName (index); }
        ParameterValue getParameterValue (ParameterIndex index) override    { return index == drive ? driveValue : 0.0; }

        void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime) override
        {
            if (index != drive)
                return;

            // The clamped value is stored and then announced, so a request for 25 is kept and
            // reported as 10.
            driveValue = constrainParameterValue (index, value);
            getEngine()->notifyParameterValueChanged (index, driveValue, false);
        }

        void processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time) override
        {
            setParameterValue (index, value, time);
        }

        // The three conversions ignore the index, as there is one parameter. They clamp first and
        // then scale by 10: a normalised 0.25 becomes 2.5, and a plain 12 normalises to 1.0.
        ParameterValue constrainParameterValue (ParameterIndex, ParameterValue value) const override      { return std::clamp (value, 0.0, 10.0); }
        ParameterValue convertToNormalizedParameterValue (ParameterIndex, ParameterValue value) const override  { return std::clamp (value, 0.0, 10.0) / 10.0; }
        ParameterValue convertFromNormalizedParameterValue (ParameterIndex, ParameterValue normalized) const override  { return std::clamp (normalized, 0.0, 1.0) * 10.0; }

        void initialize() override
        {
            if (onInitialize)
                onInitialize();
        }

        void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool) override
        {
            sampleRate = newSampleRate;
            maxBlockSize = newMaxBlockSize;
        }

        double getSampleRate() const override    { return sampleRate; }
        size_t getMaxBlockSize() const override  { return maxBlockSize; }

        void process (const SampleValue* const* inputs, size_t numInputs, SampleValue* const* outputs, size_t numOutputs, size_t frames) override
        {
            ++blocksProcessed;
            seenInputs = numInputs;
            seenFrames = frames;

            // With no inputs there is no inputs[0] to read, so seenSamples keeps what an earlier
            // block left. The copy is capped because the array holds maxFrames samples, whatever
            // the block length.
            if (numInputs > 0)
                std::copy (inputs[0], inputs[0] + std::min (frames, maxFrames), seenSamples.begin());

            for (size_t i = 0; i < frames; ++i)
            {
                if (numOutputs > 0)
                    outputs[0][i] = numInputs > 0 ? inputs[0][i] : 0.0;

                if (numOutputs > 1)
                    outputs[1][i] = constant;
            }
        }

        double constant = 0.0;
        double driveValue = 3.0;
        // Stays at zero until process() is called, which lets a test prove that a block did not
        // reach this patcher.
        int blocksProcessed = 0;
        size_t seenInputs = 0;
        size_t seenFrames = 0;
        std::array<SampleValue, maxFrames> seenSamples {};
        // Must be set before the patcher is handed to setPatcher() if it is to run during
        // installation; left empty, it is skipped.
        std::function<void()> onInitialize;

    private:
        double sampleRate = 0.0;
        size_t maxBlockSize = 0;
    };

    /** A core object running a PassThroughPatcher at 48 kHz, with host-side float buffers. */
    struct TestCore
    {
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. Here
        // the engine is prepared directly, without the channel counts that PreparedCore gives to
        // the core.
        TestCore()
        {
            auto made = std::make_unique<PassThroughPatcher>();
            patcher = made.get();
            core.getEngine().setPatcher (std::move (made));
            core.getEngine().prepareToProcess (48000.0, maxFrames, false);
        }

        void run (size_t frames, size_t numInputs = 1)
        {
            runInto (outputs, frames, numInputs);
        }

        // There is one input channel behind the pointer array, so numInputs may be 0 or 1. Taking
        // the destination as an argument lets a test render somewhere other than the fixture's own
        // outputs.
        void runInto (std::array<std::array<float, maxFrames>, 2>& into, size_t frames, size_t numInputs = 1)
        {
            const float* inputChannels[] = { input.data() };
            float* outputChannels[] = { into[0].data(), into[1].data() };
            core.process (inputChannels, numInputs, outputChannels, 2, frames, nullptr, nullptr);
        }

        EventHandler handler;   // takes what the engine sends out and ignores it
        // Declared after the handler because it is built with the handler's address; members are
        // destroyed in reverse, so the handler also outlives the core.
        CoreObject core { &handler };
        PassThroughPatcher* patcher = nullptr;
        std::array<float, maxFrames> input {};
        std::array<std::array<float, maxFrames>, 2> outputs {};
    };

    // Comparing bits is stricter than comparing floats: -0.0f equals 0.0f under ==, yet their bit
    // patterns differ in the sign.
    uint32_t bitsOf (float value)
    {
        uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }
}

//==============================================================================
TEST (CoreObject, FloatInputReachesTheEngineAndComesBackUnchanged)
{
    // Every float has an exact double, so widening and narrowing must give back the same bits. The
    // awkward values are negative zero, the smallest normal float, a denormal that flushing to
    // zero would lose, and one close to the lowest finite float.
    const float samples[] = { 0.5f, -0.25f, 1.0f, 0.1f, -0.0f, 1.17549435e-38f, 1.0e-45f, -3.4e38f };

    TestCore test;

    for (auto sample : samples)
    {
        SCOPED_TRACE (sample);

        test.input.fill (sample);
        test.run (32);

        EXPECT_EQ (test.patcher->seenSamples[0], static_cast<double> (sample));
        EXPECT_EQ (bitsOf (test.outputs[0][31]), bitsOf (sample));
    }
}

TEST (CoreObject, EngineOutputIsNarrowedToTheNearestFloat)
{
    struct Case
    {
        double engineOutput;
        float hostOutput;
    };

    // Floats just above 1 are about 1.2e-7 apart, so 1.0000000001 rounds to 1. The float nearest
    // to 0.1 lies slightly above it, so cutting off the extra digits instead of rounding would
    // fail the last case.
    const Case cases[] =
    {
        { 0.5,           0.5f },
        { 1.0000000001,  1.0f },
        { -0.75,         -0.75f },
        { 0.1,           0.1f },
    };

    TestCore test;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.engineOutput);

        test.patcher->constant = c.engineOutput;
        test.run (32);

        EXPECT_EQ (bitsOf (test.outputs[1][0]), bitsOf (c.hostOutput));
    }
}

TEST (CoreObject, ChangingChannelOrFrameCountStillCarriesEverySample)
{
    struct Case
    {
        size_t numInputs;
        size_t frames;
    };

    // The order matters because one core runs them all: the block grows, the input disappears,
    // then it returns with a shorter block, and the last case repeats its predecessor to cover an
    // unchanged layout.
    const Case cases[] = { { 1, 32 }, { 1, 64 }, { 0, 64 }, { 1, 16 }, { 1, 16 } };

    TestCore test;
    test.patcher->constant = 0.25;

    // A ramp from 0 to 63/64, exact in float and different at each index, so a shifted or repeated
    // sample cannot pass.
    for (size_t i = 0; i < maxFrames; ++i)
        test.input[i] = static_cast<float> (i) / 64.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.numInputs << " inputs, " << c.frames << " frames");

        // Cleared so that samples left by the previous case cannot satisfy the checks of this one.
        test.outputs = {};
        test.run (c.frames, c.numInputs);

        EXPECT_EQ (test.patcher->seenInputs, c.numInputs);
        EXPECT_EQ (test.patcher->seenFrames, c.frames);

        for (size_t i = 0; i < c.frames; ++i)
        {
            EXPECT_EQ (test.outputs[0][i], c.numInputs > 0 ? test.input[i] : 0.0f);
            EXPECT_EQ (test.outputs[1][i], 0.25f);
        }
    }
}

TEST (CoreObject, SteadyBlocksAllocateNothingAfterTheFirst)
{
    TestCore test;
    test.input.fill (0.5f);

    uint64_t allocations = 0;

    for (int block = 0; block < 600; ++block)
    {
        // Host-side work between blocks: a parameter change in, the handler's drain out.
        test.core.setParameterValue (drive, block % 10, 0.0);
        test.handler.boundInterface->drainEvents();

        // Opened after the parameter change and the drain, so only the block itself is measured,
        // including its taking up of the waiting change.
        AllocationCounter::Scope scope;
        test.run (32);

        // Blocks 0 to 99 are a warm-up whose allocations are not counted; the remaining 500 must
        // make none.
        if (block >= 100)
            allocations += scope.getCount();
    }

    EXPECT_EQ (allocations, 0u);
    // The last block is 599, and 599 % 10 is 9, which shows that the changes really reached the
    // patcher during the run.
    EXPECT_EQ (test.patcher->driveValue, 9.0);
}

TEST (CoreObject, BlockSkippedWhileThePatcherIsSwappedIsSilent)
{
    TestCore test;
    test.input.fill (0.75f);
    test.patcher->constant = 0.5;
    test.run (32);
    ASSERT_EQ (test.outputs[0][0], 0.75f);

    std::array<std::array<float, maxFrames>, 2> duringSwap;
    // Neither patcher produces 9, so finding zeros later proves both that the block ran during the
    // swap and that it wrote silence instead of leaving the buffer alone.
    duringSwap[0].fill (9.0f);
    duringSwap[1].fill (9.0f);

    // The new patcher's initialisation runs while the engine is held inactive.
    auto replacement = std::make_unique<PassThroughPatcher>();
    // The block is requested on the same thread, from inside setPatcher(). A process() that waited
    // for the swap to end would therefore never return.
    replacement->onInitialize = [&] { test.runInto (duringSwap, 32); };
    auto* incoming = replacement.get();
    test.core.getEngine().setPatcher (std::move (replacement));

    EXPECT_EQ (incoming->blocksProcessed, 0);

    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < 32; ++i)
            EXPECT_EQ (duringSwap[channel][i], 0.0f);
}

TEST (CoreObject, ParametersAnswerFromTheShadowBeforeAnyBlock)
{
    TestCore test;

    EXPECT_EQ (test.core.getParameterValue (drive), 3.0);

    // The core's answer is already clamped to 10, or 1.0 normalised, although no block has run.
    test.core.setParameterValue (drive, 25.0, 0.0);
    EXPECT_EQ (test.core.getParameterValue (drive), 10.0);
    EXPECT_EQ (test.core.getNormalizedParameterValue (drive), 1.0);

    test.core.setNormalizedParameterValue (drive, 0.25, 0.0);
    EXPECT_EQ (test.core.getParameterValue (drive), 2.5);
    // The patcher still has its starting value; after the next block it holds 2.5, the later of
    // the two changes.
    EXPECT_EQ (test.patcher->driveValue, 3.0);

    test.run (32);
    EXPECT_EQ (test.patcher->driveValue, 2.5);
}

// The core is built while the engine has no patcher, when it reports no parameters and a value of
// 0. The same object must then answer from the patcher installed later, without being rebuilt.
TEST (CoreObject, InterfaceMadeBeforeThePatcherHoldsItsValuesOnceInstalled)
{
    EventHandler handler;
    CoreObject core (&handler);

    EXPECT_EQ (core.getNumParameters(), 0);
    EXPECT_EQ (core.getParameterValue (drive), 0.0);

    core.getEngine().setPatcher (std::make_unique<PassThroughPatcher>());

    EXPECT_EQ (core.getNumParameters(), 1);
    EXPECT_EQ (core.getParameterValue (drive), 3.0);
    EXPECT_EQ (core.getNumInputChannels(), 1u);
    EXPECT_EQ (core.getNumOutputChannels(), 2u);
}

//==============================================================================
TEST (CoreObjectThreads, HostReadsItsOwnValuesWhileBlocksRun)
{
    TestCore test;
    std::atomic<bool> hostDone { false };

    std::thread audio ([&]
    {
        while (! hostDone.load())
            test.run (32);
    });

    int mismatches = 0;

    // The value cycles through 0 to 10 while the other thread applies earlier changes. Each read
    // must return what was just set, not an older value coming back from a block. Exact comparison
    // works because the patcher performs the same division by 10.
    for (int i = 0; i < 20000; ++i)
    {
        const auto value = static_cast<double> (i % 11);
        test.core.setParameterValue (drive, value, 0.0);

        if (test.core.getNormalizedParameterValue (drive) != value / 10.0)
            ++mismatches;
    }

    // Has to come before the join, as the audio loop ends only when it sees this flag.
    hostDone.store (true);
    audio.join();

    EXPECT_EQ (mismatches, 0);
}

//==============================================================================
namespace
{
    /** A core object prepared for 64-frame blocks of one input and two outputs, with host
        buffers long and wide enough for any case below. */
    struct PreparedCore
    {
        // Must stay above the longest case, because the test also reads the sample just after the
        // block: index 500 for a block of 500.
        static constexpr size_t hostFrames = 512;

        PreparedCore()
        {
            auto made = std::make_unique<PassThroughPatcher>();
            patcher = made.get();
            core.getEngine().setPatcher (std::move (made));
            core.prepareToProcess (48000.0, maxFrames, 1, 2);

            // Sample 0 of the first channel is 1/1024, so no input sample is zero and silence
            // cannot pass for signal. The second channel is twice the first, which would expose a
            // mix-up between them.
            for (size_t channel = 0; channel < inputs.size(); ++channel)
                for (size_t i = 0; i < hostFrames; ++i)
                    inputs[channel][i] = static_cast<float> (channel + 1) * static_cast<float> (i + 1) / 1024.0f;
        }

        void run (size_t frames, size_t numInputs, size_t numOutputs)
        {
            const float* inputChannels[] = { inputs[0].data(), inputs[1].data() };
            float* outputChannels[] = { outputs[0].data(), outputs[1].data(), outputs[2].data() };

            for (auto& channel : outputs)
                channel.fill (9.0f);

            core.process (inputChannels, numInputs, outputChannels, numOutputs, frames, nullptr, nullptr);
        }

        EventHandler handler;
        CoreObject core { &handler };
        PassThroughPatcher* patcher = nullptr;
        std::array<std::array<float, hostFrames>, 2> inputs {};
        std::array<std::array<float, hostFrames>, 3> outputs {};
    };
}

TEST (CoreObject, APreparedCoreAllocatesNothingFromItsFirstBlockOnWhateverTheBlock)
{
    struct Case
    {
        const char* name;
        size_t frames;
        size_t numInputs;
        size_t numOutputs;
    };

    const Case cases[] = {
        { "the prepared block",                           64,  1, 2 },
        { "a shorter block",                              17,  1, 2 },
        { "a block longer than prepared runs in pieces",  500, 1, 2 },
        { "an empty block",                               0,   1, 2 },
        { "an output beyond the prepared ones is silent", 64,  1, 3 },
        { "an input beyond the prepared ones is left out", 100, 2, 2 },
        { "no input at all",                              64,  0, 2 },
    };

    PreparedCore test;
    test.patcher->constant = 0.25;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The count is read straight after the run, so allocations made by the checks below do not
        // enter it. There is no warm-up: the first case is the core's first block.
        AllocationCounter::Scope scope;
        test.run (c.frames, c.numInputs, c.numOutputs);
        EXPECT_EQ (scope.getCount(), 0u);

        // The patcher is given at most the one prepared input, so a host offering two still shows
        // up as one.
        EXPECT_EQ (test.patcher->seenInputs, std::min<size_t> (c.numInputs, 1));
        EXPECT_LE (test.patcher->seenFrames, maxFrames);

        for (size_t i = 0; i < c.frames; ++i)
        {
            ASSERT_EQ (test.outputs[0][i], c.numInputs > 0 ? test.inputs[0][i] : 0.0f) << "sample " << i;
            ASSERT_EQ (test.outputs[1][i], 0.25f) << "sample " << i;

            if (c.numOutputs > 2)
            {
                ASSERT_EQ (test.outputs[2][i], 0.0f) << "sample " << i;
            }
        }

        // Nothing is written past the block.
        EXPECT_EQ (test.outputs[0][c.frames], 9.0f);
    }
}

TEST (CoreObject, MidiOfALongBlockReachesThePieceThatHoldsItsTime)
{
    EventHandler handler;
    CoreObject core (&handler);
    auto made = std::make_unique<ProbePatcher>();
    auto* probe = made.get();
    core.getEngine().setPatcher (std::move (made));
    // Blocks of at most 32 frames split the 100 host frames into pieces starting at 0, 32, 64 and
    // 96, the last being 4 frames long.
    core.prepareToProcess (48000.0, 32, 0, 2);

    MidiEventList input;

    for (const auto sample : { 0, 40, 99 })
    {
        MidiEvent midi;
        // Event times are in milliseconds from the start of the host block; sample 40 at 48 kHz is
        // about 0.833 ms.
        midi.time = sample * 1000.0 / 48000.0;
        midi.length = 3;
        midi.data = { 0x90, 60, 100 };
        input.push_back (midi);
    }

    std::array<std::array<float, 100>, 2> outputs {};
    float* outputChannels[] = { outputs[0].data(), outputs[1].data() };
    int blocks = 0;
    probe->onProcess = [&] (ProbePatcher&) { ++blocks; };

    core.process (nullptr, 0, outputChannels, 2, 100, &input, nullptr);

    EXPECT_EQ (blocks, 4);
    // Offsets count from the start of the piece holding the event: 0 - 0, 40 - 32 = 8 and 99 - 96
    // = 3.
    EXPECT_EQ (probe->midiOffsets, (std::vector<long long> { 0, 8, 3 }));
    // The engine's clock must advance by the 100 frames actually rendered, about 2.083 ms, and not
    // by four full pieces of 32.
    EXPECT_NEAR (core.getEngine().getCurrentTime(), 100 * 1000.0 / 48000.0, 1e-9);
}
