/*
 * Tests that readRegularFile accepts regular files up to a size cap and refuses everything else
 * with a telling message. Each case has a function that makes something at a path in a temporary
 * folder; the test then reads that path and checks the outcome, the size and the error text. A
 * watchdog is set up before the read, because some of these paths could otherwise block or never
 * end.
 */
#include "IsolatedDataFolders.h"
#include "RegularFile.h"
#include "TestCaseName.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    struct FileCase
    {
        std::string name;
        std::function<void (const juce::File& path)> make;
        // The largest accepted size in bytes, inclusive: 100 bytes pass a cap of 100 and 101 do
        // not.
        size_t cap;
        std::optional<size_t> readsBytes;   // nothing when the file is refused
        const char* mentions;

        friend void PrintTo (const FileCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    void writeBytes (const juce::File& file, size_t numBytes)
    {
        // The second argument fills the block with zeros; the cases compare sizes, not content.
        juce::MemoryBlock bytes (numBytes, true);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    void makeLink (const juce::File& file, const char* target)
    {
        // The target is stored as given and need not exist. A relative one is resolved from the
        // link's own folder, so "target.xml" means the file beside the link.
        ASSERT_EQ (::symlink (target, file.getFullPathName().toRawUTF8()), 0);
    }

    class RegularFileTest  : public testing::TestWithParam<FileCase>
    {
    protected:
        IsolatedDataFolders folders;
    };

    TEST_P (RegularFileTest, ReadsOnlyRegularFilesWithinTheCap)
    {
        const auto& testCase = GetParam();
        const auto path = folders.getRoot().getChildFile ("file.xml");
        testCase.make (path);

        const Watchdog watchdog ("reading " + testCase.name);
        // Starts with five old bytes, so a size of 0 after a refusal or an empty file shows that
        // the call cleared them.
        juce::MemoryBlock contents ("stale", 5);
        const auto result = readRegularFile (path, testCase.cap, contents);

        if (testCase.readsBytes.has_value())
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (contents.getSize(), *testCase.readsBytes);
        }
        else
        {
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().contains (testCase.mentions)) << result.getErrorMessage();
            EXPECT_EQ (contents.getSize(), 0u);
        }
    }

    // Opening a pipe for reading normally waits for a writer, and /dev/zero never reaches an end,
    // so a size check alone would not stop either. Links are followed and judged by what they lead
    // to. /dev/tty cannot be opened without a controlling terminal but can be with one, so the
    // reason for its refusal varies and no wording is demanded.
    INSTANTIATE_TEST_SUITE_P (RegularFile, RegularFileTest, testing::Values (
        FileCase { "empty file", [] (const juce::File& f) { ASSERT_TRUE (f.create().wasOk()); }, 100, 0u, "" },
        FileCase { "file at the cap", [] (const juce::File& f) { writeBytes (f, 100); }, 100, 100u, "" },
        FileCase { "file larger than a read at a time", [] (const juce::File& f) { writeBytes (f, 100000); }, 100000, 100000u, "" },
        FileCase { "file one byte over the cap", [] (const juce::File& f) { writeBytes (f, 101); }, 100, std::nullopt, "larger than 100 bytes" },
        FileCase { "link to a regular file", [] (const juce::File& f)
                   {
                       writeBytes (f.getSiblingFile ("target.xml"), 10);
                       makeLink (f, "target.xml");
                   }, 100, 10u, "" },
        FileCase { "missing file", [] (const juce::File&) {}, 100, std::nullopt, "cannot be opened" },
        FileCase { "folder", [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory().wasOk()); }, 100, std::nullopt, "is a folder" },
        FileCase { "named pipe without a writer", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); },
                   100, std::nullopt, "not a regular file" },
        FileCase { "link to the endless zero device", [] (const juce::File& f) { makeLink (f, "/dev/zero"); }, 100, std::nullopt, "not a regular file" },
        FileCase { "link to a terminal device", [] (const juce::File& f) { makeLink (f, "/dev/tty"); }, 100, std::nullopt, "" },
        FileCase { "link that leads nowhere", [] (const juce::File& f) { makeLink (f, "nowhere.xml"); }, 100, std::nullopt, "cannot be opened" }),
    NamedAfterDescription());
} // namespace
