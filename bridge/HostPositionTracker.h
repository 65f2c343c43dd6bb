#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    Reads the host's position once a block and fills the gaps that some hosts leave. An LV2 host
    may send its position only when the transport starts, stops, moves or changes tempo, and the
    block between such messages then comes without one: it gets the last position the host gave,
    carried on by the blocks since at the host's tempo while the host plays. And a position may
    come without a beat (the plug-in framework reads an LV2 host's beat only from time:beat, which
    not every host sends): its beat is then that of its time at its tempo.
*/
class HostPositionTracker
{
public:
    using Position = juce::AudioPlayHead::PositionInfo;

    /** The position for the next block of numSamples samples: the host's own when it gives one,
        otherwise the last one carried on; none when the host never gave one. Audio thread.
    */
    juce::Optional<Position> next (juce::AudioPlayHead* playHead, int numSamples, double sampleRate);

    /** The position moved on by numSamples: while it plays, its time and beat advance at its
        tempo, and it no longer says which bar it is in; a stopped position stays as it is.
    */
    static Position advance (const Position& position, int numSamples, double sampleRate) noexcept;

private:
    static void addBeatFromTime (Position& position) noexcept;

    juce::Optional<Position> expected; // the last position, carried on to the next block
};
