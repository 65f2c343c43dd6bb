#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

/**
    The settings that every plug-in instance in the process shares, reached through
    juce::SharedResourcePointer<SettingsStore>: the first holder loads settings.xml from the user
    data folder, the last one writes it back. Holders use the tree on the message thread.
*/
class SettingsStore
{
public:
    /** The MIDI note of each of the patch's 28 sample slots, read from the "midiNotes" setting. */
    struct MidiNoteTable
    {
        static constexpr int size = 28;

        std::array<float, size> notes {};

        /** One readable line for each entry that had to be mended. */
        juce::StringArray problems;
    };

    static constexpr const char* fileName = "settings.xml";

    /** Where a damaged settings file is kept before the store's write replaces it. */
    static constexpr const char* unreadableFileName = "settings-unreadable.xml";

    SettingsStore();

    /** Writes the tree back to settings.xml; a failure is logged. */
    ~SettingsStore();

    static juce::File getSettingsFile();

    /** What "midiNotes" is set to when settings.xml has no such key: the 28 numbers 0 to 27,
        one space apart.
    */
    static juce::String getDefaultMidiNotes();

    /** Renders the tree as XML and replaces the file with it through a temporary file beside
        it, so a failed write leaves the old file whole.
    */
    static juce::Result write (const juce::ValueTree& settings, const juce::File& file);

    /** Reads a "midiNotes" text: numbers separated by white space, one per sample slot in
        slot order. An entry that is no number keeps its slot's default (the slot index), one
        outside 0..127 is clamped, missing entries keep their defaults and extra ones are
        ignored, so the table always has all 28 entries.
    */
    static MidiNoteTable parseMidiNotes (const juce::String& text);

    /** The settings, a tree of type "SETTINGS" whose properties are the keys. */
    juce::ValueTree tree;

private:
    /** The file's tree, or an invalid one when it has none. A file with an error is logged and
        copied aside, since the store's write would replace it.
    */
    static juce::ValueTree load (const juce::File& file);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsStore)
};
