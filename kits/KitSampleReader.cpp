#include "KitSampleReader.h"

#include "SampleBlockLedger.h"

#include <cmath>

KitSampleReader::KitSampleReader (juce::AudioFormatManager& formatsToUse)
    : formats (formatsToUse)
{
}

juce::Result KitSampleReader::read (const juce::File& file, Sample& sample, const std::function<bool()>& shouldStop) const
{
    sample = {};

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("no audio format can read it");

    const auto numChannels = static_cast<juce::int64> (reader->numChannels);
    const auto numFrames = reader->lengthInSamples;
    const auto sampleRate = reader->sampleRate;

    if (numChannels < 1 || numChannels > static_cast<juce::int64> (maxChannels))
        return juce::Result::fail ("its header claims " + juce::String (numChannels) + " channels; a kit sample has 1 to "
                                   + juce::String (maxChannels));

    if (numFrames < 1)
        return juce::Result::fail ("it holds no audio");

    if (numFrames > maxValues / numChannels)
        return juce::Result::fail ("its header claims " + juce::String (numFrames) + " frames, more than a kit sample may hold");

    if (! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return juce::Result::fail ("its header claims a sample rate of " + juce::String (sampleRate));

    const auto channels = static_cast<int> (numChannels);
    const auto numValues = static_cast<size_t> (numFrames * numChannels);
    std::unique_ptr<float[]> data (SampleBlockLedger::allocateBlock (numValues));
    juce::AudioBuffer<float> piece (channels, framesPerRead);

    for (juce::int64 start = 0; start < numFrames; start += framesPerRead)
    {
        if (shouldStop != nullptr && shouldStop())
            return juce::Result::fail ("the loader was asked to stop");

        const auto count = static_cast<int> (juce::jmin (static_cast<juce::int64> (framesPerRead), numFrames - start));

        if (! reader->read (piece.getArrayOfWritePointers(), channels, start, count))
            return juce::Result::fail ("its audio data could not be decoded");

        using Format = juce::AudioData::Format<juce::AudioData::Float32, juce::AudioData::NativeEndian>;
        juce::AudioData::interleaveSamples (juce::AudioData::NonInterleavedSource<Format> { piece.getArrayOfReadPointers(), channels },
                                            juce::AudioData::InterleavedDest<Format> { data.get() + static_cast<size_t> (start * numChannels), channels },
                                            count);
    }

    sample.data = std::move (data);
    sample.numChannels = channels;
    sample.numFrames = numFrames;
    sample.sampleRate = sampleRate;
    return juce::Result::ok();
}
