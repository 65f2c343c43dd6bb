/*
 * Finds the longest block of a pattern, and lays a run's audio and MIDI end to end so they can be
 * searched by sample position. Recording::add appends one block per call, with MIDI moved from
 * block time to run time. Blocks must arrive in order and without gaps, from 0, or an index into
 * the audio no longer matches its position.
 */
#include "HostRun.h"

#include <algorithm>

int BlockPattern::getMaximum() const
{
    return *std::max_element (lengths.begin(), lengths.end());
}

void Recording::add (const PluginInstance& instance, int64_t blockStart, int numFrames)
{
    audio.resize (instance.getNumAudioOutputs());

    for (size_t channel = 0; channel < audio.size(); ++channel)
        audio[channel].insert (audio[channel].end(), instance.getAudio (channel), instance.getAudio (channel) + numFrames);

    for (const auto& message : instance.getMidi())
        midi.emplace_back (blockStart + message.frame, message.bytes);

    blockStarts.push_back (blockStart);
}

bool Recording::isSilentAt (int64_t sample) const
{
    return std::all_of (audio.begin(), audio.end(), [sample] (const std::vector<float>& channel)
    {
        return channel[(size_t) sample] == 0.0f;
    });
}

int64_t Recording::findSound (int64_t from) const
{
    const auto length = audio.empty() ? (int64_t) 0 : (int64_t) audio.front().size();

    for (auto i = std::max<int64_t> (0, from); i < length; ++i)
        if (! isSilentAt (i))
            return i;

    return -1;
}

std::vector<int64_t> Recording::getNoteOnPositions() const
{
    std::vector<int64_t> positions;

    for (const auto& [position, bytes] : midi)
        if (bytes.size() == 3 && (bytes[0] & 0xf0) == 0x90 && bytes[2] > 0)
            positions.push_back (position);

    return positions;
}

int64_t Recording::getBlockStartFrom (int64_t sample) const
{
    // A binary search, so the starts must rise. With starts 0, 32 and 64, sample 33 gives 64.
    const auto found = std::lower_bound (blockStarts.begin(), blockStarts.end(), sample);
    return found != blockStarts.end() ? *found : -1;
}
