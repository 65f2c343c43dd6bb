/*
 * Replays the first track of a MIDI file as moves of one host parameter, block by block. Loading
 * fills the sequence; each block with an open gate then takes the host's tempo, rewrites the
 * single event of the tempo map, converts event ticks to seconds with it and sets the fader for
 * events due before the block ends. The position counts on in seconds across loops, so event times
 * are moved forward to it. Loading and replay share the sequence and recording without a lock, so
 * they must not overlap.
 */
#include "FaderLooper.h"

#include <cmath>
#include <cstdint>

namespace
{
    int microsecondsPerQuarterNote (double beatsPerMinute) noexcept
    {
        return (int) (60000000.0 / beatsPerMinute);
    }
} // namespace

FaderLooper::FaderLooper (juce::AudioProcessorParameter& faderToDrive)
    : fader (faderToDrive)
{
    tempoMap.addEvent (juce::MidiMessage::tempoMetaEvent (microsecondsPerQuarterNote (tempo)));
}

bool FaderLooper::loadRecording (const void* data, size_t numBytes)
{
    // Both are emptied first, so a failed load leaves no events of the former recording behind.
    sequence.clear();
    recording.clear();

    juce::MemoryInputStream stream (data, numBytes, false);

    if (! recording.readFrom (stream, false))
    {
        juce::Logger::writeToLog ("The fader loop is no MIDI file; there is nothing to replay");
        recording.clear();
        return false;
    }

    if (recording.getNumTracks() == 0)
    {
        juce::Logger::writeToLog ("The fader loop has no track; there is nothing to replay");
        return false;
    }

    sequence = *recording.getTrack (0);
    return true;
}

void FaderLooper::processBlock (int numSamples, double sampleRate, juce::AudioPlayHead* playHead) noexcept
{
    // Happens once in the object's life: closing the gate freezes the position, and opening it
    // again goes on from there.
    if (! started && armed)
    {
        position = 0.0;
        offset = 0.0;
        started = true;
    }

    if (! armed)
        return;

    takeHostTempo (playHead);
    tempoMap.getEventPointer (0)->message = juce::MidiMessage::tempoMetaEvent (microsecondsPerQuarterNote (tempo));

    const auto timeFormat = (int) recording.getTimeFormat();
    const auto loopLength = ticksToSeconds (tempoMap, timeFormat, recording.getLastTimestamp());
    const auto blockSeconds = sampleRate > 0.0 ? juce::jmax (0, numSamples) / sampleRate : 0.0;

    // A recording with no length has nothing to wrap by, so its events stay unfired rather than
    // move forward by nothing for ever.
    if (loopLength > 0.0 && std::isfinite (loopLength))
    {
        for (const auto* event : sequence)
        {
            auto time = ticksToSeconds (tempoMap, timeFormat, event->message.getTimeStamp()) + offset;

            if (! std::isfinite (time))
                continue;

            // Forward by whole loops to the first repeat at or after the replay position, in one
            // step however far the position has run ahead.
            if (position > time)
            {
                // With an event at 0.5 s, a 2 s loop and the position at 5 s, ceil (4.5 / 2) is 3
                // loops, which gives 6.5 s.
                time += std::ceil ((position - time) / loopLength) * loopLength;

                // Rounding in the division can land just short of the position; one more loop
                // makes up for it.
                if (position > time)
                    time += loopLength;
            }

            // The block's end is excluded, so an event exactly there is left to the next block.
            if (time < position + blockSeconds && event->message.isController())
                fader.setValueNotifyingHost ((float) event->message.getControllerValue() / 127.0f);
        }
    }

    position += blockSeconds;
}

void FaderLooper::takeHostTempo (juce::AudioPlayHead* playHead) noexcept
{
    if (playHead == nullptr)
        return;

    const auto hostPosition = playHead->getPosition();

    if (! hostPosition.hasValue())
        return;

    const auto bpm = hostPosition->getBpm();

    // A tempo of zero or one that is not a number would give ticks no length or an endless one.
    if (bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
        tempo = juce::jlimit (minimumTempo, maximumTempo, *bpm);
}

double FaderLooper::ticksToSeconds (const juce::MidiMessageSequence& tempoMap, int timeFormat, double ticks) noexcept
{
    // Narrowing to 16 bits restores the sign of an SMPTE format: 0xE728 splits into -25 and 40, so
    // 1000 ticks per second.
    const auto format = (int16_t) timeFormat;

    if (format < 0)
    {
        const auto ticksPerSecond = -(format >> 8) * (format & 0xff);
        return ticksPerSecond != 0 ? ticks / ticksPerSecond : 0.0;
    }

    const auto ticksPerQuarterNote = format & 0x7fff;

    if (ticksPerQuarterNote == 0)
        return 0.0;

    const auto tickLength = 1.0 / ticksPerQuarterNote;
    auto secondsPerTick = 0.5 * tickLength; // 120 bpm until a tempo event says otherwise
    auto corrected = 0.0;
    auto last = 0.0;

    for (const auto* event : tempoMap)
    {
        const auto time = event->message.getTimeStamp();

        if (time >= ticks)
            break;

        corrected += (time - last) * secondsPerTick;
        last = time;

        if (event->message.isTempoMetaEvent())
            secondsPerTick = tickLength * event->message.getTempoSecondsPerQuarterNote();
    }

    return corrected + (ticks - last) * secondsPerTick;
}
