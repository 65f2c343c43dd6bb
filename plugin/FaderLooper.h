#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Replays a recorded fader performance, a Standard MIDI File, onto the "Fader" parameter in time
    with the host tempo, over and over: each controller message sets the fader to its value when
    its time comes. The replay runs only while its gate is open, and the processor never opens it,
    so the plug-in only carries the recording. Distinct from the patch's own looper.
*/
class FaderLooper
{
public:
    /** The tempo used until the host gives one. */
    static constexpr double defaultTempo = 120.0;

    /** Host tempos are held within these, so that a quarter note's length in microseconds always
        fits the three bytes a tempo event has for it.
    */
    static constexpr double minimumTempo = 60000000.0 / 0xffffff;
    static constexpr double maximumTempo = 60000000.0;

    /** The fader must outlive the looper. */
    explicit FaderLooper (juce::AudioProcessorParameter& faderToDrive);

    /** Reads the recording from memory that must stay valid for as long as this call runs; the
        first track becomes the replayed sequence. Returns false, with nothing to replay, for data
        that is no MIDI file or holds no track. Not for the audio thread.
    */
    bool loadRecording (const void* data, size_t numBytes);

    /** One replay step for a host block of numSamples samples, run at its start. While the gate is
        closed it does nothing at all. Audio thread; neither allocates nor waits.
    */
    void processBlock (int numSamples, double sampleRate, juce::AudioPlayHead* playHead) noexcept;

    /** Opens or closes the gate. The processor keeps it closed. Call it only between blocks. */
    void setArmed (bool shouldBeArmed) noexcept     { armed = shouldBeArmed; }
    bool isArmed() const noexcept                   { return armed; }

    const juce::MidiFile& getRecording() const noexcept             { return recording; }
    const juce::MidiMessageSequence& getSequence() const noexcept   { return sequence; }

    /** The tempo in beats per minute that ticks are turned into seconds with. */
    double getTempo() const noexcept        { return tempo; }

    /** The replay time in seconds; it grows with every block of an open gate and is never wrapped. */
    double getPosition() const noexcept     { return position; }

    /** The Standard MIDI File conversion of a time in ticks to seconds, under the tempo events of
        tempoMap and the file's time format (ticks per quarter note, or SMPTE frames and ticks per
        frame when negative). A time format that gives ticks no length gives 0 seconds.
    */
    static double ticksToSeconds (const juce::MidiMessageSequence& tempoMap, int timeFormat, double ticks) noexcept;

private:
    void takeHostTempo (juce::AudioPlayHead* playHead) noexcept;

    juce::AudioProcessorParameter& fader;

    juce::MidiMessageSequence sequence;
    juce::MidiFile recording;

    // Holds one tempo event at tick 0, rewritten in place, so that a block never allocates.
    juce::MidiMessageSequence tempoMap;

    double tempo = defaultTempo;
    double position = 0.0;
    double offset = -1.0;
    bool armed = false;
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FaderLooper)
};
