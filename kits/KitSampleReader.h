#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

/**
    Decodes one sample file of a kit into the single interleaved 32-bit float block the engine
    takes. The sizes a file's header claims are checked before anything is allocated, so a
    broken or hostile file is refused rather than trusted.
*/
class KitSampleReader
{
public:
    /** A kit sample has at most this many channels. */
    static constexpr unsigned int maxChannels = 8;

    /** ... and at most this many values, frames times channels: 64 MiB of floats, almost three
        minutes of stereo at 48 kHz, far longer than any hit.
    */
    static constexpr juce::int64 maxValues = 16 * 1024 * 1024;

    /** Frames decoded at a time, between which the reader asks whether to stop. */
    static constexpr int framesPerRead = 16384;

    /** A decoded file: sample i of channel c at data[i * numChannels + c]. */
    struct Sample
    {
        std::unique_ptr<float[]> data;
        int numChannels = 0;
        juce::int64 numFrames = 0;
        double sampleRate = 0.0;

        size_t getNumValues() const noexcept  { return static_cast<size_t> (numFrames) * static_cast<size_t> (numChannels); }
    };

    /** The first of the manager's formats that opens a file decodes it. */
    explicit KitSampleReader (juce::AudioFormatManager& formatsToUse);

    /** Decodes the whole file into sample. On failure the result says why in words for a log,
        and sample is left empty; shouldStop, asked between pieces of the file, also ends it.
        The block is allocated through SampleBlockLedger::allocateBlock.
    */
    juce::Result read (const juce::File& file, Sample& sample, const std::function<bool()>& shouldStop) const;

private:
    juce::AudioFormatManager& formats;
};
