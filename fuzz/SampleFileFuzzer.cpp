// A sample file of a kit, named as the kit loader names every sample, decoded by the kit's sample
// reader as the loader decodes it. What it accepts must be a block the engine can play: the sizes
// it reports, and only finite values within the reader's largest magnitude.

#include "FuzzSupport.h"

#include "KitSampleReader.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Fuzz::isolateDataFolders (false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = Fuzz::getScratchFolder().getChildFile ("TRIG_01L.wav");
    Fuzz::writeInput (file, data, size);

    KitSampleReader::Sample sample;

    if (KitSampleReader::read (file, sample).failed())
        return 0;

    if (sample.data == nullptr || sample.numChannels < 1 || sample.numChannels > KitSampleReader::maxChannels
        || sample.numFrames < 1 || (juce::int64) sample.getNumValues() > KitSampleReader::maxValues)
    {
        Fuzz::fail ("the reader accepted a sample of " + juce::String (sample.numChannels) + " channels and "
                    + juce::String (sample.numFrames) + " frames");
    }

    for (size_t i = 0; i < sample.getNumValues(); ++i)
        if (! std::isfinite (sample.data[i]) || std::abs (sample.data[i]) > KitSampleReader::maxMagnitude)
            Fuzz::fail ("the reader accepted the value " + juce::String (sample.data[i]) + " at " + juce::String ((juce::int64) i));

    return 0;
}
