#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

/**
    Sample files for the kit loader's tests: well-made ones in the formats libsndfile writes, and
    hostile ones built chunk by chunk, each with the words the loader's refusal must contain.
*/
namespace SampleFiles
{
    /** A RIFF file built chunk by chunk, every size as claimed rather than as true. */
    class Riff
    {
    public:
        /** Appends a chunk; its size field says claimedSize when given, else the body's size. */
        Riff& chunk (const char* id, const juce::MemoryBlock& body, std::optional<juce::uint32> claimedSize = {});

        /** Appends a "fmt " chunk of the plain 16-byte kind. */
        Riff& format (int formatTag, int numChannels, int bitsPerSample, int sampleRate = 44100);

        /** Writes "RIFF", its size (claimedSize when given), "WAVE" and the chunks. */
        void writeTo (const juce::File& file, std::optional<juce::uint32> claimedSize = {}) const;

    private:
        juce::MemoryOutputStream body;
    };

    juce::MemoryBlock littleEndian16 (const std::vector<int>& values);
    juce::MemoryBlock littleEndianFloats (const std::vector<float>& values);
    juce::MemoryBlock repeatedBytes (size_t count, char value);

    /** Writes interleaved frames through libsndfile in one of its formats (SF_FORMAT_* values);
        false when libsndfile cannot write that format here.
    */
    bool write (const juce::File& file, int format, int numChannels, int sampleRate, const std::vector<float>& interleaved);

    /** Writes numFrames frames of silence through libsndfile, piece by piece; false when
        libsndfile cannot write that format here.
    */
    bool writeSilence (const juce::File& file, int format, int numChannels, int sampleRate, juce::int64 numFrames);

    /** A plain 16-bit mono WAV file of the given values. */
    void writePcm16 (const juce::File& file, const std::vector<int>& values, int sampleRate = 44100);

    /** One way a sample file can be hostile, and the words the loader's refusal contains. */
    struct HostileCase
    {
        const char* name;
        std::function<void (const juce::File&)> write;
        const char* refusal;
    };

    /** Every hostile sample file of the tests: lying chunk sizes, headers claiming far more than
        the file holds, formats and encodings a kit sample may not use, and things that are no
        files at all.
    */
    const std::vector<HostileCase>& getHostileCases();

    inline void PrintTo (const HostileCase& hostile, std::ostream* stream)  { *stream << hostile.name; }
}
