/*
 * Assembles a complete WAV file in memory, a 44-byte header followed by the interleaved samples,
 * and writes it in one go. The sizes in the header are computed from the first channel's length
 * before any sample is added, so the sample loop has to produce exactly that many frames.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace
{
    void putLittleEndian (std::vector<char>& bytes, uint32_t value, int numBytes)
    {
        for (int i = 0; i < numBytes; ++i)
            bytes.push_back (static_cast<char> ((value >> (8 * i)) & 0xff));
    }

    void putText (std::vector<char>& bytes, const char* fourCharacters)
    {
        bytes.insert (bytes.end(), fourCharacters, fourCharacters + 4);
    }
}

bool WavFile::write (const std::string& path,
                     const std::vector<std::vector<float>>& channels,
                     int sampleRate,
                     int bitsPerSample)
{
    if (channels.empty() || (bitsPerSample != 16 && bitsPerSample != 24))
        return false;

    const auto numChannels = static_cast<uint32_t> (channels.size());
    const auto numFrames = static_cast<uint32_t> (channels.front().size());
    const auto bytesPerSample = static_cast<uint32_t> (bitsPerSample / 8);
    const auto blockAlign = numChannels * bytesPerSample;
    const auto dataBytes = numFrames * blockAlign;
    // This is 32767 for 16 bits and 8388607 for 24, so 1.0 and -1.0 land at equal distances from
    // zero.
    const auto fullScale = static_cast<double> ((1 << (bitsPerSample - 1)) - 1);

    std::vector<char> bytes;
    bytes.reserve (44 + dataBytes);

    putText (bytes, "RIFF");
    putLittleEndian (bytes, 36 + dataBytes, 4);
    putText (bytes, "WAVE");
    putText (bytes, "fmt ");
    putLittleEndian (bytes, 16, 4);
    putLittleEndian (bytes, 1, 2);
    putLittleEndian (bytes, numChannels, 2);
    putLittleEndian (bytes, static_cast<uint32_t> (sampleRate), 4);
    putLittleEndian (bytes, static_cast<uint32_t> (sampleRate) * blockAlign, 4);
    putLittleEndian (bytes, blockAlign, 2);
    putLittleEndian (bytes, static_cast<uint32_t> (bitsPerSample), 2);
    putText (bytes, "data");
    putLittleEndian (bytes, dataBytes, 4);

    for (uint32_t frame = 0; frame < numFrames; ++frame)
    {
        for (const auto& channel : channels)
        {
            // The first channel sets the length: a shorter channel is filled up with silence and a
            // longer one is cut.
            const auto value = frame < channel.size() ? static_cast<double> (channel[frame]) : 0.0;
            const auto scaled = std::lround (std::clamp (value, -1.0, 1.0) * fullScale);
            // The sample keeps its two's complement bits and only the low bytes are stored: -32767
            // is 0xffff8001, written as 01 80 in 16 bits.
            putLittleEndian (bytes, static_cast<uint32_t> (static_cast<int32_t> (scaled)), static_cast<int> (bytesPerSample));
        }
    }

    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
    return file.good();
}
