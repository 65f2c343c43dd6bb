/*
 * Checks the settings store from outside, through shared handles that all lead to one store. The
 * first handle made loads the settings file, and releasing the last one writes it back if
 * something changed. The tests therefore put a file in place, open a handle in an inner block, and
 * look at the file and the captured log once that block has closed. Tables of cases cover files
 * taken as they are, files moved aside, and the type each value is read as.
 */
#include "CapturingLogger.h"
#include "Identifiers.h"
#include "IsolatedDataFolders.h"
#include "SettingsStore.h"
#include "TestCaseName.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <iterator>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    using SettingsHandle = juce::SharedResourcePointer<SettingsStore>;

    // Handles are locals of a test body, so they are released before the fixture's members are
    // destroyed. The write at the last release thus still lands in the isolated folders and is
    // still logged.
    class SettingsStoreTest  : public testing::Test
    {
    protected:
        // The folder is made first, because a file can only be put into a folder that exists. A
        // failed assertion leaves only this helper; the calling test is marked as failed but runs
        // on.
        void writeSettingsFile (const juce::String& text) const
        {
            ASSERT_TRUE (folders.getUserFolder().createDirectory().wasOk());
            ASSERT_TRUE (folders.getSettingsFile().replaceWithText (text));
        }

        // Text that does not parse gives an invalid tree, which has no type, so the hasType checks
        // of the callers fail on a missing or broken file. Values come back as text here, not as
        // the types the store holds.
        juce::ValueTree readSettingsFile() const
        {
            return juce::ValueTree::fromXml (folders.getSettingsFile().loadFileAsString());
        }

        IsolatedDataFolders folders;
        CapturingLogger logger;
    };

    TEST_F (SettingsStoreTest, WithoutAFileTheStoreStartsFromDefaultsAndTheLastReleaseWritesThem)
    {
        // Held by pointer so that the test can release the two handles one at a time, in an order
        // it chooses.
        auto first = std::make_unique<SettingsHandle>();
        auto second = std::make_unique<SettingsHandle>();

        EXPECT_TRUE ((*first)->tree.hasType (Ids::SETTINGS));
        EXPECT_EQ ((*first)->tree[Ids::midiNotes].toString(), SettingsStore::getDefaultMidiNotes());
        (*second)->tree.setProperty (Ids::theme, true, nullptr);

        // One holder is left, so the store lives on and nothing may be on disk yet. Only the
        // second reset destroys it and brings the write.
        first.reset();
        EXPECT_FALSE (folders.getSettingsFile().exists());

        second.reset();
        const auto written = readSettingsFile();
        EXPECT_TRUE (written.hasType (Ids::SETTINGS));
        EXPECT_EQ (written[Ids::midiNotes].toString(), SettingsStore::getDefaultMidiNotes());
        // The property was set as a bool; in the file, true is the text "1".
        EXPECT_EQ (written[Ids::theme].toString(), "1");
    }

    TEST_F (SettingsStoreTest, TheFileIsReadOnceForAllHolders)
    {
        writeSettingsFile ("<SETTINGS theme=\"1\" windowWidth=\"500\"/>");

        SettingsHandle first;
        // The file changes while the store is alive. A second handle that read it again would see
        // theme as 0, so the true checked below has to come from the first read.
        writeSettingsFile ("<SETTINGS theme=\"0\"/>");
        SettingsHandle second;

        // Compares addresses: both handles must lead to the same object, not to two equal ones.
        EXPECT_EQ (&*first, &*second);
        EXPECT_TRUE (static_cast<bool> (second->tree[Ids::theme]));

        first->tree.setProperty (Ids::windowHeight, 600, nullptr);
        EXPECT_EQ (static_cast<int> (second->tree[Ids::windowHeight]), 600);
    }

    TEST_F (SettingsStoreTest, ANewStoreReadsWhatThePreviousOneWrote)
    {
        {
            // The inner block holds the only handle, so its end writes and destroys the store. The
            // handle after it has to build a new one from the file.
            SettingsHandle handle;
            handle->tree.setProperty (Ids::windowWidth, 832, nullptr);
        }

        SettingsHandle handle;
        EXPECT_EQ (static_cast<int> (handle->tree[Ids::windowWidth]), 832);
    }

    TEST_F (SettingsStoreTest, WrittenFileIsXmlWithCrlfLineEndsAndKeepsKeyOrder)
    {
        // The keys are in neither alphabetical nor schema-like order, so a writer that sorted them
        // would be noticed. The notes are given, which keeps the default from being added as a
        // further key.
        writeSettingsFile ("<SETTINGS windowWidth=\"500\" checkForUpdates=\"0\" midiNotes=\"1 2\"/>");

        {
            SettingsHandle handle;
            handle->tree.setProperty (Ids::theme, false, nullptr);
        }

        const auto text = folders.getSettingsFile().loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SETTINGS "));
        EXPECT_TRUE (text.endsWith ("/>\r\n"));
        // With each CRLF pair taken out, a line feed that remains must have stood alone.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

        const auto written = readSettingsFile();
        // Three keys from the file plus theme, which was set last and so is appended at the end: 3
        // + 1 = 4.
        ASSERT_EQ (written.getNumProperties(), 4);
        EXPECT_EQ (written.getPropertyName (0), Ids::windowWidth);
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
        // A nullptr stands for the store's own default; other text must match as it is.
        const char* expectedMidiNotes;

        // GoogleTest finds this by argument lookup and prints the case's name in its messages,
        // instead of the bytes of the struct.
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
        // Looked at while the handle is still held, so this speaks for loading alone: an accepted
        // file logs nothing.
        EXPECT_TRUE (logger.getLines().isEmpty());
    }

    INSTANTIATE_TEST_SUITE_P (SettingsStoreTest, SettingsFileLoadTest, testing::Values (
        LoadCase { "missing notes get the default", "<SETTINGS theme=\"1\"/>", "SETTINGS", nullptr },
        LoadCase { "empty notes stay empty", "<SETTINGS midiNotes=\"\"/>", "SETTINGS", "" }),
    NamedAfterDescription());

    //==============================================================================
    TEST_F (SettingsStoreTest, EveryDamagedFileIsKeptAsideUnderANameOfItsOwnBeforeItIsReplaced)
    {
        // This list and the one below run in parallel: the text at index i must end up under the
        // name at index i. The first copy gets the plain name and later ones count from 2, so
        // index 2 goes to settings-unreadable3.xml.
        const char* const damagedFiles[] = { "this is not XML", "<SETTINGS theme=\"1\"><LOOK>", "",
                                             "<PREFS midiNotes=\"60 62\"/>" };
        const char* const keptNames[] = { "settings-unreadable.xml", "settings-unreadable2.xml",
                                          "settings-unreadable3.xml", "settings-unreadable4.xml" };

        for (size_t i = 0; i < std::size (damagedFiles); ++i)
        {
            SCOPED_TRACE (damagedFiles[i]);
            // Overwrites the good file that the previous round left. The copies from earlier
            // rounds stay in the folder, which is what makes the store look for the next free
            // name.
            writeSettingsFile (damagedFiles[i]);

            {
                // The end of this block releases the store, which puts a good file where the
                // damaged one was.
                SettingsHandle handle;
                EXPECT_TRUE (handle->tree.hasType (Ids::SETTINGS));
                EXPECT_EQ (handle->tree[Ids::midiNotes].toString(), SettingsStore::getDefaultMidiNotes());
            }

            const auto keptCopy = folders.getUserFolder().getChildFile (keptNames[i]);
            EXPECT_EQ (keptCopy.loadFileAsString(), juce::String (damagedFiles[i]));
            EXPECT_TRUE (logger.contains ("kept as " + keptCopy.getFullPathName()));
            EXPECT_TRUE (readSettingsFile().hasType (Ids::SETTINGS));
        }

        // Each earlier copy is still whole.
        for (size_t i = 0; i < std::size (damagedFiles); ++i)
            EXPECT_EQ (folders.getUserFolder().getChildFile (keptNames[i]).loadFileAsString(), juce::String (damagedFiles[i]));
    }

    struct UnusableFileCase
    {
        std::string name;
        // Creates the unusable thing at the given path. It runs when the folder exists but nothing
        // is at that path yet.
        std::function<void (const juce::File& settingsFile)> make;
        // Part of the log line that gives the reason for refusing the file.
        const char* mentions;

        friend void PrintTo (const UnusableFileCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class UnusableSettingsFileTest  : public SettingsStoreTest,
                                      public testing::WithParamInterface<UnusableFileCase> {};

    TEST_P (UnusableSettingsFileTest, IsMovedAsideWithoutBeingReadAndReplacedByAGoodOne)
    {
        const auto& testCase = GetParam();
        // Only the folder is made here; writing a settings file first would make mkfifo and
        // symlink fail because the name is taken.
        ASSERT_TRUE (folders.getUserFolder().createDirectory().wasOk());
        testCase.make (folders.getSettingsFile());

        {
            // Opening a pipe that has no writer blocks, and reading /dev/zero never ends, so a
            // loader that tried either would hang the test run.
            const Watchdog watchdog ("loading " + testCase.name);
            SettingsHandle handle;
            EXPECT_TRUE (handle->tree.hasType (Ids::SETTINGS));
            EXPECT_EQ (handle->tree[Ids::midiNotes].toString(), SettingsStore::getDefaultMidiNotes());
        }

        const auto keptCopy = folders.getUserFolder().getChildFile (SettingsStore::unreadableFileName);
        EXPECT_TRUE (logger.contains (testCase.mentions)) << logger.getLines().joinIntoString ("\n");
        EXPECT_TRUE (logger.contains ("kept as " + keptCopy.getFullPathName())) << logger.getLines().joinIntoString ("\n");
        // exists() follows links and says no for one that leads nowhere. Such a link counts as
        // kept when the link itself is there.
        EXPECT_TRUE (keptCopy.exists() || keptCopy.isSymbolicLink());

        // The keyword is needed, since the function stat hides the type of the same name.
        struct stat status {};
        // lstat does not follow links, so a link still in place would be reported as a link. A
        // regular file here proves that the store replaced it and did not write through it.
        ASSERT_EQ (::lstat (folders.getSettingsFile().getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_TRUE (S_ISREG (status.st_mode));
        EXPECT_TRUE (readSettingsFile().hasType (Ids::SETTINGS));
    }

    INSTANTIATE_TEST_SUITE_P (SettingsStoreTest, UnusableSettingsFileTest, testing::Values (
        UnusableFileCase { "named pipe", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); },
                           "not a regular file" },
        UnusableFileCase { "link to the endless zero device", [] (const juce::File& f)
                           {
                               // The link resolves to a character device, so the complaint is
                               // about the target's kind.
                               ASSERT_EQ (::symlink ("/dev/zero", f.getFullPathName().toRawUTF8()), 0);
                           },
                           "not a regular file" },
        UnusableFileCase { "link that leads nowhere", [] (const juce::File& f)
                           {
                               // A relative target is looked up beside the link, where no such
                               // file exists.
                               ASSERT_EQ (::symlink ("gone.xml", f.getFullPathName().toRawUTF8()), 0);
                           },
                           "cannot be opened" },
        UnusableFileCase { "larger than settings ever are", [] (const juce::File& f)
                           {
                               // The value alone is 70000 bytes, already past the cap of 65536.
                               ASSERT_TRUE (f.replaceWithText ("<SETTINGS theme=\"" + juce::String::repeatedString ("1", 70000) + "\"/>"));
                           },
                           "larger than 65536 bytes" },
        UnusableFileCase { "not UTF-8", [] (const juce::File& f)
                           {
                               const char bytes[] = "<SETTINGS midiNotes=\"\xFF\"/>";
                               // The array ends in a terminating zero that is not part of the
                               // file, hence the minus one. The byte 0xFF cannot occur anywhere in
                               // UTF-8.
                               ASSERT_TRUE (f.replaceWithData (bytes, sizeof (bytes) - 1));
                           },
                           "not UTF-8" },
        UnusableFileCase { "another root", [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText ("<PREFS theme=\"1\"/>")); },
                           "its root element is \"PREFS\", not \"SETTINGS\"" },
        UnusableFileCase { "nested beyond any settings file", [] (const juce::File& f)
                           {
                               // 40000 opening tags of 3 bytes and 40000 closing tags of 4 make
                               // 280000 bytes, so the size cap refuses the file and the nesting is
                               // never reported.
                               ASSERT_TRUE (f.replaceWithText ("<SETTINGS>" + juce::String::repeatedString ("<a>", 40000)
                                                               + juce::String::repeatedString ("</a>", 40000) + "</SETTINGS>"));
                           },
                           "larger than 65536 bytes" }),
    NamedAfterDescription());

    TEST_F (SettingsStoreTest, FileIsUntouchedWhenNothingChanged)
    {
        // Without "midiNotes", which the store adds for its own use, and with a key it does not know.
        const juce::String text ("<SETTINGS theme=\"1\" zebra=\"z\"/>");
        writeSettingsFile (text);
        // Months count from zero, so this is 1 January 2001. With a stamp that old, a rewrite
        // would show even if it produced the same text.
        const auto longAgo = juce::Time (2001, 0, 1, 0, 0);
        ASSERT_TRUE (folders.getSettingsFile().setLastModificationTime (longAgo));

        {
            SettingsHandle first;
            SettingsHandle second;
            // The file's "1" was loaded as true, so setting true again is no change and must not
            // cause a write.
            first->tree.setProperty (Ids::theme, true, nullptr);
        }

        EXPECT_EQ (folders.getSettingsFile().loadFileAsString(), text);
        EXPECT_EQ (folders.getSettingsFile().getLastModificationTime(), longAgo);
        // The unknown key is dropped from the tree and logged, but that alone does not count as a
        // change either.
        EXPECT_TRUE (logger.contains ("left out 0 unknown elements and 1 unknown attribute (the first named \"zebra\")"));

        {
            SettingsHandle handle;
            // A real change writes the whole tree. The unknown key was never in it and so is gone
            // from the file afterwards.
            handle->tree.setProperty (Ids::windowWidth, 640, nullptr);
        }

        const auto written = readSettingsFile();
        EXPECT_EQ (static_cast<int> (written[Ids::windowWidth]), 640);
        EXPECT_FALSE (written.hasProperty ("zebra"));
    }

    struct ValueCase
    {
        std::string name;
        // Pasted as it stands between the element name and the closing "/>".
        const char* attributes;
        juce::Identifier key;
        juce::var expected;     // void when the key is left out

        friend void PrintTo (const ValueCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class SettingsValueTest  : public SettingsStoreTest,
                               public testing::WithParamInterface<ValueCase> {};

    TEST_P (SettingsValueTest, KnownKeysHoldTheirTypesAndWhatDoesNotReadSoIsLeftOut)
    {
        const auto& testCase = GetParam();
        writeSettingsFile (juce::String ("<SETTINGS ") + testCase.attributes + "/>");

        SettingsHandle handle;
        // A key that is not there gives a void value.
        const auto value = handle->tree[testCase.key];

        if (testCase.expected.isVoid())
        {
            EXPECT_FALSE (handle->tree.hasProperty (testCase.key));
            // The log has to name the key, followed by a space and a quote, as in theme ".
            EXPECT_TRUE (logger.contains (testCase.key.toString() + " \"")) << logger.getLines().joinIntoString ("\n");
        }
        else
        {
            // Comparing two vars converts between types, so the text "832" would equal the number
            // 832. The two type checks rule that out; for text values both must be false.
            EXPECT_EQ (value.isBool(), testCase.expected.isBool());
            EXPECT_EQ (value.isInt(), testCase.expected.isInt());
            EXPECT_EQ (value, testCase.expected);
        }
    }

    // A number too large for an int still reads as true for a switch, since it is not zero. A
    // width of 99999999999 is left out, being above 2147483647, and so are a negative height and
    // digits followed by letters.
    INSTANTIATE_TEST_SUITE_P (SettingsStoreTest, SettingsValueTest, testing::Values (
        ValueCase { "look as one", R"(theme="1")", Ids::theme, juce::var (true) },
        ValueCase { "look as false", R"(theme="false")", Ids::theme, juce::var (false) },
        ValueCase { "look as a word", R"(theme="bright")", Ids::theme, juce::var() },
        ValueCase { "update check off", R"(checkForUpdates="0")", Ids::checkForUpdates, juce::var (false) },
        ValueCase { "update check as a huge number", R"(checkForUpdates="99999999999999999999")", Ids::checkForUpdates, juce::var (true) },
        ValueCase { "width", R"(windowWidth="832")", Ids::windowWidth, juce::var (832) },
        ValueCase { "width beyond int", R"(windowWidth="99999999999")", Ids::windowWidth, juce::var() },
        ValueCase { "height with letters", R"(windowHeight="576px")", Ids::windowHeight, juce::var() },
        ValueCase { "negative height", R"(windowHeight="-5")", Ids::windowHeight, juce::var() },
        ValueCase { "notes stay text", R"(midiNotes="36 38")", Ids::midiNotes, juce::var ("36 38") },
        ValueCase { "stamp stays text", R"(lastUpdateCheck="2024-05-01T13:45:10.250+02:00")", Ids::lastUpdateCheck,
                    juce::var ("2024-05-01T13:45:10.250+02:00") }),
    NamedAfterDescription());

    TEST_F (SettingsStoreTest, FolderInPlaceOfTheFileIsLoggedNotFatal)
    {
        // Creating the inner folder also creates its parents, so the settings path itself becomes
        // a folder that is not empty.
        ASSERT_TRUE (folders.getSettingsFile().getChildFile ("inside").createDirectory().wasOk());

        {
            SettingsHandle handle;
            EXPECT_EQ (handle->tree[Ids::midiNotes].toString(), SettingsStore::getDefaultMidiNotes());
        }

        // Unlike the unusable files above, a folder is left where it is and not moved aside, so
        // the write at release fails and is logged.
        EXPECT_TRUE (folders.getSettingsFile().getChildFile ("inside").isDirectory());
        EXPECT_TRUE (logger.contains ("is a folder"));
        EXPECT_TRUE (logger.contains ("Could not write"));
    }

    TEST_F (SettingsStoreTest, UnwritableFolderIsLoggedNotFatal)
    {
        const auto blocker = folders.getRoot().getChildFile ("blocker");
        ASSERT_TRUE (blocker.replaceWithText ("a file, not a folder"));
        // The data home now points at a plain file, below which no folder can be created. It must
        // be set before the handle is made, so that the store looks there.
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
        // The first handle is gone and no file could be written, so the value has to come from
        // memory that outlives the holders.
        EXPECT_TRUE (static_cast<bool> (handle->tree[Ids::theme]));
    }

    TEST_F (SettingsStoreTest, FailedWriteIsReportedToTheCaller)
    {
        // Calls the writer directly, with no handle involved. The folder in the path is never
        // created, and the error must name the path.
        const auto result = SettingsStore::write (juce::ValueTree (Ids::SETTINGS),
                                                  folders.getRoot().getChildFile ("missing/settings.xml"));

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains ("missing/settings.xml"));
    }
} // namespace
