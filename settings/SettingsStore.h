#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

/**
    The settings that every plug-in instance in the process shares, reached through
    juce::SharedResourcePointer<SettingsStore>: the first holder loads settings.xml from the user
    data folder, the last one writes it back when anything changed. Holders use the tree on the
    message thread.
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

    /** Where a damaged settings file is moved before the store's write replaces it; a later one
        goes beside it under a name of its own ("settings-unreadable2.xml", ...), so none is lost.
    */
    static constexpr const char* unreadableFileName = "settings-unreadable.xml";

    /** Reads settings.xml once. Of its keys, those that are booleans ("theme", "checkForUpdates")
        and numbers ("windowWidth", "windowHeight") are held as such; a value that reads as
        neither is logged and left out, so that its default applies. A file that is no settings
        file (not a regular file, too large, not UTF-8, not XML, or with a root other than
        "SETTINGS") is logged and moved aside, and the defaults are used.
    */
    SettingsStore();

    /** Writes the tree back to settings.xml when it changed during the store's life or when
        the file was missing or damaged; a failure is logged. Otherwise the file is not touched.
    */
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
    /** The file's tree, or an invalid one when it has none. A damaged file is logged and moved
        aside, since the store's write will replace it.
    */
    static juce::ValueTree load (const juce::File& file);

    /** Holds the known keys' values as booleans and numbers; what does not read so is left out. */
    static void readValueTypes (juce::ValueTree& settings, const juce::File& file);

    /** The tree as it was right after loading; the store writes only when it differs. */
    juce::ValueTree loaded;
    bool fileNeedsWriting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsStore)
};
