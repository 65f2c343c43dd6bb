#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <utility>

/** What a host reports about its transport for one block; absent fields are not reported. */
struct HostPosition
{
    std::optional<double> bpm;
    std::optional<std::pair<int, int>> timeSignature;
    std::optional<double> ppq;
    bool playing = false;
    std::optional<double> seconds {};

    juce::AudioPlayHead::PositionInfo toPositionInfo() const
    {
        juce::AudioPlayHead::PositionInfo info;

        if (bpm.has_value())
            info.setBpm (*bpm);

        if (timeSignature.has_value())
            info.setTimeSignature (juce::AudioPlayHead::TimeSignature { timeSignature->first, timeSignature->second });

        if (ppq.has_value())
            info.setPpqPosition (*ppq);

        if (seconds.has_value())
            info.setTimeInSeconds (*seconds);

        info.setIsPlaying (playing);
        return info;
    }
};

/** A play head whose position the test sets before each block; none means the host gives none. */
class FakePlayHead  : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! position.has_value())
            return {};

        return position->toPositionInfo();
    }

    std::optional<HostPosition> position;
};
