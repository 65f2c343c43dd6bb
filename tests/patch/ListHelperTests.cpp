/*
 * Checks the patch's list helpers and its scan for a sample that is not zero, largely through
 * tables of inputs and expected results. makeList and contents convert between plain vectors and
 * the patch's list types, so the tables can be written as doubles. The behaviour for an index out
 * of range is observed in a child process, which packs what it saw into its exit code.
 */
#include "KestrivelPatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using namespace Tessera;

namespace
{
    template <typename List>
    List makeList (const std::vector<double>& values)
    {
        List made;

        // Adding 0 to the element turns its reference into a plain value type, which the cast can
        // then name for list and indexlist alike.
        for (auto v : values)
            made.push (static_cast<decltype (*made.begin() + 0)> (v));

        return made;
    }

    template <typename List>
    std::vector<double> contents (const List& l)
    {
        return std::vector<double> (l.begin(), l.end());
    }
}

//==============================================================================
TEST (TakeListSegment, TakesTheFrontTripleAndKeepsTheRest)
{
    struct Case { std::vector<double> source, taken, left; };

    // Besides the usual triple, the rows cover a source with fewer than three values, which is
    // taken whole, and an empty one, which gives an empty list.
    const Case cases[] = {
        { { 1, 2, 3 },                { 1, 2, 3 }, {} },
        { { 1, 2, 3, 4, 5, 6, 7 },    { 1, 2, 3 }, { 4, 5, 6, 7 } },
        { { 1, 2 },                   { 1, 2 },    {} },
        { { 1 },                      { 1 },       {} },
        { {},                         {},          {} },
        { { 1, 2, 3, 4 },             { 1, 2, 3 }, { 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.source.size() << " values");

        auto source = makeList<list> (c.source);
        // Taking a segment must move the rest down within the same storage: once 1 to 7 have lost
        // their front triple, 4 stands at the old begin() and the capacity is unchanged.
        const auto capacityBefore = source.capacity();
        const auto* storageBefore = source.begin();

        const auto taken = takeListSegment (source);

        EXPECT_EQ (contents (taken), c.taken);
        EXPECT_EQ (contents (source), c.left);
        EXPECT_EQ (source.capacity(), capacityBefore);
        EXPECT_EQ (source.begin(), storageBefore);
        // One to three taken values come with room for 8, while an empty result has no capacity at
        // all.
        EXPECT_EQ (taken.capacity(), c.taken.empty() ? 0u : 8u);
    }
}

TEST (SortListPair, SortsTheKeysAndMovesTheCompanionAlong)
{
    struct Case { std::vector<double> keys, companion; int64_t first, last; std::vector<double> sortedKeys, movedCompanion; };

    // Both bounds are inclusive: in the last row, first 1 and last 2 sort just the middle pair, so
    // 4, 3, 2, 1 becomes 4, 2, 3, 1. Equal keys leave the companion as it was, and a first above
    // last changes nothing.
    const Case cases[] = {
        { { 3, 1, 2 },       { 30, 10, 20 },       0, 2, { 1, 2, 3 },       { 10, 20, 30 } },
        { { 0, 0, 0, 0 },    { 5, 6, 7, 8 },       0, 3, { 0, 0, 0, 0 },    { 5, 6, 7, 8 } },
        { { 3, 1, 2 },       { 30, 10, 20 },       2, 0, { 3, 1, 2 },       { 30, 10, 20 } },
        { { 9, 5, 7, 1, 3 }, { 90, 50, 70, 10, 30 }, 0, 4, { 1, 3, 5, 7, 9 }, { 10, 30, 50, 70, 90 } },
        { { 4, 3, 2, 1 },    { 40, 30, 20, 10 },   1, 2, { 4, 2, 3, 1 },    { 40, 20, 30, 10 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "first " << c.first << " last " << c.last);

        auto keys = makeList<indexlist> (c.keys);
        auto companion = makeList<indexlist> (c.companion);
        KestrivelPatch::sortListPair (keys, companion, c.first, c.last);

        EXPECT_EQ (contents (keys), c.sortedKeys);
        EXPECT_EQ (contents (companion), c.movedCompanion);
    }
}

TEST (ExchangeListElements, SwapsTwoPositions)
{
    auto l = makeList<indexlist> ({ 7, 8, 9 });
    KestrivelPatch::exchangeListElements (l, 0, 2);
    EXPECT_EQ (contents (l), (std::vector<double> { 9, 8, 7 }));

    // Exchanging a position with itself must keep its value.
    KestrivelPatch::exchangeListElements (l, 1, 1);
    EXPECT_EQ (contents (l), (std::vector<double> { 9, 8, 7 }));
}

namespace
{
    int countOccurrences (const std::string& haystack, const std::string& needle)
    {
        int count = 0;

        for (auto pos = haystack.find (needle); pos != std::string::npos; pos = haystack.find (needle, pos + 1))
            ++count;

        return count;
    }

    /** Exits with a code that tells what happened: 10 + the number of messages printed, or a
        small code naming the first wrong list contents. */
    [[noreturn]] void exchangeOutOfRangeAndExit()
    {
        testing::internal::CaptureStdout();

        auto l = makeList<indexlist> ({ 7, 8, 9 });
        // Position 5 reads as 0, which lands in position 0, and the 7 meant for position 5 is
        // lost, leaving 0, 8, 9.
        KestrivelPatch::exchangeListElements (l, 0, 5);

        auto keys = makeList<indexlist> ({ 2, 1 });
        auto companion = makeList<indexlist> ({ 20 });
        // Sorting the keys 2, 1 exchanges positions 0 and 1 in both lists, but the companion has
        // just one element. Its position 0 receives the 0 read from position 1, and the 20 is
        // lost.
        KestrivelPatch::sortListPair (keys, companion, 0, 1);

        // Ends the capture, so it has to come after both calls whose messages are counted.
        const auto printed = countOccurrences (testing::internal::GetCapturedStdout(), "list index out of range");

        if (contents (l) != std::vector<double> { 0, 8, 9 })
            std::exit (1);

        if (contents (keys) != std::vector<double> { 1, 2 } || contents (companion) != std::vector<double> { 0 })
            std::exit (2);

        std::exit (10 + printed);
    }
}

TEST (ExchangeListElements, OutOfRangeReadsZeroLosesTheWriteAndReportsOncePerProcess)
{
    // A fresh process, so that no earlier test has already used up the one message.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // 11 is 10 plus one message, although both calls above went out of range.
    EXPECT_EXIT (exchangeOutOfRangeAndExit(), testing::ExitedWithCode (11), "");
}

//==============================================================================
TEST (AnyNonZero, FindsOneSampleThatIsNotAZeroWhereverItLiesAndNothingPastTheEnd)
{
    // 5.0e-324 is the smallest positive double, a subnormal, and NaN compares unequal to zero;
    // both must count as found.
    const double found[] = { 1.0, -1.0e-300, 5.0e-324, std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::infinity() };

    // Starts at 0, where the value just past the end is the sole element and must not be read as
    // part of the range.
    for (size_t count = 0; count <= 7; ++count)
    {
        // Zeros of both signs, and a value that is not zero just past the end.
        std::vector<double> samples (count + 1, 0.0);

        // Minus zero has its sign bit set yet equals 0.0, so a scan that compared raw bits would
        // fail here.
        for (size_t i = 0; i < count; i += 2)
            samples[i] = -0.0;

        samples[count] = 1.0;
        EXPECT_FALSE (anyNonZero (samples.data(), count)) << count << " zeros";

        for (size_t at = 0; at < count; ++at)
        {
            for (const auto value : found)
            {
                // A fresh copy for each value keeps it the one non-zero sample within count.
                auto withOne = samples;
                withOne[at] = value;
                EXPECT_TRUE (anyNonZero (withOne.data(), count)) << value << " at " << at << " of " << count;
            }
        }
    }
}
