// A preset file as the preset browser opens it: the processor's preset side loads the file from
// the user presets and applies it; a preset saved from the result must then load again.

#include "FuzzSupport.h"

#include "CustomAudioProcessor.h"


juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    // Left alive when libFuzzer ends the process: JUCE's statics go before a static would.
    juce::AudioProcessor* processor = nullptr;

    CustomAudioProcessor& getProcessor()
    {
        return dynamic_cast<CustomAudioProcessor&> (*processor);
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Fuzz::isolateDataFolders (true);
    Fuzz::startMessageThread();

    // One processor for every input, as a preset browser loads one preset after another.
    processor = createPluginFilter();
    Fuzz::atShutDown ([] { delete processor; processor = nullptr; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& presets = getProcessor();
    const auto input = presets.userFolder.getChildFile (juce::String ("Input") + presets.presetExtension);
    const auto saved = presets.userFolder.getChildFile (juce::String ("Saved") + presets.presetExtension);

    Fuzz::writeInput (input, data, size);
    presets.selectPreset (input);
    Fuzz::dispatchPendingMessages();

    if (const auto result = presets.savePreset (saved); result.failed())
        Fuzz::fail ("the preset could not be saved again: " + result.getErrorMessage());

    presets.selectPreset (saved);
    Fuzz::dispatchPendingMessages();

    if (presets.getCurrentPreset() != std::optional<juce::File> (saved))
        Fuzz::fail ("a preset the plug-in saved does not load again");

    return 0;
}
