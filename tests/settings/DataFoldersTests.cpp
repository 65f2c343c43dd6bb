/*
 * Tests where the user and common data folders are found and how a file's text is replaced. Each
 * test gets a temporary folder tree through IsolatedDataFolders, which points the XDG variables
 * into it, and then changes variables or files before calling the function under test. The folder
 * tests compare the returned path, what exists on disk and what was logged. The replacement tests
 * also look for files left beside the target.
 */
#include "CapturingLogger.h"
#include "DataFolders.h"
#include "IsolatedDataFolders.h"
#include "ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // The folders member is built before the logger, so the environment already points into the
    // temporary tree when logging starts, and it is put back after the logger is gone.
    class DataFoldersTest  : public testing::Test
    {
    protected:
        IsolatedDataFolders folders;
        CapturingLogger logger;
    };

    TEST_F (DataFoldersTest, UserFolderLiesUnderXdgDataHomeAndIsCreated)
    {
        const auto folder = getUserDataFolder();

        EXPECT_EQ (folder, folders.getUserFolder());
        EXPECT_TRUE (folder.isDirectory());
        EXPECT_TRUE (logger.getLines().isEmpty());
    }

    TEST_F (DataFoldersTest, UserFolderFallsBackToLocalShareInHome)
    {
        const auto home = folders.getRoot().getChildFile ("user-home");
        const auto expected = home.getChildFile (".local/share/Varnholmics/Kestrivel");
        // HOME is moved into the temporary tree as well, so the fallback does not create folders
        // in the real home; the fixture restores it.
        IsolatedDataFolders::set ("HOME", home.getFullPathName());

        struct Case { const char* name; const char* dataHome; bool logged; };

        // Unset and empty fall back silently, while a relative path also falls back but is logged.
        // The relative case stays last, so its message cannot yet exist when the earlier cases
        // check that it is absent.
        for (const auto& testCase : { Case { "unset", nullptr, false },
                                      Case { "empty", "", false },
                                      Case { "relative", "relative/data", true } })
        {
            SCOPED_TRACE (testCase.name);

            if (testCase.dataHome == nullptr)
                IsolatedDataFolders::unset ("XDG_DATA_HOME");
            else
                IsolatedDataFolders::set ("XDG_DATA_HOME", testCase.dataHome);

            EXPECT_EQ (getUserDataFolder(), expected);
            EXPECT_TRUE (expected.isDirectory());
            EXPECT_EQ (logger.contains ("relative/data"), testCase.logged);
        }
    }

    TEST_F (DataFoldersTest, CommonFolderIsTheFirstExistingOneUnderXdgDataDirs)
    {
        // expectedSystemFolder is an index for getSystemFolder: 0 is the first entry of
        // XDG_DATA_DIRS and 1 the second. With both present the first wins.
        struct Case { const char* name; bool firstExists; bool secondExists; int expectedSystemFolder; };

        // -1 stands for the user folder, which a per-user installation uses.
        for (const auto& testCase : { Case { "neither", false, false, -1 },
                                      Case { "second only", false, true, 1 },
                                      Case { "both", true, true, 0 } })
        {
            SCOPED_TRACE (testCase.name);

            for (int index : { 0, 1 })
            {
                const auto folder = folders.getSystemFolder (index).getChildFile ("Varnholmics/Kestrivel");
                const auto shouldExist = index == 0 ? testCase.firstExists : testCase.secondExists;

                // Each case sets up both locations itself, by creating or deleting, so it does not
                // depend on what the case before it left behind.
                if (shouldExist)
                    ASSERT_TRUE (folder.createDirectory().wasOk());
                else
                    folders.getSystemFolder (index).deleteRecursively();
            }

            const auto expected = testCase.expectedSystemFolder < 0
                                    ? folders.getUserFolder()
                                    : folders.getSystemFolder (testCase.expectedSystemFolder).getChildFile ("Varnholmics/Kestrivel");

            EXPECT_EQ (getCommonDataFolder(), expected);
            EXPECT_TRUE (expected.isDirectory());

            // Nothing is ever made in the system locations.
            EXPECT_EQ (folders.getSystemFolder (0).exists(), testCase.firstExists);
            EXPECT_EQ (folders.getSystemFolder (1).exists(), testCase.secondExists);
        }
    }

    TEST_F (DataFoldersTest, CommonFolderSkipsRelativeAndEmptyEntries)
    {
        const auto installed = folders.getSystemFolder (1).getChildFile ("Varnholmics/Kestrivel");
        ASSERT_TRUE (installed.createDirectory().wasOk());
        // Splits at the colons into two empty entries, a relative one and the second system
        // folder. The first three must be passed over, and the relative one is logged.
        IsolatedDataFolders::set ("XDG_DATA_DIRS", "::relative/share:" + folders.getSystemFolder (1).getFullPathName());

        EXPECT_EQ (getCommonDataFolder(), installed);
        EXPECT_TRUE (logger.contains ("relative/share"));
    }

    TEST_F (DataFoldersTest, FolderThatCannotBeCreatedIsLoggedAndReturned)
    {
        // Even root cannot make a folder inside a plain file.
        const auto blocker = folders.getRoot().getChildFile ("blocker");
        ASSERT_TRUE (blocker.replaceWithText ("a file, not a folder"));
        IsolatedDataFolders::set ("XDG_DATA_HOME", blocker.getChildFile ("data").getFullPathName());

        const auto folder = getUserDataFolder();

        // The path is returned even though the folder could not be made, so a caller cannot take a
        // returned folder as proof that it exists.
        EXPECT_EQ (folder, blocker.getChildFile ("data/Varnholmics/Kestrivel"));
        EXPECT_FALSE (folder.exists());
        EXPECT_TRUE (logger.contains (folder.getFullPathName()));
        // With no system folder present, the common folder falls back to the user folder and gives
        // the same path.
        EXPECT_EQ (getCommonDataFolder(), folder);
    }

    TEST_F (DataFoldersTest, PlainFileInTheFolderPlaceIsLeftAlone)
    {
        // Only the parent is created, so that a plain file can take the place where the folder
        // would go.
        ASSERT_TRUE (folders.getUserFolder().getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (folders.getUserFolder().replaceWithText ("kept"));

        EXPECT_EQ (getUserDataFolder(), folders.getUserFolder());
        EXPECT_EQ (folders.getUserFolder().loadFileAsString(), "kept");
    }

    //==============================================================================
    class ReplaceFileWithTextTest  : public DataFoldersTest
    {
    protected:
        // This initialiser uses folders, which belongs to the base class and is therefore already
        // built.
        const juce::File target = folders.getRoot().getChildFile ("target.xml");

        // Looks at plain files directly in the root, so a temporary file left over from a
        // replacement shows up next to the target.
        juce::Array<juce::File> getFilesBesideTarget() const
        {
            return folders.getRoot().findChildFiles (juce::File::findFiles, false, "*");
        }
    };

    TEST_F (ReplaceFileWithTextTest, WritesUtf8WithCrlfLineEnds)
    {
        ASSERT_TRUE (target.replaceWithText ("old"));

        // The text mixes a lone line feed with a carriage return and line feed pair. The lone one
        // gains a carriage return, the pair must not gain a second one, and the accented letter
        // stays as its two UTF-8 bytes.
        EXPECT_TRUE (replaceFileWithText (target, juce::String (juce::CharPointer_UTF8 ("first\nsecond \xc3\xa9\r\nthird"))).wasOk());

        juce::MemoryBlock bytes;
        ASSERT_TRUE (target.loadFileAsData (bytes));
        // Compares raw bytes with their exact count, since reading the file as text could hide a
        // difference in line ends or a byte order mark.
        EXPECT_EQ (std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()), "first\r\nsecond \xc3\xa9\r\nthird");
        EXPECT_EQ (getFilesBesideTarget(), juce::Array<juce::File> { target });
    }

    TEST_F (ReplaceFileWithTextTest, WriteThatFailsPartWayLeavesTheOldFileWhole)
    {
        const juce::String oldContent ("the settings the user saved");
        ASSERT_TRUE (target.replaceWithText (oldContent));

        // Declared outside the block so that it outlives the limit; juce::Result has no public
        // default constructor, so it starts as ok.
        juce::Result result = juce::Result::ok();

        {
            // The new text is 12 characters repeated 100 times, 1200 bytes against a limit of 64.
            // The inner block ends the limit before the checks below run.
            const ScopedFileSizeLimit fullDisk (64);
            result = replaceFileWithText (target, juce::String::repeatedString ("new content ", 100));
        }

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (target.getFullPathName()));
        EXPECT_EQ (target.loadFileAsString(), oldContent);
        EXPECT_EQ (getFilesBesideTarget(), juce::Array<juce::File> { target });
    }

    TEST_F (ReplaceFileWithTextTest, MissingFolderIsReported)
    {
        // The parent folder does not exist, and the call must report that rather than create it.
        const auto nowhere = folders.getRoot().getChildFile ("missing/target.xml");

        EXPECT_TRUE (replaceFileWithText (nowhere, "text").failed());
        EXPECT_FALSE (nowhere.exists());
    }
} // namespace
