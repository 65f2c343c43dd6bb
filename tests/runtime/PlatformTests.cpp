/*
 * Checks the runtime's tag hash, string and list growth, list bounds handling, platform services
 * and console logger against fixed expected values. Most tests build their own objects, while the
 * platform and logger tests go through the shared currentPlatform and console pointers. The list's
 * range message is limited for the whole process, so its test runs in a child process and gets the
 * message count back as the exit code.
 */
#include "TesseraList.h"
#include "TesseraPlatform.h"
#include "TesseraString.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Tessera;

TEST (MessageTag, HashesSignedBytes)
{
    // The "\xE9" case pins sign extension: as a signed byte it is -23, which is 0xFFFFFFE9 in 32
    // bits, where an unsigned byte would give 0xE9.
    struct Case { std::string text; MessageTag expected; };

    const Case cases[] = {
        { "", 0x00000000u },
        { "abc", 0x3025F862u },
        { "Refresh Trig Points", 0x68C9FEC2u },
        { "\xE9", 0xFFFFFFE9u },
    };

    for (const auto& c : cases)
        EXPECT_EQ (computeMessageTag (c.text.c_str()), c.expected) << '"' << c.text << '"';
}

TEST (String, GrowsByDoublingFromSixteenBytes)
{
    struct Case { size_t appended; size_t expectedCapacity; };

    // Capacity counts the terminating zero: 15 characters need 16 bytes and fit, 16 need 17 and
    // double the buffer to 32, and 32 need 33 and take it to 64.
    for (const auto& c : { Case { 15, 16 }, Case { 16, 32 }, Case { 31, 32 }, Case { 32, 64 } })
    {
        String s;
        const std::string text (c.appended, 'x');
        s.append (text.c_str());

        EXPECT_EQ (s.capacity(), c.expectedCapacity) << c.appended;
        EXPECT_EQ (s.length(), c.appended);
        EXPECT_EQ (std::string (s.c_str()), text);
    }

    String built ("0123456789abcde");
    EXPECT_EQ (built.capacity(), 16u);
    built.append ("f");
    EXPECT_EQ (built.capacity(), 32u);
    EXPECT_STREQ (built.c_str(), "0123456789abcdef");
}

TEST (List, GrowsInStepsOfEight)
{
    list l;
    EXPECT_EQ (l.capacity(), 0u);

    for (int i = 0; i < 8; ++i)
        l.push (i);

    EXPECT_EQ (l.capacity(), 8u);
    l.push (8);
    EXPECT_EQ (l.capacity(), 16u);

    // Pushes elements 10 to 17; the last one no longer fits in 16 places, so capacity goes to 24.
    for (int i = 9; i < 17; ++i)
        l.push (i);

    EXPECT_EQ (l.capacity(), 24u);
    EXPECT_EQ (l.size(), 17u);

    const list copy (l);
    // A copy takes over the capacity of 24, not just room for its 17 elements.
    EXPECT_EQ (copy.capacity(), 24u);
    EXPECT_EQ (copy[16], 16.0);
}

TEST (List, OutOfRangeAccessReadsZeroAndLosesTheWrite)
{
    list l;
    l.push (1.0);
    l.push (2.0);

    EXPECT_EQ (l[2], 0.0);
    // Index 2 is past the size though within the allocated capacity; the write must neither grow
    // the list nor show up in the next read.
    l[2] = 5.0;
    EXPECT_EQ (l.size(), 2u);
    EXPECT_EQ (l[0], 1.0);
    EXPECT_EQ (l[1], 2.0);
    EXPECT_EQ (l[2], 0.0);
}

namespace
{
    int countOccurrences (const std::string& haystack, const std::string& needle)
    {
        int count = 0;

        // Searching on from pos + 1 counts overlapping matches too, so "aa" occurs twice in "aaa".
        for (auto pos = haystack.find (needle); pos != std::string::npos; pos = haystack.find (needle, pos + 1))
            ++count;

        return count;
    }

    [[noreturn]] void exitWithListErrorCount()
    {
        testing::internal::CaptureStdout();

        list a;
        a.push (1.0);
        a.push (2.0);
        [[maybe_unused]] auto first = a[2];

        // A second list shows that the limit on the message is not kept per list: two bad reads on
        // two lists must still give a count of 1.
        list b;
        [[maybe_unused]] auto second = b[7];

        std::exit (countOccurrences (testing::internal::GetCapturedStdout(), "list index out of range"));
    }
}

TEST (List, OutOfRangeMessageIsPrintedOncePerProcess)
{
    // A fresh process, so that no earlier test has already used up the one message.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (exitWithListErrorCount(), testing::ExitedWithCode (1), "");
}

TEST (Platform, ServicesBehaveAsTheCLibrary)
{
    auto& platform = *currentPlatform;

    EXPECT_EQ (platform.realloc (nullptr, 0), nullptr);
    auto* block = platform.malloc (16);
    EXPECT_EQ (platform.realloc (block, 0), nullptr);

    char buffer[16];
    platform.toString (buffer, sizeof (buffer), 1.5);
    EXPECT_STREQ (buffer, "1.500000");
    // Four bytes hold three characters and the terminator, so "1.500000" is cut to "1.5".
    platform.toString (buffer, 4, 1.5);
    EXPECT_STREQ (buffer, "1.5");

    EXPECT_THROW (platform.error (0, "x"), std::out_of_range);
    EXPECT_THROW (platform.error (1, "x"), std::runtime_error);
    EXPECT_NO_THROW (platform.assertTrue (true, "x"));

    // EXPECT_THROW cannot look at the message, hence the explicit catch.
    try
    {
        platform.assertTrue (false, "x");
        FAIL() << "assertTrue (false) must throw";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "x");
    }
}

TEST (Logger, ConsoleWritesPrefixTabTextAndAnEmptyLine)
{
    struct Case { LogLevel level; const char* expected; };

    for (const auto& c : { Case { LogLevel::Info, "[INFO]\thello\n\n" },
                           Case { LogLevel::Warning, "[WARNING]\thello\n\n" },
                           Case { LogLevel::Error, "[ERROR]\thello\n\n" } })
    {
        testing::internal::CaptureStdout();
        console->log (c.level, "hello");
        EXPECT_EQ (testing::internal::GetCapturedStdout(), c.expected);
    }
}
