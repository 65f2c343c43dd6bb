/*
 * Tests how a text of MIDI notes is parsed into a table with a fixed number of slots. Each case
 * gives a text, the complete table expected from it and the number of problems reported. Expected
 * tables are built by defaultsStartingWith, so a case needs to name just its leading slots.
 */
#include "SettingsStore.h"
#include "TestCaseName.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // The 28 slot defaults with the given leading entries in their places.
    std::vector<float> defaultsStartingWith (const std::vector<float>& leading)
    {
        std::vector<float> notes;

        // A slot without a leading value holds its own number: { 60, 61 } gives 60, 61, 2, 3 and
        // so on up to 27. Leading values beyond the table size are dropped.
        for (int slot = 0; slot < SettingsStore::MidiNoteTable::size; ++slot)
            notes.push_back (slot < (int) leading.size() ? leading[(size_t) slot] : (float) slot);

        return notes;
    }

    struct NoteCase
    {
        const char* name;
        juce::String text;
        std::vector<float> expected;
        int expectedProblems;

        // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of
        // its raw bytes.
        friend void PrintTo (const NoteCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class MidiNoteTableTest  : public testing::TestWithParam<NoteCase> {};

    TEST_P (MidiNoteTableTest, KeepsAllSlotsAndMendsBadEntries)
    {
        const auto& testCase = GetParam();
        const auto table = SettingsStore::parseMidiNotes (testCase.text);

        EXPECT_EQ (std::vector<float> (table.notes.begin(), table.notes.end()), testCase.expected);
        EXPECT_EQ (table.problems.size(), testCase.expectedProblems) << table.problems.joinIntoString ("\n");
    }

    juce::String joined (const std::vector<float>& notes)
    {
        juce::StringArray texts;

        for (auto note : notes)
            texts.add (juce::String (note));

        return texts.joinIntoString (" ");
    }

    const auto fullTable = defaultsStartingWith ({ 36, 38, 42, 46, 49, 51, 40, 37 });

    // Each bad entry counts as one problem, and a text with too few entries adds one more: four
    // out-of-range values make 4 + 1 = 5. Surplus entries count once together, so " 99 98" adds 1.
    // A bad word still uses up its slot, which is why 64 in "60 foo 64" lands in slot 2.
    INSTANTIATE_TEST_SUITE_P (SettingsStore, MidiNoteTableTest, testing::Values (
        NoteCase { "default text", SettingsStore::getDefaultMidiNotes(), defaultsStartingWith ({}), 0 },
        NoteCase { "full table", joined (fullTable), fullTable, 0 },
        NoteCase { "any white space separates", "60\t61\r\n62  63", defaultsStartingWith ({ 60, 61, 62, 63 }), 1 },
        NoteCase { "a word keeps the default of its slot", "60 62 foo", defaultsStartingWith ({ 60, 62, 2 }), 2 },
        NoteCase { "a word does not shift later entries", "60 foo 64", defaultsStartingWith ({ 60, 1, 64 }), 2 },
        NoteCase { "a number with trailing letters is no number", "60x 61", defaultsStartingWith ({ 0, 61 }), 2 },
        NoteCase { "values outside 0..127 are clamped", "-5 128 1e9 127.5", defaultsStartingWith ({ 0, 127, 127, 127 }), 5 },
        NoteCase { "quoted numbers count", "\"60\" 61", defaultsStartingWith ({ 60, 61 }), 1 },
        NoteCase { "empty text keeps the defaults", "", defaultsStartingWith ({}), 1 },
        NoteCase { "extra entries are ignored", joined (fullTable) + " 99 98", fullTable, 1 }),
    NamedAfterDescription());
} // namespace
