/*
 * Feeds JSON texts to parseReleaseNotes and checks the optional list it returns. Two kinds of
 * failure are kept apart: a text that is no acceptable JSON array gives no list at all, while an
 * unusable element inside a good array is merely left out. The table-driven suite compares
 * versions only; the single tests after it look at refusal of extreme input and at the lists and
 * addresses inside the entries. Small helpers turn JUCE containers into vectors of std::string, so
 * that one EXPECT_EQ checks content, order and length together.
 */
#include "ReleaseNotesEntry.h"

#include <gtest/gtest.h>

namespace
{
    std::vector<std::string> versionsOf (const juce::Array<ReleaseNotesEntry>& releases)
    {
        std::vector<std::string> versions;

        for (const auto& entry : releases)
            versions.push_back (entry.version.toString().toStdString());

        return versions;
    }

    std::vector<std::string> linesOf (const juce::StringArray& lines)
    {
        std::vector<std::string> result;

        for (const auto& line : lines)
            result.push_back (line.toStdString());

        return result;
    }

    // One text and the versions expected from it. When isList is false the versions are not
    // compared, so those rows leave them empty.
    struct NotesCase
    {
        const char* name;
        const char* json;
        std::vector<std::string> versionsNewestFirst;
        bool isList = true;
    };

    // gtest finds this by argument-dependent lookup and prints the case name in failure messages
    // instead of the raw bytes of the struct.
    std::ostream& operator<< (std::ostream& out, const NotesCase& c)
    {
        return out << c.name;
    }

    class ReleaseNotesParse  : public testing::TestWithParam<NotesCase> {};

    TEST_P (ReleaseNotesParse, keepsUsableReleasesNewestFirst)
    {
        const auto releases = parseReleaseNotes (GetParam().json);

        // Fatal on a mismatch, so that a wrongly refused text is reported once here.
        ASSERT_EQ (releases.has_value(), GetParam().isList);

        if (releases.has_value())
        {
            EXPECT_EQ (versionsOf (*releases), GetParam().versionsNewestFirst);
        }
    }

    INSTANTIATE_TEST_SUITE_P (Texts, ReleaseNotesParse, testing::Values (
        NotesCase { "empty text",           "",                                   {}, false },
        NotesCase { "not json",             "<html><body>Not Found</body></html>", {}, false },
        NotesCase { "top level object",     R"({"version": "1.3.0"})",            {}, false },
        NotesCase { "top level number",     "42",                                 {}, false },
        NotesCase { "empty array",          "[]",                                 {} },
        NotesCase { "file order is not release order",
                    R"(  [{"version": "1.2.1"}, {"version": "1.3.0"}, {"version": "1.2.5"}]  )" "\n",
                    { "1.3.0", "1.2.5", "1.2.1" } },
        NotesCase { "numeric parts, not text",
                    R"([{"version": "1.9.2"}, {"version": "1.10.0"}])",
                    { "1.10.0", "1.9.2" } },
        NotesCase { "elements that are not objects",
                    R"([1, "1.3.0", null, ["1.3.0"], {"version": "1.2.1"}])",
                    { "1.2.1" } },
        NotesCase { "missing or unusable versions",
                    R"([{"fixes": ["x"]}, {"version": "1.3", "new-features": ["y"], "url_mac": "https://a/b"},
                        {"version": "1.3.0.1"}, {"version": 1.3}, {"Version": "1.4.0"}, {"version": "1.2.7"}])",
                    { "1.2.7" } },
        NotesCase { "version 0.0.0 is skipped",
                    R"([{"version": "0.0.0"}, {"version": "a.b.c"}, {"version": "0.0.1"}])",
                    { "0.0.1" } },
        NotesCase { "duplicates both stay",
                    R"([{"version": "1.3.0"}, {"version": "1.2.0"}, {"version": "1.3.0"}])",
                    { "1.3.0", "1.3.0", "1.2.0" } },
        NotesCase { "nested as deep as allowed",
                    R"([{"version": "1.3.0", "notes": [[[[[[[[[[[[[["deep"]]]]]]]]]]]]]]}])",
                    { "1.3.0" } },
        NotesCase { "nested deeper than allowed",
                    R"([{"version": "1.3.0", "notes": [[[[[[[[[[[[[[["deep"]]]]]]]]]]]]]]]}])",
                    {}, false },
        NotesCase { "cut short", R"([{"version": "1.3.0"}, {"version": "1.)", {}, false }));

    // The second text alternates objects and arrays, 50000 repeats of two levels each, so a depth
    // limit that counted only arrays or only objects would still be put to the test. A parser that
    // recursed once per level could run out of stack here and take the whole test program down.
    TEST (ReleaseNotesParse, aHundredThousandOpenBracketsAreRefusedWithoutRecursing)
    {
        EXPECT_FALSE (parseReleaseNotes (juce::String::repeatedString ("[", 100000)).has_value());
        EXPECT_FALSE (parseReleaseNotes ("[" + juce::String::repeatedString ("{\"a\":[", 50000) + "]").has_value());
    }

