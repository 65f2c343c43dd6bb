/*
 * Covers reading, ordering and printing of VersionNumber, and then the decision whether a release
 * list offers something newer than the plugin. Reading takes exactly three parts separated by dots
 * and falls back to 0.0.0 for any other count. The decision builds on that order and looks only at
 * the first entry of the list.
 */
#include "ReleaseNotesEntry.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
    struct ParseCase
    {
        const char* text;
        VersionNumber expected;
    };

    std::ostream& operator<< (std::ostream& out, const ParseCase& c)
    {
        // The quotes make the empty text and leading blanks visible in failure messages.
        return out << '"' << c.text << '"';
    }

    class VersionNumberParse  : public testing::TestWithParam<ParseCase> {};

    // Each part is read as blanks, an optional sign and then digits up to the first other
    // character, so " 1.+2.-3" gives 1, 2, -3. A part without digits counts as 0.
    TEST_P (VersionNumberParse, readsThreePartsLikeAtoi)
    {
        const VersionNumber parsed (juce::String (GetParam().text));

        EXPECT_EQ (parsed.major, GetParam().expected.major);
        EXPECT_EQ (parsed.minor, GetParam().expected.minor);
        EXPECT_EQ (parsed.patch, GetParam().expected.patch);
    }

    // An empty part still counts as a part: "1..3" has three and gives 1.0.3, while "1.3" has two
    // and gives 0.0.0. Values outside the int range stop at its ends, so 99999999999 becomes
    // INT_MAX instead of wrapping.
    INSTANTIATE_TEST_SUITE_P (Texts, VersionNumberParse, testing::Values (
        ParseCase { "1.2.0",                { 1, 2, 0 } },
        ParseCase { "1.10.0",               { 1, 10, 0 } },
        ParseCase { "2.0.1-beta",           { 2, 0, 1 } },
        ParseCase { "x.1.0",                { 0, 1, 0 } },
        ParseCase { " 1.+2.-3",             { 1, 2, -3 } },
        ParseCase { "\t7. 8.9z",            { 7, 8, 9 } },
        ParseCase { "1.3",                  { 0, 0, 0 } },
        ParseCase { "1.3.0.1",              { 0, 0, 0 } },
        ParseCase { "1..3",                 { 1, 0, 3 } },
        ParseCase { "..",                   { 0, 0, 0 } },
        ParseCase { "",                     { 0, 0, 0 } },
        ParseCase { "one.two.three",        { 0, 0, 0 } },
        ParseCase { "2147483647.0.0",       { INT_MAX, 0, 0 } },
        ParseCase { "99999999999.0.0",      { INT_MAX, 0, 0 } },
        ParseCase { "1.99999999999999999999999.0", { 1, INT_MAX, 0 } },
        ParseCase { "-99999999999.1.1",     { INT_MIN, 1, 1 } }));

    struct OrderCase
    {
        VersionNumber a, b;
        bool aIsLess;
    };

    std::ostream& operator<< (std::ostream& out, const OrderCase& c)
    {
        return out << c.a.toString() << " < " << c.b.toString();
    }

    class VersionNumberOrder  : public testing::TestWithParam<OrderCase> {};

    // The first part that differs decides, so 1.99.99 comes before 2.0.0. Equal versions are not
    // less than each other, as sorting requires.
    TEST_P (VersionNumberOrder, comparesPartByPartAsSignedNumbers)
    {
        EXPECT_EQ (GetParam().a < GetParam().b, GetParam().aIsLess);
    }

    // The last pair differs by one at the top of the int range, where a comparison made in float
    // would see both as equal.
    INSTANTIATE_TEST_SUITE_P (Pairs, VersionNumberOrder, testing::Values (
        OrderCase { { 1, 9, 2 },    { 1, 10, 0 },   true },
        OrderCase { { 1, 10, 0 },   { 1, 9, 2 },    false },
        OrderCase { { 1, 2, 0 },    { 1, 2, 0 },    false },
        OrderCase { { 1, 2, 0 },    { 1, 2, 1 },    true },
        OrderCase { { 1, 99, 99 },  { 2, 0, 0 },    true },
        OrderCase { { 2, 0, 0 },    { 1, 99, 99 },  false },
        OrderCase { { -1, 5, 5 },   { 0, 0, 0 },    true },
        OrderCase { { 0, 0, 1 },    { 0, 0, -1 },   false },
        OrderCase { { INT_MAX - 1, 0, 0 }, { INT_MAX, 0, 0 }, true }));

    TEST (VersionNumberText, joinsDecimalPartsWithDots)
    {
        EXPECT_EQ (VersionNumber (1, 10, 0).toString(), "1.10.0");
        EXPECT_EQ (VersionNumber (-1, 2, -3).toString(), "-1.2.-3");
        EXPECT_EQ (VersionNumber().toString(), "0.0.0");
    }

    struct NewerCase
    {
        std::vector<const char*> newestFirst;
        bool newer;
    };

    std::ostream& operator<< (std::ostream& out, const NewerCase& c)
    {
        // front() on an empty vector is undefined, so the empty case needs its own text.
        return out << (c.newestFirst.empty() ? "none" : c.newestFirst.front());
    }

    class NewerRelease  : public testing::TestWithParam<NewerCase> {};

    // Only the list is passed in; the plugin's own version comes from elsewhere. The cases fit
    // just one value: 1.2.0 is not newer and 1.2.1 is, so the plugin must be at 1.2.0, and raising
    // its version means revising this table.
    TEST_P (NewerRelease, comparesTheFirstReleaseWithThePluginVersion)
    {
        juce::Array<ReleaseNotesEntry> releases;

        for (const auto* text : GetParam().newestFirst)
        {
            ReleaseNotesEntry entry;
            entry.version = VersionNumber (juce::String (text));
            releases.add (entry);
        }

        EXPECT_EQ (isNewerReleaseAvailable (releases), GetParam().newer);
    }

    // The list is expected newest first, so only its first entry counts.
    INSTANTIATE_TEST_SUITE_P (Lists, NewerRelease, testing::Values (
        NewerCase { {},                      false },
        NewerCase { { "1.2.0" },             false },
        NewerCase { { "1.1.9" },             false },
        NewerCase { { "1.2.1" },             true },
        NewerCase { { "1.3.0", "1.2.0" },    true },
        NewerCase { { "1.2.0", "1.3.0" },    false },
        NewerCase { { "99999999999.0.0" },   true }));
}
