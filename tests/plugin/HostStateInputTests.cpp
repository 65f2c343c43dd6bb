// Host states that are hostile, damaged or bloated, given to the processor as a host gives them:
// each is refused or read for what the product knows of it, with a log line, and never hangs the
// caller, crashes it, or leaves the processor unable to go on.

#include "CapturingLogger.h"
#include "ProcessorTestHost.h"
#include "TestCaseName.h"
#include "Watchdog.h"

#include <gmock/gmock.h>

#include <string>

namespace
{
    std::string toBytes (const juce::String& text)
    {
        return text.toStdString();
    }

    /** The saved state with the text inserted before its closing root tag. */
    std::string withInside (const juce::String& saved, const std::string& inside)
    {
        // Takes the last closing tag, so the insertion becomes the final children of the root. The
        // text must contain that tag; a root that closes itself would not do.
        const auto end = saved.lastIndexOf ("</KESTRIVEL>");
        return toBytes (saved.substring (0, end)) + inside + toBytes (saved.substring (end));
    }

    // Reserves the full size up front, as cases ask for up to 40000 copies. Zero times gives an
    // empty string.
    std::string repeated (const std::string& text, int times)
    {
        std::string result;
        result.reserve (text.size() * (size_t) times);

        for (int i = 0; i < times; ++i)
            result += text;

        return result;
    }

    // Numbers the identifiers so that no two entries are alike. An entry takes about 35 to 40
    // bytes, so 10000 of them stay well under the limit of 1048576 bytes while 250000 come to
    // almost 10 MB.
    std::string unknownParameters (int count)
    {
        std::string result;

        for (int i = 0; i < count; ++i)
            result += "<PARAM id=\"Unknown " + std::to_string (i) + "\" value=\"0.5\"/>";

        return result;
    }

    // Controller numbers wrap at 128 to stay within MIDI's 0 to 127, so they repeat, and all the
    // mappings aim at Skew. At about 79 bytes each, 12000 mappings fit under the size limit and
    // 100000 do not.
    std::string mappings (int count)
    {
        std::string result = "<MIDI_CC_MAPPINGS>";

        for (int i = 0; i < count; ++i)
            result += "<MIDI_CC_MAPPING ccNumber=\"" + std::to_string (i % 128) + "\" parameterIdentifier=\"Skew\" min=\"0.0\" max=\"1.0\"/>";

        return result + "</MIDI_CC_MAPPINGS>";
    }

    /** The saved state without its mappings block, so that a case can give one of its own. */
    juce::String withoutMappings (const juce::String& saved)
    {
        // The saved text must be well-formed, as the parse result is used unchecked. Only direct
        // children of the root are removed.
        auto xml = juce::parseXML (saved);
        xml->deleteAllChildElementsWithTagName ("MIDI_CC_MAPPINGS");
        return xml->toString();
    }

    // Selects which of the two snapshots in the test the processor has to match after the call.
    enum class Outcome
    {
        ignored,    // nothing changes
        restored    // the parameters are those of the saved state
    };

    struct HostileStateCase
    {
        std::string name;
        // Gets the state saved during the test, so a case can damage a real one. It returns a
        // std::string because the bytes may be invalid UTF-8.
        std::function<std::string (const juce::String& saved)> makeBytes;
        Outcome outcome;
        // A part of the expected log line that names the reason, so a state refused on other
        // grounds fails the test.
        const char* logMentions;
        int numMappingsAfter;   // the one mapping the test made, unless the state replaces it