    TEST (ReleaseNotesParse, textThatIsNotUtf8IsNoList)
    {
        // The byte 0xFF occurs nowhere in valid UTF-8. Apart from it the text is a well-formed
        // list, so the refusal can only come from that byte.
        const char bytes[] = "[{\"version\": \"1.3.0\", \"notes\": [\"\xFF\"]}]";
        // sizeof counts the terminating zero, which is not part of the text, hence the - 1.
        EXPECT_FALSE (parseReleaseNotes (juce::String::fromUTF8 (bytes, (int) sizeof (bytes) - 1)).has_value());
    }

    // The exponent 4294967297 in the last check is 2^32 + 1. Kept in 32 bits it would wrap to 1,
    // and 1e1 is 10.
    TEST (ReleaseNotesEntries, numbersBeyondTheirTypesDoNotWrapRound)
    {
        // The first number has 20 digits and exceeds the 64-bit maximum of 9223372036854775807, so
        // it is kept as a floating-point value. The second is the 64-bit minimum and must survive
        // digit for digit. Falling back to an empty array turns a refused text into a failed
        // assertion below instead of a read from an empty optional.
        const auto releases = parseReleaseNotes (R"([{"version": "1.3.0", "notes": [99999999999999999999, -9223372036854775808]}])").value_or (juce::Array<ReleaseNotesEntry>());

        ASSERT_EQ (versionsOf (releases), (std::vector<std::string> { "1.3.0" }));
        EXPECT_EQ (linesOf (releases[0].notes), (std::vector<std::string> { "1.0e20", "-9223372036854775808" }));

        // A number no double can hold makes the text no JSON at all, rather than reading as 10.
        EXPECT_FALSE (parseReleaseNotes (R"([{"version": "1.3.0", "notes": [1e4294967297]}])").has_value());
    }

    // Numbers become text and the empty string keeps its place, so positions match the JSON. A
    // string or an object where a list belongs gives an empty list without costing the release its
    // entry.
    TEST (ReleaseNotesEntries, listsTakeTheTextOfEveryElement)
    {
        const auto releases = parseReleaseNotes (R"([{
            "version": "1.3.0",
            "new-features": ["a", 2, "", 2.5],
            "fixes": "not a list",
            "notes": {"0": "not a list either"},
            "url_mac": "https://downloads.example/kestrivel-1.3.0.pkg"
        }])").value_or (juce::Array<ReleaseNotesEntry>());

        ASSERT_EQ (releases.size(), 1);
        const auto& entry = releases.getReference (0);

        EXPECT_EQ (linesOf (entry.newFeatures), (std::vector<std::string> { "a", "2", "", "2.5" }));
        EXPECT_TRUE (entry.fixes.isEmpty());
        EXPECT_TRUE (entry.notes.isEmpty());
        EXPECT_EQ (entry.urlMac.toString (true), "https://downloads.example/kestrivel-1.3.0.pkg");
        EXPECT_TRUE (entry.urlWin.isEmpty());
    }

    // The input runs oldest first, so sorting has to move the entries. Each release has a field
    // the other lacks, which would expose lists or addresses left behind at the old position.
    TEST (ReleaseNotesEntries, eachReleaseKeepsItsOwnListsWhenSorted)
    {
        const auto releases = parseReleaseNotes (R"([
            {"version": "1.2.1", "fixes": ["old fix"], "url_win": "https://downloads.example/1.2.1.exe"},
            {"version": "1.3.0", "fixes": ["new fix"], "notes": ["note"]}
        ])").value_or (juce::Array<ReleaseNotesEntry>());

        ASSERT_EQ (versionsOf (releases), (std::vector<std::string> { "1.3.0", "1.2.1" }));
        EXPECT_EQ (linesOf (releases[0].fixes), (std::vector<std::string> { "new fix" }));
        EXPECT_EQ (linesOf (releases[0].notes), (std::vector<std::string> { "note" }));
        EXPECT_TRUE (releases[0].urlWin.isEmpty());
        EXPECT_EQ (linesOf (releases[1].fixes), (std::vector<std::string> { "old fix" }));
        EXPECT_EQ (releases[1].urlWin.toString (true), "https://downloads.example/1.2.1.exe");
    }

    TEST (ReleaseNotesEntries, addressesAreKeptExactlyAsWritten)
    {
        // What is checked before a download is opened must be what the notes say, escapes and all.
        const char* const address = "https://downloads.example/get?file=kestrivel%201.3.0&os=$(mac)#top";
        // The address is spliced into the JSON unescaped, which works because it holds no quote or
        // backslash.
        const auto releases = parseReleaseNotes (juce::String (R"([{"version": "1.3.0", "url_mac": ")") + address
                                                 + R"(", "url_win": ")" + address + R"("}])")
                                  .value_or (juce::Array<ReleaseNotesEntry>());

        ASSERT_EQ (releases.size(), 1);
        // Passing true asks for the query part as well; without it the comparison could not cover
        // everything after the question mark.
        EXPECT_EQ (releases[0].urlMac.toString (true), address);
        EXPECT_EQ (releases[0].urlWin.toString (true), address);
    }
}
