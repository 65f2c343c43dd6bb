#include "SettingsStore.h"

#include "DataFolders.h"
#include "Identifiers.h"
#include "NumberText.h"

namespace
{
    // Every store that finds no usable file takes over this one tree, so a store created later
    // in the same process starts from what an earlier one left in it.
    juce::ValueTree getFallbackTree()
    {
        static juce::ValueTree fallback (Ids::SETTINGS);
        return fallback;
    }
} // namespace

SettingsStore::SettingsStore()
    : tree (load (getSettingsFile()))
{
    if (! tree.isValid())
        tree = getFallbackTree();

    if (! tree.hasProperty (Ids::midiNotes))
        tree.setProperty (Ids::midiNotes, getDefaultMidiNotes(), nullptr);
}

SettingsStore::~SettingsStore()
{
    const auto result = write (tree, getSettingsFile());

    if (result.failed())
        juce::Logger::writeToLog (result.getErrorMessage());
}

juce::File SettingsStore::getSettingsFile()
{
    return getUserDataFolder().getChildFile (fileName);
}

juce::String SettingsStore::getDefaultMidiNotes()
{
    juce::StringArray numbers;

    for (int slot = 0; slot < MidiNoteTable::size; ++slot)
        numbers.add (juce::String (slot));

    return numbers.joinIntoString (" ");
}

juce::ValueTree SettingsStore::load (const juce::File& file)
{
    if (! file.exists())
        return {};

    if (file.isDirectory())
    {
        juce::Logger::writeToLog (file.getFullPathName() + " is a folder; the default settings are used");
        return {};
    }

    juce::XmlDocument document (file.loadFileAsString());
    const auto xml = document.getDocumentElement();
    const auto loaded = xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    const auto parseError = document.getLastParseError();

    if (loaded.isValid() && parseError.isEmpty())
        return loaded;

    // The store's write at the end replaces the file, so whatever the user had in it is kept
    // aside first.
    const auto keptCopy = file.getSiblingFile (unreadableFileName);
    const auto problem = file.getFullPathName() + " has an error (" + (parseError.isNotEmpty() ? parseError : "no settings element")
                         + (loaded.isValid() ? "); the settings that could be read are used" : "); the default settings are used");

    if (file.copyFileTo (keptCopy))
        juce::Logger::writeToLog (problem + ", and the file is kept as " + keptCopy.getFullPathName());
    else
        juce::Logger::writeToLog (problem + ", and the file could not be kept as " + keptCopy.getFullPathName());

    return loaded;
}

juce::Result SettingsStore::write (const juce::ValueTree& settings, const juce::File& file)
{
    const auto result = replaceFileWithText (file, settings.toXmlString());

    if (result.failed())
        return juce::Result::fail (result.getErrorMessage() + "; the settings changed since the plug-in started are lost");

    return result;
}

SettingsStore::MidiNoteTable SettingsStore::parseMidiNotes (const juce::String& text)
{
    MidiNoteTable table;

    for (int slot = 0; slot < MidiNoteTable::size; ++slot)
        table.notes[(size_t) slot] = (float) slot;

    auto tokens = juce::StringArray::fromTokens (text, " \n\r\t", "\"");
    tokens.removeEmptyStrings();

    for (int slot = 0; slot < juce::jmin (tokens.size(), MidiNoteTable::size); ++slot)
    {
        const auto token = tokens[slot].unquoted();
        const auto entry = "midiNotes entry " + juce::String (slot + 1) + " (\"" + token + "\")";

        const auto number = NumberText::toDouble (token);

        if (! number.has_value())
        {
            table.problems.add (entry + " is not a number; its slot keeps the note " + juce::String (slot));
            continue;
        }

        const auto note = *number;
        const auto clamped = juce::jlimit (0.0, 127.0, note);

        if (clamped != note)
            table.problems.add (entry + " lies outside 0..127; it is taken as " + juce::String (clamped));

        table.notes[(size_t) slot] = (float) clamped;
    }

    if (tokens.size() < MidiNoteTable::size)
        table.problems.add ("midiNotes has " + juce::String (tokens.size()) + " of " + juce::String (MidiNoteTable::size)
                            + " entries; the remaining slots keep their default notes");
    else if (tokens.size() > MidiNoteTable::size)
        table.problems.add ("midiNotes has " + juce::String (tokens.size()) + " entries; only the first "
                            + juce::String (MidiNoteTable::size) + " are used");

    return table;
}
