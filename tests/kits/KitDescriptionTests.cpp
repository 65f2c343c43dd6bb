// Kit descriptions that are no kit description, met by the scan: none is listed, none holds the
// scan up, and the good kit beside them is listed and loads.

#include "KitManagerTestBase.h"

#include "TestCaseName.h"
#include "Watchdog.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    struct DescriptionCase
    {
        std::string name;
        // Receives a path whose folder exists but where nothing lies yet, which lets a case put a
        // pipe or a link there instead of a file.
        std::function<void (const juce::File& description)> make;
        const char* logMentions;

        friend void PrintTo (const DescriptionCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    // Takes raw bytes rather than a juce::String so that a byte such as 0xFF, invalid in UTF-8,
    // reaches the file unchanged. A failed assertion leaves only this helper and marks the test as
    // failed.
    void writeBytes (const juce::File& file, const std::string& bytes)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    // Builds well-formed XML, so only its depth or its size can be at fault. A level costs 7
    // bytes, 3 to open and 4 to close: 30000 levels make about 210000 bytes, under the limit of
    // 262144, and must fail on depth, while 40000 make about 280000 and must fail on size.
    std::string nested (int depth)
    {
        std::string text = R"(<KIT name="Deep" provider="Pellwick"><SAMPLES>)";

        for (int i = 0; i < depth; ++i)
            text += "<a>";

        for (int i = 0; i < depth; ++i)
            text += "</a>";

        return text + "</SAMPLES></KIT>";
    }

    class KitDescriptionTest  : public KitManagerTestBase,
                                public ::testing::TestWithParam<DescriptionCase> {};

    TEST_P (KitDescriptionTest, IsNotListedAndTheOtherKitsStillLoad)
    {
        const auto& testCase = GetParam();
        kits.writeKit ("Pellwick", "Kit01", "Pellwick", 1.0f);
        const auto description = kits.getKitsFolder().getChildFile ("Other/Bad.xml");
        // Has to come before make, because mkfifo and symlink do not create missing folders.
        ASSERT_TRUE (description.getParentDirectory().createDirectory().wasOk());
        testCase.make (description);

        {
            // The braces limit the watchdog to the scan. Opening a pipe that has no writer blocks,
            // and reading /dev/zero never ends, so a scan that opened either would hang instead of
            // failing.
            const Watchdog watchdog ("scanning " + testCase.name);
            startManager();
        }

        ASSERT_EQ (manager->getKits().size(), 1);
        EXPECT_EQ (manager->getKits().getFirst().getIdentifier(), "Kit01");
        EXPECT_TRUE (logger.contains ("Bad.xml is not a kit description")) << logger.getLines().joinIntoString ("\n");
        EXPECT_TRUE (logger.contains (testCase.logMentions)) << logger.getLines().joinIntoString ("\n");

        ASSERT_TRUE (loadAndInstall (manager->getKits().getFirst()));
        // Slot 0 of a kit marked 1 holds exactly 1, which shows that the good kit's audio arrived.
        EXPECT_EQ (firstValueIn (0), 1.0f);
    }

    // Each case names the reason expected in the log, so a file turned down on other grounds fails
    // the test. The oversized name alone is 300 * 1024 = 307200 bytes, above the limit of 262144.
    INSTANTIATE_TEST_SUITE_P (KitManager, KitDescriptionTest, ::testing::Values (
        DescriptionCase { "not XML", [] (const juce::File& f) { writeBytes (f, "this is no kit description"); }, "syntax error at line 1" },
        DescriptionCase { "a preset rather than a kit",
                          [] (const juce::File& f) { writeBytes (f, R"(<KESTRIVEL provider="Pellwick" kit="Kit01"/>)"); },
                          "its root element is \"KESTRIVEL\", not \"KIT\"" },
        DescriptionCase { "empty", [] (const juce::File& f) { ASSERT_TRUE (f.create().wasOk()); }, "it is empty" },
        DescriptionCase { "named pipe", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); },
                          "not a regular file" },
        DescriptionCase { "link to the endless zero device",
                          [] (const juce::File& f) { ASSERT_EQ (::symlink ("/dev/zero", f.getFullPathName().toRawUTF8()), 0); },
                          "not a regular file" },
        DescriptionCase { "larger than a description ever is",
                          [] (const juce::File& f) { writeBytes (f, "<KIT name=\"" + std::string (300 * 1024, 'n') + "\"/>"); },
                          "larger than 262144 bytes" },
        DescriptionCase { "nested 30000 deep", [] (const juce::File& f) { writeBytes (f, nested (30000)); }, "nested more than 64 deep" },
        DescriptionCase { "nested 40000 deep", [] (const juce::File& f) { writeBytes (f, nested (40000)); }, "larger than 262144 bytes" },
        DescriptionCase { "not UTF-8", [] (const juce::File& f) { writeBytes (f, "<KIT name=\"\xFF\" provider=\"Pellwick\"/>"); }, "not UTF-8" },
        DescriptionCase { "declaring entities",
                          [] (const juce::File& f) { writeBytes (f, R"(<!DOCTYPE KIT [<!ENTITY a "aaaa">]><KIT name="&a;"/>)"); },
                          "declares a document type" }),
    NamedAfterDescription());

    class KitDescriptionContentTest  : public KitManagerTestBase,
                                       public ::testing::Test {};

    // Edits the description as text, adding an element and attributes that a kit does not have,
    // and expects the load to give the same settings as the untouched kit.
    TEST_F (KitDescriptionContentTest, WhatADescriptionMayNotHoldIsLeftOutAndTheKitLoads)
    {
        const auto kit = kits.writeKit ("Pellwick", "Kit01", "Pellwick", 1.0f);
        auto text = kit.description.loadFileAsString();
        // The extra element stands ahead of the real SAMPLES and holds an empty one of its own, so
        // a loader that searched at any depth would find the wrong one. The trailing space in the
        // second pattern keeps it from matching SAMPLES, so exactly the 28 entries gain an
        // attribute.
        text = text.replace ("<SAMPLES>", "<NOTES author=\"x\"><SAMPLES/></NOTES><SAMPLES>")
                   .replace ("<SAMPLE ", "<SAMPLE colour=\"red\" ");
        ASSERT_TRUE (kit.description.replaceWithText (text));
        startManager();

        ASSERT_EQ (manager->getKits().size(), 1);
        // NOTES counts as one element together with its content: neither its author attribute nor
        // the SAMPLES inside it adds to the numbers.
        EXPECT_TRUE (logger.contains ("left out 1 unknown element and 28 unknown attributes (the first named \"NOTES\")"))
            << logger.getLines().joinIntoString ("\n");

        ASSERT_TRUE (loadAndInstall (manager->getKits().getFirst()));
        expectSentListsHold (kit.settings);
    }
} // namespace
