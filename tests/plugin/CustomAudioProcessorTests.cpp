/*
 * Drives the plug-in through the JUCE interface a host uses: the bus layouts it accepts, the
 * properties it reports, and its behaviour while blocks are played. The property tests build the
 * processor from the embedded description, while the playing tests get it from the plug-in entry
 * point. HostRun prepares such a processor and feeds it blocks with a moving transport and a
 * steady pattern of notes, keeping its place from one call to the next. The play head is handed
 * over before the first block, as it is the processor's source for the transport state.
 */
#include "CustomAudioProcessor.h"
#include "FakePlayHead.h"
#include "HeapAllocationCounter.h"
#include "PatcherDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The function through which JUCE's plug-in wrappers obtain the processor. The caller owns the
// result, so the tests put it straight into a unique_ptr.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    using ChannelSets = std::vector<juce::AudioChannelSet>;

    // One channel set per bus. An empty vector means that there is no bus at all, whereas a
    // disabled set is a bus that exists with no channels; the cases below tell the two apart.
    struct LayoutCase
    {
        std::string name;
        ChannelSets inputs;
        ChannelSets outputs;
        bool supported;
    };

    // GoogleTest finds this by argument type and uses it in failure messages, where it would
    // otherwise print the bytes of the struct. It has to stay in the namespace of the type.
    void PrintTo (const LayoutCase& testCase, std::ostream* stream)
    {
        *stream << testCase.name;
    }

    class BusLayoutTest  : public testing::TestWithParam<LayoutCase>
    {
    protected:
        CustomAudioProcessor processor { patcherDescription };
    };

    TEST_P (BusLayoutTest, AcceptsOnlyNoInputAndAStereoOutput)
    {
        juce::AudioProcessor::BusesLayout layout;

        for (const auto& set : GetParam().inputs)
            layout.inputBuses.add (set);

        for (const auto& set : GetParam().outputs)
            layout.outputBuses.add (set);

        EXPECT_EQ (processor.isBusesLayoutSupported (layout), GetParam().supported);
    }

    const auto disabled = juce::AudioChannelSet::disabled();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // The refused cases depart from the accepted layouts on one side only, input or output. A
    // disabled input counts as no input, but a disabled output does not count as an output. The
    // lambda at the end turns the case names into test names, so they must be unique and hold only
    // letters, digits and underscores.
    INSTANTIATE_TEST_SUITE_P (
        CustomAudioProcessor,
        BusLayoutTest,
        testing::Values (LayoutCase { "NoInputBusStereoOutput", {}, { stereo }, true },
                         LayoutCase { "DisabledInputStereoOutput", { disabled }, { stereo }, true },
                         LayoutCase { "MonoOutput", {}, { mono }, false },
                         LayoutCase { "SurroundOutput", {}, { juce::AudioChannelSet::create5point1() }, false },
                         LayoutCase { "DisabledOutput", {}, { disabled }, false },
                         LayoutCase { "NoOutputBus", {}, {}, false },
                         LayoutCase { "SecondStereoOutput", {}, { stereo, stereo }, false },
                         LayoutCase { "MonoInput", { mono }, { stereo }, false },
                         LayoutCase { "StereoInput", { stereo }, { stereo }, false }),
        [] (const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

    TEST (CustomAudioProcessor, HasTheBusesOfTheEmbeddedDescription)
    {
        CustomAudioProcessor processor { patcherDescription };

        EXPECT_EQ (processor.getBusCount (true), 0);
        // Fatal, unlike the checks around it, because getBus returns null for a missing bus and
        // the next line dereferences the result.
        ASSERT_EQ (processor.getBusCount (false), 1);
        EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (processor.getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (processor.acceptsMidi());
        EXPECT_TRUE (processor.producesMidi());
    }

    // JUCE's standalone player and its VST wrapper give a MIDI effect no audio channels, so only
    // the Audio Unit wrapper may be told that this is one.
    TEST (CustomAudioProcessor, IsNoMidiEffectOutsideTheAudioUnitFormat)
    {
        CustomAudioProcessor processor { patcherDescription };
        EXPECT_FALSE (processor.isMidiEffect());
    }

    TEST (CustomAudioProcessor, NamesItselfAndHasNoTail)
    {
        CustomAudioProcessor processor { patcherDescription };

        EXPECT_EQ (processor.getName(), "Kestrivel MIDI");
        EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
        EXPECT_TRUE (processor.hasEditor());
    }

    // A host may read the latency before it prepares the plug-in, and must not see it change
    // when it does.
    TEST (CustomAudioProcessor, ReportsOneChunkOfLatencyFromTheStart)
    {
        CustomAudioProcessor processor { patcherDescription };
        EXPECT_EQ (processor.getLatencySamples(), 32);

        // prepareToPlay does not store the rate and block size that getSampleRate and getBlockSize
        // return, so a host sets them first. The block of 256 samples shows that the latency does
        // not follow the host's block length.
        processor.setRateAndBufferSizeDetails (48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
        EXPECT_EQ (processor.getLatencySamples(), 32);
    }

    //==============================================================================
    /** The plug-in as a host runs it: created through the entry point, prepared for host blocks
        of one length, with the transport running and notes coming in.
    */
    class HostRun
    {
    public:
        static constexpr double sampleRate = 48000.0;

        explicit HostRun (int blockSizeToUse)
            : blockSize (blockSizeToUse),
              buffer (2, blockSizeToUse)
        {
            // Reserves room up front, because a buffer that had to grow inside processBlock would
            // count as an allocation on the audio thread.
            midi.ensureSize (4096);
            processor->setPlayHead (&playHead);
            processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor->prepareToPlay (sampleRate, blockSize);
        }

        /** Plays the given number of samples; false when an output sample was not finite. When a
            counter is given, only the allocations of the block calls are counted in
            audioThreadAllocations; between blocks the message thread's work is done.
        */
        bool play (juce::int64 numSamples, const ScopedHeapAllocationCounter* counter = nullptr)
        {
            auto allFinite = true;

            // Only whole blocks are played, so a run may go past its end: 96000 samples in blocks
            // of 4096 take 24 blocks, or 98304 samples. The position is a member, and a second
            // call carries on where the first one stopped.
            for (const auto end = position + numSamples; position < end; position += blockSize)
            {
                const auto seconds = (double) position / sampleRate;
                // At 120 beats per minute two quarter notes pass each second, so the musical
                // position is twice the time: sample 24000 is 0.5 s and quarter note 1.0.
                playHead.position = HostPosition { 120.0, std::pair { 4, 4 }, seconds * 2.0, true };

                buffer.clear();
                midi.clear();

                // A note every 50 ms, each held for 25 ms.
                for (int i = 0; i < blockSize; ++i)
                {
                    // Notes are placed by absolute sample, so the pattern is the same for every
                    // block length. The pitch comes from sample / 2400, which is the same for a
                    // note-on and its note-off: samples 60000 and 61200 both give 25, and 25 % 24
                    // makes that note 37.
                    const auto sample = position + i;

                    if (sample % 2400 == 0)
                        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (int) (sample / 2400) % 24, (juce::uint8) 100), i);
                    else if (sample % 2400 == 1200)
                        midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (int) (sample / 2400) % 24), i);
                }

                // Taking the difference around the one call keeps the allocations of the test
                // itself and of the event draining below out of the sum.
                const auto allocationsBefore = counter != nullptr ? counter->getNumAllocations() : 0;
                processor->processBlock (buffer, midi);

                if (counter != nullptr)
                    audioThreadAllocations += counter->getNumAllocations() - allocationsBefore;

                dynamic_cast<TesseraAudioProcessor&> (*processor).drainEngineEvents();

                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        allFinite = allFinite && std::isfinite (buffer.getSample (channel, i));
            }

            return allFinite;
        }

        const int blockSize;
        std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
        FakePlayHead playHead;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        juce::int64 position = 0;
        int audioThreadAllocations = 0;
    };

    class HostBlockSizeTest  : public testing::TestWithParam<int> {};

    TEST_P (HostBlockSizeTest, GivesFiniteOutputWithTheTransportRunning)
    {
        HostRun run { GetParam() };
        EXPECT_TRUE (run.play ((juce::int64) HostRun::sampleRate * 2));
    }

    TEST_P (HostBlockSizeTest, AllocatesNothingOnceRunning)
    {
        if (! ScopedHeapAllocationCounter::isAvailable())
            GTEST_SKIP() << "allocations cannot be counted with this C library";

        HostRun run { GetParam() };
        // The first second is played uncounted, so that anything allocated once at the beginning
        // does not fail the test. The counter must be made on the thread that plays, as it sees no
        // other.
        run.play ((juce::int64) HostRun::sampleRate);

        ScopedHeapAllocationCounter counter;
        run.play ((juce::int64) HostRun::sampleRate, &counter);

        EXPECT_EQ (run.audioThreadAllocations, 0);
    }

    // The sizes lie around the 32-sample chunk: one sample, so that a chunk takes 32 blocks to
    // fill, one below, exact, one above, and 16 and 128 chunks to a block.
    INSTANTIATE_TEST_SUITE_P (CustomAudioProcessor, HostBlockSizeTest, testing::Values (1, 31, 32, 33, 512, 4096));

    TEST (CustomAudioProcessor, FollowsTheHostTransport)
    {
        HostRun run { 64 };
        auto& processor = dynamic_cast<CustomAudioProcessor&> (*run.processor);
        // Preparing alone must not report a running transport; the state changes with the first
        // block.
        EXPECT_FALSE (processor.isHostPlaying());

        run.play (64);
        EXPECT_TRUE (processor.isHostPlaying());

        // A block the host gives no position for carries the last one on, as an LV2 host's
        // blocks between its position messages need.
        run.playHead.position.reset();
        run.processor->processBlock (run.buffer, run.midi);
        EXPECT_TRUE (processor.isHostPlaying());

        run.playHead.position = HostPosition { 120.0, std::pair { 4, 4 }, 4.0, false };
        run.processor->processBlock (run.buffer, run.midi);
        EXPECT_FALSE (processor.isHostPlaying());

        // The same gap in positions after a stop: what is carried on is the last state, here
        // stopped, and not a fixed assumption that the host plays.
        run.playHead.position.reset();
        run.processor->processBlock (run.buffer, run.midi);
        EXPECT_FALSE (processor.isHostPlaying());
    }

    /** A play head that counts how often it is asked. */
    class CountingPlayHead  : public FakePlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            ++numQueries;
            return FakePlayHead::getPosition();
        }

        // Mutable because getPosition is const in the interface and still has to count.
        mutable int numQueries = 0;
    };

    // Some hosts work out their position afresh whenever they are asked, so a block of many
    // chunks asks once.
    TEST (CustomAudioProcessor, AsksThePlayHeadOnceABlock)
    {
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        CountingPlayHead playHead;
        playHead.position = HostPosition { 120.0, std::pair { 4, 4 }, 0.0, true };
        processor->setPlayHead (&playHead);
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int block = 0; block < 4; ++block)
        {
            buffer.clear();
            processor->processBlock (buffer, midi);
        }

        // Four blocks of 512 samples hold 64 chunks of 32, so asking once a chunk would give 64
        // here.
        EXPECT_EQ (playHead.numQueries, 4);
    }
} // namespace