        friend void PrintTo (const HostileStateCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class HostileHostStateTest  : public testing::TestWithParam<HostileStateCase>
    {
    protected:
        // Members are destroyed in reverse order, so the processor goes first, while the logger
        // and its data folders still exist.
        ProcessorDataFolders folders;
        CapturingLogger logger;
        ProcessorTestHost host;
    };

    TEST_P (HostileHostStateTest, IsRefusedOrReadForWhatTheProductKnows)
    {
        const auto& testCase = GetParam();
        // Waits for the kit, so that loading it cannot overlap the changes and snapshots below.
        ASSERT_TRUE (host.playUntilKitLoaded());

        MidiCcMapping mapping;
        mapping.ccNumber = 11;
        mapping.parameterIdentifier = "Shaker";
        // Added before the state is saved, so the saved state holds it too. That is why one
        // mapping is expected after a refusal as well as after a restore that brings no mappings
        // of its own.
        host.getProcessor().getCcMapper().addMapping (mapping);

        setValue (*host.processor, "Spread", 0.3f);
        setValue (*host.processor, "Group2 Gain", -12.0f);
        const auto saved = host.saveState();
        const auto bytes = testCase.makeBytes (saved);

        // Moves both values away from the saved ones. A restore must bring back 0.3 and -12, while
        // a refusal must leave 0.8 and -3, so the two outcomes cannot be confused.
        setValue (*host.processor, "Spread", 0.8f);
        setValue (*host.processor, "Group2 Gain", -3.0f);
        const auto changed = host.saveState();

        {
            // The braces limit the watchdog to the restoring call; loading the kit afterwards does
            // not count against it.
            const Watchdog watchdog ("restoring " + testCase.name);
            // The size is passed explicitly, as the bytes are binary data for the processor and no
            // terminator may be relied on.
            host.processor->setStateInformation (bytes.data(), (int) bytes.size());
        }

        EXPECT_TRUE (logger.contains (testCase.logMentions)) << logger.getLines().joinIntoString ("\n");
        EXPECT_EQ (host.getProcessor().getCcMapper().getMappings().size(), testCase.numMappingsAfter);

        if (testCase.outcome == Outcome::ignored)
        {
            EXPECT_TRUE (logger.contains ("Ignored the host's state"));
            // Comparing the whole saved state shows that a refused one was not applied in part.
            EXPECT_EQ (host.saveState(), changed);
        }
        else
        {
            EXPECT_FLOAT_EQ (getValue (*host.processor, "Spread"), 0.3f);
            EXPECT_FLOAT_EQ (getValue (*host.processor, "Group2 Gain"), -12.0f);

            // Saved again, it holds no more than the state it came from: nothing unknown is kept.
            if (testCase.numMappingsAfter == 1)
            {
                EXPECT_EQ (host.saveState(), saved);
            }
        }

        // And the processor goes on, with its kit (loaded again after a restore).
        EXPECT_TRUE (host.playUntilKitLoaded());
        EXPECT_FALSE (host.getProcessor().hasMissingAssets());
    }

    // The explicit length of 22 in the first case ends the text right after the 0xFF byte, inside
    // an open attribute. The expected log texts contain exact counts and limits, so changing a
    // limit in the product means changing these rows.
    INSTANTIATE_TEST_SUITE_P (CustomAudioProcessor, HostileHostStateTest, testing::Values (
        HostileStateCase { "not UTF-8", [] (const juce::String&) { return std::string ("<KESTRIVEL provider=\"\xFF", 22); },
                           Outcome::ignored, "it is not UTF-8 text", 1 },
        HostileStateCase { "instruction then text inside an element", [] (const juce::String&) { return std::string ("<S><?x?>r</S>"); },
                           Outcome::ignored, "its root element is \"S\", not \"KESTRIVEL\"", 1 },
        HostileStateCase { "character reference at the end", [] (const juce::String&) { return std::string ("<KESTRIVEL>&#x41"); },
                           Outcome::ignored, "line 1", 1 },
        HostileStateCase { "nested 40000 deep", [] (const juce::String&)
                           {
                               // About 600000 bytes, which is below the size limit, so the depth
                               // is what gets it refused.
                               return "<KESTRIVEL>" + repeated ("<PARAM>", 40000) + repeated ("</PARAM>", 40000) + "</KESTRIVEL>";
                           },
                           Outcome::ignored, "nested more than 64 deep", 1 },
        HostileStateCase { "10 MB of unknown parameters", [] (const juce::String& saved) { return withInside (saved, unknownParameters (250000)); },
                           Outcome::ignored, "larger than 1048576 bytes", 1 },
        HostileStateCase { "100000 mappings", [] (const juce::String& saved) { return withInside (withoutMappings (saved), mappings (100000)); },
                           Outcome::ignored, "larger than 1048576 bytes", 1 },
        HostileStateCase { "document type declaring entities", [] (const juce::String& saved)
                           {
                               return "<!DOCTYPE KESTRIVEL [<!ENTITY a \"" + std::string (1000, 'a') + "\">]>" + toBytes (saved);
                           },
                           Outcome::ignored, "declares a document type", 1 },
        HostileStateCase { "ten thousand unknown parameters", [] (const juce::String& saved)
                           {
                               // Ahead of the known ones, with a second entry for a known one behind them all.
                               const auto firstParam = saved.indexOf ("<PARAM");
                               // The 10000 unknown entries must not hide the known ones behind
                               // them. The extra Spread entry of 0.9 comes last, yet the test
                               // expects 0.3, so the first entry for a parameter has to win. It is
                               // not among the 10000 counted, as it names a known parameter.
                               return toBytes (saved.substring (0, firstParam)) + unknownParameters (10000)
                                    + toBytes (saved.substring (firstParam, saved.lastIndexOf ("</KESTRIVEL>")))
                                    + "<PARAM id=\"Spread\" value=\"0.9\"/></KESTRIVEL>";
                           },
                           Outcome::restored, "10000 entries name no parameter", 1 },
        HostileStateCase { "unknown children and attributes everywhere", [] (const juce::String& saved)
                           {
                               auto text = saved.replace ("<PARAM ", "<PARAM note=\"" + juce::String::repeatedString ("n", 100) + "\" ")
                                                .replace ("<KESTRIVEL ", "<KESTRIVEL colour=\"red\" ");
                               // Each block nests three elements, but the log must count 2000 and
                               // not 6000: an unknown element is left out together with its
                               // contents and counts once.
                               return withInside (text, repeated ("<EDITOR width=\"416\"><VIEW><PANEL/></VIEW></EDITOR>", 2000));
                           },
                           Outcome::restored, "Host state: left out 2000 unknown elements and", 1 },
        HostileStateCase { "twelve thousand mappings", [] (const juce::String& saved) { return withInside (withoutMappings (saved), mappings (12000)); },
                           Outcome::restored, "Refused 11488 restored MIDI CC mappings beyond the first 512", 512 }),
    NamedAfterDescription());
} // namespace
