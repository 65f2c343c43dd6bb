#include "CapturingLogger.h"
#include "Identifiers.h"
#include "IsolatedDataFolders.h"
#include "SettingsStore.h"
#include "TestCaseName.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    using SettingsHandle = juce::SharedResourcePointer<SettingsStore>;

    class SettingsStoreTest  : public testing::Test
    {
    protected:
        void writeSettingsFile (const juce::String& text) const
        {
            ASSERT_TRUE (folders.getUserFolder().createDirectory().wasOk());
            ASSERT_TRUE (folders.getSettingsFile().replaceWithText (text));
        }

        juce::ValueTree readSettingsFile() const
        {
            return juce::ValueTree::fromXml (folders.getSettingsFile().loadFileAsString());
        }

        IsolatedDataFolders folders;
        CapturingLogger logger;
    };

    TEST_F (SettingsStoreTest, WithoutAFileTheStoreStartsFromDefaultsAndTheLastReleaseWritesThem)
    {
        auto first = std::make_unique<SettingsHandle>();
        auto second = std::make_unique<SettingsHandle>();

        EXPECT_TRUE ((*first)->tree.hasType (Ids::SETTINGS));
        EXPECT_EQ ((*first)->tree[Ids::midiNotes].toString(), SettingsStore::getDefaultMidiNotes());
        (*second)->tree.setProperty (Ids::theme, true, nullptr);

        first.reset();
        EXPECT_FALSE (folders.getSettingsFile().exists());

        second.reset();
        const auto written = readSettingsFile();
        EXPECT_TRUE (written.hasType (Ids::SETTINGS));
        EXPECT_EQ (written[Ids::midiNotes].toString(), SettingsStore::getDefaultMidiNotes());
        EXPECT_EQ (written[Ids::theme].toString(), "1");
    }

    TEST_F (SettingsStoreTest, TheFileIsReadOnceForAllHolders)
    {
        writeSettingsFile ("<SETTINGS theme=\"1\" windowWidth=\"500\"/>");

        SettingsHandle first;
        writeSettingsFile ("<SETTINGS theme=\"0\"/>");
        SettingsHandle second;

        EXPECT_EQ (&*first, &*second);
        EXPECT_TRUE (static_cast<bool> (second->tree[Ids::theme]));

        first->tree.setProperty (Ids::windowHeight, 600, nullptr);
        EXPECT_EQ (static_cast<int> (second->tree[Ids::windowHeight]), 600);
    }

    TEST_F (SettingsStoreTest, ANewStoreReadsWhatThePreviousOneWrote)
    {
        {
            SettingsHandle handle;
            handle->tree.setProperty (Ids::windowWidth, 832, nullptr);
        }

        SettingsHandle handle;
        EXPECT_EQ (static_cast<int> (handle->tree[Ids::windowWidth]), 832);
    }

    TEST_F (SettingsStoreTest, WrittenFileIsXmlWithCrlfLineEndsAndKeepsKeyOrder)
    {
        writeSettingsFile ("<SETTINGS zebra=\"z\" checkForUpdates=\"0\" midiNotes=\"1 2\"/>");

        {
            SettingsHandle handle;
            handle->tree.setProperty (Ids::theme, false, nullptr);
        }

        const auto text = folders.getSettingsFile().loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SETTINGS "));
        EXPECT_TRUE (text.endsWith ("/>\r\n"));
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

        const auto written = readSettingsFile();
        ASSERT_EQ (written.getNumProperties(), 4);
        EXPECT_EQ (written.getPropertyName (0).toString(), "zebra");
        EXPECT_EQ (written.getPropertyName (1), Ids::checkForUpdates);
        EXPECT_EQ (written.getPropertyName (2), Ids::midiNotes);
        EXPECT_EQ (written.getPropertyName (3), Ids::theme);
    }

    //==============================================================================
    struct LoadCase
    {
        const char* name;
        const char* fileText;
        const char* expectedType;
        const char* expectedMidiNotes;

        friend void PrintTo (const LoadCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class SettingsFileLoadTest  : public SettingsStoreTest,
                                  public testing::WithParamInterface<LoadCase> {};

    TEST_P (SettingsFileLoadTest, TakesTheFileAsItIs)
    {
        const auto& testCase = GetParam();
        writeSettingsFile (testCase.fileText);

        SettingsHandle handle;

        EXPECT_EQ (handle->tree.getType().toString(), testCase.expectedType);
        EXPECT_EQ (handle->tree[Ids::midiNotes].toString(),
                   testCase.expectedMidiNotes == nullptr ? SettingsStore::getDefaultMidiNotes() : testCase.expectedMidiNotes);
        EXPECT_TRUE (logger.getLines().isEmpty());
    }

    INSTANTIATE_TEST_SUITE_P (SettingsStoreTest, SettingsFileLoadTest, testing::Values (
        LoadCase { "missing notes get the default", "<SETTINGS theme=\"1\"/>", "SETTINGS", nullptr },
        LoadCase { "empty notes stay empty", "<SETTINGS midiNotes=\"\"/>", "SETTINGS", "" },
        LoadCase { "another root name is used unchanged", "<PREFS midiNotes=\"60 62\"/>", "PREFS", "60 62" }),
    NamedAfterDescription());

    //==============================================================================
    TEST_F (SettingsStoreTest, DamagedFileIsKeptAsideBeforeItIsReplaced)
    {
        for (const auto* damaged : { "this is not XML", "<SETTINGS theme=\"1\"><LOOK>", "" })
        {
            SCOPED_TRACE (damaged);
            writeSettingsFile (damaged);

            {
                SettingsHandle handle;
                EXPECT_EQ (handle->tree[Ids::midiNotes].toString(), SettingsStore::getDefaultMidiNotes());
            }

            const auto keptCopy = folders.getUserFolder().getChildFile (SettingsStore::unreadableFileName);
            EXPECT_EQ (keptCopy.loadFileAsString(), juce::String (damaged));
            EXPECT_TRUE (logger.contains ("kept as " + keptCopy.getFullPathName()));
            EXPECT_TRUE (readSettingsFile().hasType (Ids::SETTINGS));
        }
    }

    TEST_F (SettingsStoreTest, FolderInPlaceOfTheFileIsLoggedNotFatal)
    {
        ASSERT_TRUE (folders.getSettingsFile().getChildFile ("inside").createDirectory().wasOk());

        {
            SettingsHandle handle;
            EXPECT_EQ (handle->tree[Ids::midiNotes].toString(), SettingsStore::getDefaultMidiNotes());
        }

        EXPECT_TRUE (folders.getSettingsFile().getChildFile ("inside").isDirectory());
        EXPECT_TRUE (logger.contains ("is a folder"));
        EXPECT_TRUE (logger.contains ("Could not write"));
    }

    TEST_F (SettingsStoreTest, UnwritableFolderIsLoggedNotFatal)
    {
        const auto blocker = folders.getRoot().getChildFile ("blocker");
        ASSERT_TRUE (blocker.replaceWithText ("a file, not a folder"));
        IsolatedDataFolders::set ("XDG_DATA_HOME", blocker.getFullPathName());

        {
            SettingsHandle handle;
            handle->tree.setProperty (Ids::theme, true, nullptr);
        }

        const auto settingsFile = blocker.getChildFile ("Varnholmics/Kestrivel/settings.xml");
        EXPECT_TRUE (logger.contains ("Could not create the data folder"));
        EXPECT_TRUE (logger.contains ("Could not write " + settingsFile.getFullPathName()));
        EXPECT_EQ (blocker.loadFileAsString(), "a file, not a folder");

        // With nowhere to keep them, the settings still last as long as the process does.
        SettingsHandle handle;
        EXPECT_TRUE (static_cast<bool> (handle->tree[Ids::theme]));
    }

    TEST_F (SettingsStoreTest, FailedWriteIsReportedToTheCaller)
    {
        const auto result = SettingsStore::write (juce::ValueTree (Ids::SETTINGS),
                                                  folders.getRoot().getChildFile ("missing/settings.xml"));

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains ("missing/settings.xml"));
    }
} // namespace
