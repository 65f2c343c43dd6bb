#pragma once

#include "MidiCcMapping.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

/**
    Turns MIDI control changes into parameter changes on the audio thread and runs MIDI learn.
    Every change that concerns a parameter is announced by broadcasting the parameter's
    identifier, always from a thread other than the audio thread.
*/
class MidiCcMapper  : public juce::ActionBroadcaster,
                      private juce::Timer
{
public:
    /** Finds a parameter by its identifier, or returns nullptr. The audio thread calls it for
        every mapped CC message, so it must neither lock nor allocate. A restore calls it with the
        text a host state holds, before that text is ever made into an identifier.
    */
    using ParameterLookup = std::function<juce::AudioProcessorParameter* (juce::StringRef parameterIdentifier)>;

    /** CC messages that arrive while another thread holds the mappings wait for the next chunk
        in a buffer of this many; when it is full the oldest give way to the newest, since a
        controller's latest position matters most.
    */
    static constexpr int pendingCapacity = 256;

    /** A restore keeps at most this many mappings; each one costs the audio thread a pass over
        the list for every controller message, so a hostile state could otherwise stall it.
    */
    static constexpr int maxRestoredMappings = 512;

    /** How often the message thread looks for a learn that the audio thread completed. */
    static constexpr int learnPollIntervalMs = 30;

    explicit MidiCcMapper (ParameterLookup lookup);

    /** Ends a pending learn, which removes and announces its placeholders. */
    ~MidiCcMapper() override;

    /** Applies the chunk's control changes; audio thread only. It never waits: when the mappings
        are busy, the chunk's control changes are applied, in order, by the next chunk that gets
        them. The buffer itself is left unchanged.
    */
    void process (const juce::MidiBuffer& midi) noexcept;

    /** Appends a copy, announces its parameter and returns its index. */
    int addMapping (const MidiCcMapping& mapping);

    /** Appends a placeholder for the parameter and makes it the mapping that the next control
        change teaches its CC number.
    */
    void beginLearn (const juce::Identifier& parameterIdentifier);

    /** Makes the first mapping of that parameter and CC number the learning one; false when
        there is none.
    */
    bool beginLearn (const juce::Identifier& parameterIdentifier, int ccNumber);

    /** Ends a pending learn: every placeholder is announced and removed. */
    void endLearn();

    /** Replaces the first mapping of that parameter and CC number, announcing the old and the
        new parameter; false when there is none.
    */
    bool updateMapping (const juce::Identifier& parameterIdentifier, int ccNumber, const MidiCcMapping& replacement);

    /** Removes the first mapping of that parameter and CC number; removing the learning one ends
        the learn. False when there is none.
    */
    bool removeMapping (const juce::Identifier& parameterIdentifier, int ccNumber);

    juce::Array<MidiCcMapping> getMappings() const;

    /** The index in getMappings of the learning mapping, or -1. */
    int getLearnIndex() const;

    /** The parameter of the learning mapping, or a null identifier when no learn is pending. */
    juce::Identifier getLearningParameter() const;

    /** True once after each MIDI learn completes. */
    bool takeMappingsChanged() noexcept;

    /** The number, followed by " - " and the controller's name when it has one. */
    static juce::String getCcName (int ccNumber);

    /** The mappings as a "MIDI_CC_MAPPINGS" tree, for the host state. */
    juce::ValueTree toValueTree() const;

    /** Replaces the mappings with those of the root's "MIDI_CC_MAPPINGS" child, leaving them as
        they are when there is none. Children other than "MIDI_CC_MAPPING", and mappings that
        name no known parameter, a CC number outside -1..127, or a min or max that is not a
        number in 0..1 are dropped and logged; beyond maxRestoredMappings usable ones, the rest
        are refused with one log line. The list is ordered by CC number; mappings with equal
        numbers keep their order. Any thread but the audio thread.
    */
    void fromValueTree (const juce::ValueTree& root);

private:
    struct ControlChange
    {
        int ccNumber;
        int value;
    };

    /** Holds off control changes in arrival order until the mappings are free again. */
    class PendingControlChanges
    {
    public:
        void add (ControlChange change) noexcept;
        void clear() noexcept;

        template <typename Function>
        void forEach (Function&& function) const
        {
            for (int i = 0; i < numChanges; ++i)
                function (changes[(size_t) ((firstIndex + i) % pendingCapacity)]);
        }

    private:
        std::array<ControlChange, pendingCapacity> changes {};
        int firstIndex = 0;
        int numChanges = 0;
    };

    static bool readControlChange (const juce::MidiMessageMetadata& message, ControlChange& result) noexcept;

    // These expect the mutex to be held.
    void handleControlChange (ControlChange change) noexcept;
    void applyToParameter (const MidiCcMapping& mapping, int value) const noexcept;
    bool hasMapping (const juce::Identifier& parameterIdentifier, int ccNumber) const noexcept;
    int findMapping (const juce::Identifier& parameterIdentifier, int ccNumber) const noexcept;
    void endLearnLocked();
    void announceCompletedLearn();

    void timerCallback() override;

    const ParameterLookup findParameter;

    mutable std::mutex mutex;
    std::vector<MidiCcMapping> mappings;
    int learnIndex = -1;

    // Written by the audio thread under the mutex when a learn completes; the message thread
    // announces it.
    juce::Identifier learnedParameter;
    std::atomic<bool> learnAnnouncementDue { false };
    std::atomic<bool> mappingsChanged { false };

    // Touched only by the audio thread.
    PendingControlChanges pending;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCcMapper)
};
