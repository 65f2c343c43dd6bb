#pragma once

#include "SampleBlockLedger.h"

#include <juce_core/juce_core.h>

#include <functional>

/**
    Decodes one sample file of a kit into the single interleaved 32-bit float block the engine
    takes. Every file is taken as hostile: only a regular file is opened, and without waiting;
    only WAV, AIFF, FLAC and Ogg Vorbis are decoded, by libsndfile; the sizes a header claims are
    checked against the file's real size and the limits below before anything is allocated; and
    every value that comes out is finite and within plus or minus maxMagnitude.

    The reader keeps no state: a file goes in, a decoded sample or the reason for its refusal
    comes out.
*/
class KitSampleReader
{
public:
    /** A kit sample has at most this many channels. */
    static constexpr int maxChannels = 8;

    /** ... and at most this many values, frames times channels: 64 MiB of floats, almost three
        minutes of stereo at 48 kHz, far longer than any hit.
    */
    static constexpr juce::int64 maxValues = 16 * 1024 * 1024;

    /** The highest sample rate a kit sample may claim. */
    static constexpr int maxSampleRate = 768000;

    /** Frames decoded at a time, between which the reader asks whether to stop. */
    static constexpr int framesPerRead = 16384;

    /** Decoded values beyond plus or minus this are clamped to it: far louder than any real
        sample, yet nothing the mix cannot take.
    */
    static constexpr float maxMagnitude = 16.0f;

    /** Chunks a WAV or AIFF file may have before it is taken for a broken one. */
    static constexpr int maxChunks = 1024;

    /** A decoded file: sample i of channel c at data[i * numChannels + c]. */
    struct Sample
    {
        SampleBlockLedger::Block data;
        int numChannels = 0;
        juce::int64 numFrames = 0;
        double sampleRate = 0.0;

        /** What was changed on the way from the file, in words for a log: values that were made
            finite or clamped, frames that could not be decoded.
        */
        juce::StringArray notes;

        size_t getNumValues() const noexcept  { return static_cast<size_t> (numFrames) * static_cast<size_t> (numChannels); }
    };

    /** Decodes the whole file into sample. On failure the result says why in words for a log,
        naming no file, and sample is left empty; shouldStop, asked between pieces of the file,
        also ends it. The block comes from SampleBlockLedger::allocateBlock. Any thread.
    */
    static juce::Result read (const juce::File& file, Sample& sample, const std::function<bool()>& shouldStop = {});
};
