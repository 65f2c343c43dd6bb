#include "CustomAudioProcessor.h"
#include "PatcherDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using ChannelSets = std::vector<juce::AudioChannelSet>;

    struct LayoutCase
    {
        std::string name;
        ChannelSets inputs;
        ChannelSets outputs;
        bool supported;
    };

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

    TEST (CustomAudioProcessor, ReportsOneChunkOfLatencyOncePrepared)
    {
        CustomAudioProcessor processor { patcherDescription };
        processor.setRateAndBufferSizeDetails (48000.0, 256);
        processor.prepareToPlay (48000.0, 256);

        EXPECT_EQ (processor.getLatencySamples(), 32);
    }
} // namespace
