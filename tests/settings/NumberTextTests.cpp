/*
 * Tests the strict reading of numbers from text and the looser reading of numbers and truth values
 * from a juce::var. Two parameterised suites run each input through a pair of conversions and
 * compare both results, where an empty optional means the input is refused. A separate test covers
 * integers with explicit bounds.
 */
#include "NumberText.h"
#include "TestCaseName.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{
    struct NumberCase
    {
        std::string name;
        const char* text;
        std::optional<double> asDouble;
        // Empty for text that is a valid double but not plain integer digits, such as "1e3", or
        // that does not fit 64 bits.
        std::optional<juce::int64> asInteger;

        friend void PrintTo (const NumberCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class NumberTextTest  : public testing::TestWithParam<NumberCase> {};

    TEST_P (NumberTextTest, ReadsOnlyAWholeDecimalNumberInRange)
    {
        const auto& testCase = GetParam();

        // Doubles are compared exactly, so the reading must give the same value as the compiler
        // gives for the literal.
        EXPECT_EQ (NumberText::toDouble (testCase.text), testCase.asDouble);
        EXPECT_EQ (NumberText::toInteger (testCase.text), testCase.asInteger);
    }

    constexpr auto none = std::nullopt;

    // 9223372036854775808 is 2^63, one too many for a signed 64-bit integer but a valid double.
    // The exponent 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, turning an overflow into
    // 10. Values too small for a double, such as 1e-400, are refused rather than read as zero.
    INSTANTIATE_TEST_SUITE_P (NumberText, NumberTextTest, testing::Values (
        NumberCase { "integer", "60", 60.0, 60 },
        NumberCase { "negative fraction", "-0.5", -0.5, none },
        NumberCase { "leading plus", "+2", 2.0, 2 },
        NumberCase { "exponent", "1e3", 1000.0, none },
        NumberCase { "fraction without integer part", ".25", 0.25, none },
        NumberCase { "as the framework writes a float", "0.300000011920929", 0.300000011920929, none },
        NumberCase { "largest 64-bit integer", "9223372036854775807", 9223372036854775807.0, std::numeric_limits<juce::int64>::max() },
        NumberCase { "one beyond the largest 64-bit integer", "9223372036854775808", 9223372036854775808.0, none },
        NumberCase { "long integer", "99999999999999999999999", 1e23, none },
        NumberCase { "long exponent overflows", "1e4294967297", none, none },
        NumberCase { "exponent beyond double", "1e309", none, none },
        NumberCase { "exponent below double", "1e-400", none, none },
        NumberCase { "empty", "", none, none },
        NumberCase { "sign alone", "-", none, none },
        NumberCase { "two signs", "+-1", none, none },
        NumberCase { "trailing letters", "60x", none, none },
        NumberCase { "a word", "abc", none, none },
        NumberCase { "leading space", " 1", none, none },
        NumberCase { "trailing space", "1 ", none, none },
        NumberCase { "exponent without digits", "1e", none, none },
        NumberCase { "two points", "1.2.3", none, none },
        NumberCase { "comma as decimal point", "0,5", none, none },
        NumberCase { "hexadecimal", "0x10", none, none },
        NumberCase { "infinity", "inf", none, none },
        NumberCase { "spelt infinity", "-Infinity", none, none },
        NumberCase { "not a number", "nan", none, none }),
    NamedAfterDescription());

    TEST (NumberText, IntegerWithinBounds)
    {
        // Both bounds are inclusive: 127 and -1 pass, 128 does not.
        EXPECT_EQ (NumberText::toInteger ("127", -1, 127), 127);
        EXPECT_EQ (NumberText::toInteger ("-1", -1, 127), -1);
        EXPECT_EQ (NumberText::toInteger ("128", -1, 127), std::nullopt);
        // 4294967296 is 2^32, which would become 0 if narrowed to 32 bits before the range check
        // and would then wrongly pass.
        EXPECT_EQ (NumberText::toInteger ("4294967296", 0, std::numeric_limits<int>::max()), std::nullopt);
    }

    // The two results are independent: "yes" has a truth value but is no number, and a word such
    // as "soft" is neither.
    struct VarCase
    {
        std::string name;
        juce::var value;
        std::optional<double> asDouble;
        std::optional<bool> asBool;

        friend void PrintTo (const VarCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class NumberTextVarTest  : public testing::TestWithParam<VarCase> {};

    TEST_P (NumberTextVarTest, ReadsNumbersAndTruthValuesHeldInAVar)
    {
        const auto& testCase = GetParam();

        EXPECT_EQ (NumberText::varToDouble (testCase.value), testCase.asDouble);
        EXPECT_EQ (NumberText::varToBool (testCase.value), testCase.asBool);
    }

    // Unlike the plain text conversions, which refuse " 1", a var's text may have spaces round it.
    // Truth words are matched whatever their case. A number is true when it is not zero, judged
    // without going through a 64-bit integer, which the 20-digit value would overflow. Infinity is
    // refused for both readings.
    INSTANTIATE_TEST_SUITE_P (NumberText, NumberTextVarTest, testing::Values (
        VarCase { "int", juce::var (7), 7.0, true },
        VarCase { "zero", juce::var (0), 0.0, false },
        VarCase { "double", juce::var (0.25), 0.25, true },
        VarCase { "bool", juce::var (true), 1.0, true },
        VarCase { "infinite double", juce::var (std::numeric_limits<double>::infinity()), none, none },
        VarCase { "text with spaces round it", juce::var (" 0.5 "), 0.5, true },
        VarCase { "text zero", juce::var ("0"), 0.0, false },
        VarCase { "text true in capitals", juce::var ("TRUE"), none, true },
        VarCase { "text yes", juce::var ("yes"), none, true },
        VarCase { "text false", juce::var ("false"), none, false },
        VarCase { "text no", juce::var ("No"), none, false },
        VarCase { "a huge integer is true without overflowing", juce::var ("99999999999999999999"), 1e20, true },
        VarCase { "a number with letters after it", juce::var ("1abc"), none, none },
        VarCase { "a word", juce::var ("soft"), none, none },
        VarCase { "nothing", juce::var(), none, none }),
    NamedAfterDescription());
} // namespace
