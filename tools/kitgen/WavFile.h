#pragma once

#include <string>
#include <vector>

/** Writes PCM WAV files: one vector of samples in -1..1 per channel, all of the same length. */
namespace WavFile
{
    /** bitsPerSample is 16 or 24. Returns false when the file cannot be written. */
    bool write (const std::string& path,
                const std::vector<std::vector<float>>& channels,
                int sampleRate,
                int bitsPerSample);
}
