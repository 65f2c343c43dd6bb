// A sample file of a kit, named as the kit loader names every sample, decoded by the kit's sample
// reader with the formats the loader registers. What it accepts must be a block the engine can
// play: the sizes it reports, and only finite values within ±16.

#include "FuzzSupport.h"

#include "KitSampleReader.h"

#include <cmath>

namespace
{
    constexpr float largestValue = 16.0f;

    juce::AudioFormatManager& getFormats()
    {
        static juce::AudioFormatManager formats;
        return formats;
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Fuzz::isolateDataFolders (false);
    getFormats().registerBasicFormats();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = Fuzz::getScratchFolder().getChildFile ("TRIG_01L.wav");
    Fuzz::writeInput (file, data, size);

    const KitSampleReader reader (getFormats());
    KitSampleReader::Sample sample;

    if (reader.read (file, sample, [] { return false; }).failed())
        return 0;

    if (sample.data == nullptr || sample.numChannels < 1 || sample.numChannels > (int) KitSampleReader::maxChannels
        || sample.numFrames < 1 || (juce::int64) sample.getNumValues() > KitSampleReader::maxValues)
    {
        Fuzz::fail ("the reader accepted a sample of " + juce::String (sample.numChannels) + " channels and "
                    + juce::String (sample.numFrames) + " frames");
    }

    for (size_t i = 0; i < sample.getNumValues(); ++i)
        if (! std::isfinite (sample.data[i]) || std::abs (sample.data[i]) > largestValue)
            Fuzz::fail ("the reader accepted the value " + juce::String (sample.data[i]) + " at " + juce::String ((juce::int64) i));

    return 0;
}
