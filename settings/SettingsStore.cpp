/*
 * Loads the settings into a tree when a store is created and writes them back when it is
 * destroyed, if they changed. The constructor reads the file, or takes the shared fallback tree
 * when there is no usable one, and then keeps a copy for the destructor to compare with. Values
 * are given their types while loading, and refused ones are logged and removed. The midiNotes text
 * stays text in the tree; parseMidiNotes turns it into a table with a list of problems.
 */
#include "SettingsStore.h"

#include "DataFolders.h"
#include "Identifiers.h"
#include "KnownXml.h"
#include "NumberText.h"
#include "UntrustedXml.h"

#include <cstdio>
#include <limits>

namespace
{
    // Every store that finds no usable file takes over this one tree, so a store created later
    // in the same process starts from what an earlier one left in it.
    juce::ValueTree getFallbackTree()
    {
        static juce::ValueTree fallback (Ids::SETTINGS);
        // A juce::ValueTree is a handle to shared data, so this hands out the same tree and not a
        // copy.
        return fallback;
    }
} // namespace

SettingsStore::SettingsStore()
    : tree (load (getSettingsFile()))
{
    if (! tree.isValid())
    {
        tree = getFallbackTree();
        // Forces the write at the end even if nothing changes, so that a usable file exists next
        // time.
        fileNeedsWriting = true;
    }

    if (! tree.hasProperty (Ids::midiNotes))
        tree.setProperty (Ids::midiNotes, getDefaultMidiNotes(), nullptr);

    // Taken after the default notes are filled in and refused values removed, so neither of these
    // alone makes the destructor rewrite the file.
    loaded = tree.createCopy();
}

SettingsStore::~SettingsStore()
{
    // Contents are compared, so a setting changed and then set back causes no write.
    if (! fileNeedsWriting && tree.isEquivalentTo (loaded))
        return;

    const auto result = write (tree, getSettingsFile());

    // A destructor has no caller to report to, so the log is the only place for the failure.
    if (result.failed())
        juce::Logger::writeToLog (result.getErrorMessage());
}

juce::File SettingsStore::getSettingsFile()
{
    return getUserDataFolder().getChildFile (fileName);
}

// Gives "0 1 2 ...", one number per slot, which parseMidiNotes reads back as the same notes it
// uses for slots without a valid entry.
juce::String SettingsStore::getDefaultMidiNotes()
{
    juce::StringArray numbers;

    for (int slot = 0; slot < MidiNoteTable::size; ++slot)
        numbers.add (juce::String (slot));

    return numbers.joinIntoString (" ");
}

// Returns an invalid tree whenever the defaults must be used, which the constructor tests with
// isValid(). Names left out by the schema don't make the file unusable; they are only logged.
juce::ValueTree SettingsStore::load (const juce::File& file)
{
    // A link that leads nowhere is damaged rather than missing: it is moved aside like one.
    if (! file.exists() && ! file.isSymbolicLink())
        return {};

    if (file.isDirectory())
    {
        juce::Logger::writeToLog (file.getFullPathName() + " is a folder; the default settings are used");
        return {};
    }

    auto read = readUntrustedXmlFile (file, KnownXml::settings());

    if (read.wasOk())
    {
        if (const auto leftOut = read.describeLeftOut(); leftOut.isNotEmpty())
            juce::Logger::writeToLog ("Settings: " + file.getFullPathName() + ": " + leftOut);

        readValueTypes (read.tree, file);
        return read.tree;
    }

    // The store's write at the end replaces the file, so whatever the user had in it is kept
    // aside first; moved, not copied, since reading it is what could not be done.
    const auto keptCopy = file.getSiblingFile (unreadableFileName).getNonexistentSibling (false);
    const auto problem = file.getFullPathName() + " is damaged (" + read.error + "); the default settings are used";

    // A plain rename, which also takes a link that leads nowhere along, as it is.
    if (std::rename (file.getFullPathName().toRawUTF8(), keptCopy.getFullPathName().toRawUTF8()) == 0)
        juce::Logger::writeToLog (problem + ", and the file is kept as " + keptCopy.getFullPathName());
    else
        juce::Logger::writeToLog (problem + ", and the file could not be moved to " + keptCopy.getFullPathName());

    return {};
}

// Turns the text of the listed keys into bool or int values. Afterwards each of them is either
// absent or of the right type, so a bad value costs only its own key and not the whole file.
void SettingsStore::readValueTypes (juce::ValueTree& settings, const juce::File& file)
{
    const auto leaveOut = [&] (const juce::Identifier& key, const char* expected)
    {
        // The message quotes the value, at most 40 characters of it, so it must be written before
        // the property is removed.
        juce::Logger::writeToLog ("Settings: " + file.getFullPathName() + ": " + key.toString() + " \""
                                  + settings[key].toString().substring (0, 40) + "\" is not " + expected + "; its default is used");
        settings.removeProperty (key, nullptr);
    };

    for (const auto& key : { Ids::theme, Ids::checkForUpdates })
    {
        if (! settings.hasProperty (key))
            continue;

        if (const auto value = NumberText::varToBool (settings[key]))
            settings.setProperty (key, *value, nullptr);
        else
            leaveOut (key, "a truth value");
    }

    for (const auto& key : { Ids::windowWidth, Ids::windowHeight })
    {
        if (! settings.hasProperty (key))
            continue;

        if (const auto value = NumberText::toInteger (settings[key].toString().trim(), 0, std::numeric_limits<int>::max()))
            settings.setProperty (key, *value, nullptr);
        else
            leaveOut (key, "a size in pixels");
    }
}

juce::Result SettingsStore::write (const juce::ValueTree& settings, const juce::File& file)
{
    const auto result = replaceFileWithText (file, settings.toXmlString());

    if (result.failed())
        return juce::Result::fail (result.getErrorMessage() + "; the settings changed since the plug-in started are lost");

    return result;
}

// Always returns a full table: every slot starts with its own number as its note, and valid
// entries then replace these. For "60 x 200", slot 0 becomes 60, slot 1 keeps 1 and slot 2 becomes
// 127, with a problem noted for the last two and one for the short list.
SettingsStore::MidiNoteTable SettingsStore::parseMidiNotes (const juce::String& text)
{
    MidiNoteTable table;

    for (int slot = 0; slot < MidiNoteTable::size; ++slot)
        table.notes[(size_t) slot] = (float) slot;

    // Spaces inside double quotes don't split an entry, and the quotes stay on until unquoted()
    // below. Empty tokens from repeated spaces must go, or they would push later notes into the
    // wrong slots.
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
            // Skips only this slot; the entries after it keep their positions.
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
