/*
 * Checks the reader that turns raw bytes into a ValueTree by a schema, which names the elements,
 * their attributes and the children they may hold. What the schema does not know is left out and
 * counted; malformed, oversized or too deeply nested input is refused with a reason. Small helpers
 * feed bytes in and turn the tree back into one line of text, so that a case is just input and
 * expected output. The last part runs the same reader with the product's own schemas.
 */
#include "Identifiers.h"
#include "KnownXml.h"
#include "TestCaseName.h"
#include "UntrustedXml.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    /** A small schema of its own: <A x y><B z/><C><B z/></C></A>. */
    const XmlSchema& testSchema()
    {
        // Built once and kept, so that each call returns the same object and its names can be
        // compared by address. A row gives an element, its attributes and its allowed children,
        // with the root first. C may hold another C, which allows nesting to any depth the reader
        // accepts. The cap is 1048576 bytes.
        static const XmlSchema schema (1024 * 1024, {
            { "A", { "x", "y" }, { "B", "C" } },
            { "B", { "z" }, {} },
            { "C", {}, { "B", "C" } },
        });

        return schema;
    }

    XmlReadResult read (const std::string& bytes, const XmlSchema& schema = testSchema())
    {
        // The length goes along with the pointer, so a zero byte inside the text is read as data
        // and does not end it.
        return readUntrustedXml (bytes.data(), bytes.size(), schema);
    }

    juce::String describe (const juce::ValueTree& tree)
    {
        // One line without a header, so comparing two texts compares names, values and order at
        // once.
        return tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    // The outer element counts as one level, so both loops start at 1 and add depth - 1 inner
    // ones. nested (3) gives <A><C><C></C></C></A>.
    std::string nested (int depth, const std::string& outer = "A", const std::string& inner = "C")
    {
        std::string text = "<" + outer + ">";

        for (int i = 1; i < depth; ++i)
            text += "<" + inner + ">";

        for (int i = 1; i < depth; ++i)
            text += "</" + inner + ">";

        return text + "</" + outer + ">";
    }

    struct ReadCase
    {
        std::string name;
        // A std::string and not a plain literal pointer, because one case contains a zero byte.
        std::string bytes;
        const char* tree;       // the tree read, as single-line XML; nullptr when it is refused
        const char* mentions;   // what the error or the left-out line says

        friend void PrintTo (const ReadCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class UntrustedXmlTest  : public testing::TestWithParam<ReadCase> {};

    TEST_P (UntrustedXmlTest, KeepsWhatTheSchemaKnowsAndRefusesWhatIsNoSuchText)
    {
        const auto& testCase = GetParam();
        // Names the case being read, should the reader not come to an end.
        const Watchdog watchdog ("reading " + testCase.name);
        const auto result = read (testCase.bytes);

        if (testCase.tree == nullptr)
        {
            EXPECT_FALSE (result.wasOk()) << describe (result.tree);
            // The tree decides which text is searched: the error for a refused input, the left-out
            // line for an accepted one.
            EXPECT_TRUE (result.error.contains (testCase.mentions)) << result.error;
        }
        else
        {
            ASSERT_TRUE (result.wasOk()) << result.error;
            EXPECT_EQ (describe (result.tree), juce::String (testCase.tree));
            EXPECT_TRUE (result.describeLeftOut().contains (testCase.mentions)) << result.describeLeftOut();
        }
    }

    // Unknown elements count towards the depth too, so 40000 nested D are refused although none
    // would be kept. A known name helps only in its own place: z on A and x on B are two unknown
    // attributes. The bytes C3 A9 are one character, 3 * 64 + 41 = 233, even when the declaration
    // names ISO-8859-1. The length 5 in the zero byte case takes in the zero after the four
    // characters of <A/>. The last value fills the cap by itself, and the tags around it exceed
    // it.
    INSTANTIATE_TEST_SUITE_P (UntrustedXml, UntrustedXmlTest, testing::Values (
        ReadCase { "known elements and attributes in order", R"(<A y="2" x="1"><B z="3"/><C><B z="4"/></C></A>)",
                   R"(<A y="2" x="1"><B z="3"/><C><B z="4"/></C></A>)", "" },
        ReadCase { "declaration and line ends", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<A x=\"1\"/>\r\n", R"(<A x="1"/>)", "" },
        ReadCase { "byte order mark", "\xEF\xBB\xBF<A x=\"1\"/>", R"(<A x="1"/>)", "" },
        ReadCase { "references in values", R"(<A x="&lt;&amp;&#x41;&#66;"/>)", R"(<A x="&lt;&amp;AB"/>)", "" },
        ReadCase { "unknown attribute left out", R"(<A x="1" w="9"/>)", R"(<A x="1"/>)", "left out 0 unknown elements and 1 unknown attribute (the first named \"w\")" },
        ReadCase { "unknown element left out with all inside it", R"(<A><D><B z="1"/></D><B z="2"/></A>)", R"(<A><B z="2"/></A>)", "1 unknown element" },
        ReadCase { "known element in the wrong place left out", R"(<A><B z="1"><B z="2"/></B></A>)", R"(<A><B z="1"/></A>)", "(the first named \"B\")" },
        ReadCase { "attribute of another element left out", R"(<A z="1"><B x="2"/></A>)", "<A><B/></A>", "2 unknown attributes" },
        ReadCase { "text, comments and instructions ignored", "<A>text<!-- c --><?pi data?><![CDATA[x]]><B/></A>", "<A><B/></A>", "" },
        ReadCase { "instruction then text inside an element", "<A><?x?>r</A>", "<A/>", "" },
        ReadCase { "nested 65 deep", nested (65), nullptr, "nested more than 64 deep" },
        ReadCase { "nested 40000 deep", nested (40000), nullptr, "nested more than 64 deep" },
        ReadCase { "unknown elements nested 40000 deep", nested (40000, "A", "D"), nullptr, "nested more than 64 deep" },
        ReadCase { "another root", R"(<S x="1"/>)", nullptr, "its root element is \"S\", not \"A\"" },
        ReadCase { "empty", "", nullptr, "it is empty" },
        ReadCase { "only a declaration", "<?xml version=\"1.0\"?>", nullptr, "no element found" },
        ReadCase { "cut short", R"(<A x="1"><B)", nullptr, "line 1" },
        ReadCase { "character reference at the end", "<A>&#x41", nullptr, "line 1" },
        ReadCase { "reference to nothing", "<A x=\"&#0;\"/>", nullptr, "reference to invalid character number" },
        ReadCase { "undeclared entity", "<A x=\"&lol;\"/>", nullptr, "undefined entity" },
        ReadCase { "two roots", "<A/><A/>", nullptr, "junk after document element" },
        ReadCase { "a zero byte", std::string ("<A/>\0", 5), nullptr, "line 1" },
        ReadCase { "not UTF-8 after an attribute", "<KESTRIVEL provider=\"\xFF", nullptr, "not UTF-8" },
        ReadCase { "overlong UTF-8", "<A x=\"\xC0\xAF\"/>", nullptr, "not UTF-8" },
        ReadCase { "UTF-8 surrogate", "<A x=\"\xED\xA0\x80\"/>", nullptr, "not UTF-8" },
        ReadCase { "beyond the last code point", "<A x=\"\xF4\x90\x80\x80\"/>", nullptr, "not UTF-8" },
        ReadCase { "cut inside a character", "<A x=\"\xE2\x82", nullptr, "not UTF-8" },
        ReadCase { "a declared other encoding changes nothing", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A x=\"\xC3\xA9\"/>",
                   "<A x=\"&#233;\"/>", "" },
        ReadCase { "document type declaring entities", "<!DOCTYPE A [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]><A x=\"&b;\"/>",
                   nullptr, "declares a document type" },
        ReadCase { "document type naming an outside file", "<!DOCTYPE A SYSTEM \"/etc/passwd\"><A/>", nullptr, "declares a document type" },
        ReadCase { "larger than the schema allows", "<A x=\"" + std::string (1024 * 1024, 'x') + "\"/>", nullptr, "larger than 1048576 bytes" }),
    NamedAfterDescription());

    // The other side of the limit from the table: 64 levels are read, 65 are refused.
    TEST (UntrustedXml, ReadsExactlyTheDeepestNestingAllowed)
    {
        const auto result = read (nested (XmlSchema::maxDepth));
        ASSERT_TRUE (result.wasOk()) << result.error;

        int depth = 0;

        // Each element has a single child, so following the first child visits every level. The
        // innermost one has none, and asking for it gives an invalid tree, which ends the loop.
        for (auto tree = result.tree; tree.isValid(); tree = tree.getChild (0))
            ++depth;

        EXPECT_EQ (depth, XmlSchema::maxDepth);
    }

    TEST (UntrustedXml, ValuesStayTextAndNamesAreTheSchemasIdentifiers)
    {
        // 1e999 is too large for a double and would turn into infinity, so getting the same text
        // back shows that no conversion took place.
        const auto result = read (R"(<A x="0.5" y="1e999"/>)");
        ASSERT_TRUE (result.wasOk());

        EXPECT_TRUE (result.tree[juce::Identifier ("x")].isString());
        EXPECT_EQ (result.tree[juce::Identifier ("y")].toString(), "1e999");
        // Compares the addresses of the characters and not the text: the tree must use the
        // schema's identifier.
        EXPECT_EQ (result.tree.getType().getCharPointer().getAddress(),
                   testSchema().getName (XmlSchema::rootIndex).getCharPointer().getAddress());
    }

    TEST (UntrustedXml, ManyUnknownNamesAreCountedNotKept)
    {
        std::string text = "<A>";

        // Both names differ in each round, as in <E0 a0="1"/>. An element takes at most 20 bytes,
        // so all 20000 stay near 400000 bytes and below the cap.
        for (int i = 0; i < 20000; ++i)
            text += "<E" + std::to_string (i) + " a" + std::to_string (i) + "=\"1\"/>";

        text += "</A>";
        // Knows nothing but the root, so every child is unknown.
        const XmlSchema roomy (1024 * 1024, { { "A", {}, {} } });
        const auto result = read (text, roomy);

        ASSERT_TRUE (result.wasOk()) << result.error;
        EXPECT_EQ (result.tree.getNumChildren(), 0);
        EXPECT_EQ (result.numUnknownElements, 20000);
        EXPECT_EQ (result.numUnknownAttributes, 0) << "attributes of a left-out element are not even looked at";
        // Only the first name is remembered, already in quotes; the rest are just numbers in the
        // count.
        EXPECT_EQ (result.firstUnknownName, "\"E0\"");
    }

    TEST (UntrustedXml, ALongUnknownNameIsShownShortened)
    {
        // The name alone has 5000 characters, so a line below 200 must have cut it.
        const auto result = read ("<A><" + std::string (5000, 'N') + "/></A>");

        ASSERT_TRUE (result.wasOk());
        EXPECT_LT (result.describeLeftOut().length(), 200);
    }

    TEST (UntrustedXml, NoData)
    {
        // The length claims ten bytes, yet a null pointer must be refused without being read.
        EXPECT_FALSE (readUntrustedXml (nullptr, 10, testSchema()).wasOk());
    }

    //==============================================================================
    struct KnownCase
    {
        std::string name;
        // A pointer to the function, so the table can be built without calling it; the schema is
        // fetched when the test runs.
        const XmlSchema& (*schema)();
        std::string bytes;
        // The input as it should look after unknown parts are dropped, in the form describe()
        // gives.
        const char* tree;

        friend void PrintTo (const KnownCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class KnownXmlTest  : public testing::TestWithParam<KnownCase> {};

    TEST_P (KnownXmlTest, KeepsWhatTheProductReads)
    {
        const auto& testCase = GetParam();
        const auto result = read (testCase.bytes, testCase.schema());

        ASSERT_TRUE (result.wasOk()) << result.error;
        EXPECT_EQ (describe (result.tree), juce::String (testCase.tree));
    }

    // Each input mixes in parts its schema does not know, such as lastValue, EDITOR, GROUPS or
    // zebra. The preset and the host state share a root element but not a schema: MIDI_CC_MAPPINGS
    // is kept in the host state and dropped from the preset.
    INSTANTIATE_TEST_SUITE_P (KnownXml, KnownXmlTest, testing::Values (
        KnownCase { "host state", &KnownXml::hostState,
                    R"(<KESTRIVEL provider="P" kit="K" isFactory="0" extra="1"><PARAM id="Spread" value="0.5" note="x"/>)"
                    R"(<MIDI_CC_MAPPINGS><MIDI_CC_MAPPING ccNumber="7" parameterIdentifier="Skew" min="0" max="1" lastValue="9"/><OTHER/></MIDI_CC_MAPPINGS>)"
                    R"(<EDITOR/></KESTRIVEL>)",
                    R"(<KESTRIVEL provider="P" kit="K" isFactory="0"><PARAM id="Spread" value="0.5"/>)"
                    R"(<MIDI_CC_MAPPINGS><MIDI_CC_MAPPING ccNumber="7" parameterIdentifier="Skew" min="0" max="1"/></MIDI_CC_MAPPINGS></KESTRIVEL>)" },
        KnownCase { "preset leaves mappings out", &KnownXml::preset,
                    R"(<KESTRIVEL kit="K"><PARAM id="Spread" value="0.5"/><MIDI_CC_MAPPINGS/></KESTRIVEL>)",
                    R"(<KESTRIVEL kit="K"><PARAM id="Spread" value="0.5"/></KESTRIVEL>)" },
        KnownCase { "kit description", &KnownXml::kitDescription,
                    R"(<KIT name="N" provider="P" version="2"><SAMPLES><SAMPLE id="TRIG_01L" group="2" gain="-3" pan="0.5" pitch="1" loop="1"/></SAMPLES><GROUPS/></KIT>)",
                    R"(<KIT name="N" provider="P"><SAMPLES><SAMPLE id="TRIG_01L" group="2" gain="-3" pan="0.5" pitch="1"/></SAMPLES></KIT>)" },
        KnownCase { "settings", &KnownXml::settings,
                    R"(<SETTINGS theme="1" zebra="z" windowWidth="500" windowHeight="600" midiNotes="1 2" checkForUpdates="0" lastUpdateCheck="t" releaseNotesUrl=""><LOOK/></SETTINGS>)",
                    R"(<SETTINGS theme="1" windowWidth="500" windowHeight="600" midiNotes="1 2" checkForUpdates="0" lastUpdateCheck="t" releaseNotesUrl=""/>)" }),
    NamedAfterDescription());

    TEST (KnownXml, EachKindHasItsOwnCap)
    {
        // In bytes, the caps are 1048576 for host state and presets, 262144 for kits and 65536 for
        // settings. The last figure also appears in the log text that the settings store tests
        // expect.
        EXPECT_EQ (KnownXml::hostState().getMaxBytes(), 1024u * 1024u);
        EXPECT_EQ (KnownXml::preset().getMaxBytes(), 1024u * 1024u);
        EXPECT_EQ (KnownXml::kitDescription().getMaxBytes(), 256u * 1024u);
        EXPECT_EQ (KnownXml::settings().getMaxBytes(), 64u * 1024u);
    }
} // namespace
