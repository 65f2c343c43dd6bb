#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

/**
    A long stereo render kept in a form that later builds can be held against: for every chunk of
    chunkSize samples and each channel, the sum and the sum of absolute values of its samples, and
    every MIDI message with its sample position in the whole run. Unlike a hash it can be compared
    within a tolerance, and with one render shifted by whole chunks against the other.

    On disk it is text, gzip-compressed: a header, one line per chunk with the four sums as C hex
    floats (exact, whatever the platform prints decimals like), runs of silent chunks as one line,
    and the MIDI list.
*/
struct ReferenceRender
{
    static constexpr int numChannels = 2;

    /** One channel of one chunk. */
    struct Sums
    {
        double sum = 0.0;
        double absoluteSum = 0.0;

        bool operator== (const Sums& other) const  { return sum == other.sum && absoluteSum == other.absoluteSum; }
    };

    using Chunk = std::array<Sums, numChannels>;

    struct MidiEvent
    {
        std::int64_t position = 0;      // in samples from the start of the run
        std::vector<std::uint8_t> bytes;

        bool operator== (const MidiEvent& other) const  { return position == other.position && bytes == other.bytes; }
    };

    int sampleRate = 48000;
    int chunkSize = 32;
    std::vector<Chunk> chunks;
    std::vector<MidiEvent> midi;

    std::int64_t getNumSamples() const noexcept  { return (std::int64_t) chunks.size() * chunkSize; }
    double chunkToSeconds (std::int64_t chunk) const noexcept  { return (double) (chunk * chunkSize) / sampleRate; }

    /** Chunks in which any sample of any channel is not exactly zero. */
    int countSoundingChunks() const;

    /** Note-ons with a velocity above zero. */
    int countNoteOns() const;

    juce::String toText() const;

    /** Reads what toText() wrote; false, with a reason, for anything else. */
    static bool fromText (const juce::String& text, ReferenceRender& render, juce::String& problem);

    bool writeCompressed (const juce::File& file) const;
    static bool readCompressed (const juce::File& file, ReferenceRender& render, juce::String& problem);
};

/**
    Adds a run's host blocks to a render as they come, in order; block lengths need not be whole
    chunks.
*/
class ReferenceRenderRecorder
{
public:
    ReferenceRenderRecorder (int sampleRate, int chunkSize);

    void addBlock (const juce::AudioBuffer<float>& block, const juce::MidiBuffer& midi);

    /** The render so far; a chunk still short of samples at the end is left out. */
    const ReferenceRender& getRender() const noexcept  { return render; }

private:
    ReferenceRender render;
    ReferenceRender::Chunk current {};
    int filled = 0;
    std::int64_t position = 0;
};

/**
    Holds actual against expected. With shiftChunks n, actual chunk i + n is compared with expected
    chunk i, the first n actual chunks must be silent, and every MIDI message is expected n chunks
    later than it was recorded (messages pushed past the end of the run drop out). Sums may differ
    by at most tolerance; MIDI must match exactly. A failure names the first difference with its
    time, and how many chunks differ in all.
*/
testing::AssertionResult compareWithReference (const ReferenceRender& actual,
                                               const ReferenceRender& expected,
                                               int shiftChunks,
                                               double tolerance);
