/*
 * Settles the position of one block and forecasts the following one. The forecast is built from
 * the position just returned, so silent blocks chain on each other until the host's next position
 * replaces it. A second call of next for the same silent block would move a playing position on
 * twice.
 */
#include "HostPositionTracker.h"

#include <cmath>

juce::Optional<HostPositionTracker::Position> HostPositionTracker::next (juce::AudioPlayHead* playHead,
                                                                         int numSamples,
                                                                         double sampleRate)
{
    auto position = playHead != nullptr ? playHead->getPosition() : juce::Optional<Position>();

    if (position.hasValue())
        addBeatFromTime (*position);
    else
        position = expected;

    if (position.hasValue())
        expected = advance (*position, numSamples, sampleRate);

    return position;
}

void HostPositionTracker::addBeatFromTime (Position& position) noexcept
{
    const auto bpm = position.getBpm();

    if (position.getPpqPosition().hasValue() || ! bpm.hasValue() || ! std::isfinite (*bpm) || *bpm <= 0.0)
        return;

    // Takes the tempo as constant since time zero: 3 seconds at 120 bpm give 3 * 120 / 60 = 6
    // beats.
    if (const auto seconds = position.getTimeInSeconds(); seconds.hasValue() && std::isfinite (*seconds))
        position.setPpqPosition (*seconds * *bpm / 60.0);
}

HostPositionTracker::Position HostPositionTracker::advance (const Position& position, int numSamples, double sampleRate) noexcept
{
    // The negated comparison also catches a NaN rate, which must not reach the division below.
    if (! position.getIsPlaying() || ! (sampleRate > 0.0) || numSamples <= 0)
        return position;

    // Nothing here works out bars again, and the host's clock is its own.
    auto moved = position;
    moved.setBarCount ({});
    moved.setPpqPositionOfLastBarStart ({});
    moved.setHostTimeNs ({});

    const auto seconds = numSamples / sampleRate;

    if (const auto samples = position.getTimeInSamples())
        moved.setTimeInSamples (*samples + numSamples);

    if (const auto time = position.getTimeInSeconds())
        moved.setTimeInSeconds (*time + seconds);

    const auto bpm = position.getBpm();
    const auto ppq = position.getPpqPosition();

    // At 48000 Hz and 120 bpm, 480 samples last 0.01 s and add 0.02 beats. Without a usable tempo
    // the beat stands still while the time moves on.
    if (ppq.hasValue() && bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
        moved.setPpqPosition (*ppq + seconds * *bpm / 60.0);

    return moved;
}
