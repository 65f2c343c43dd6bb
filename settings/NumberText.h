#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    The one way a number is read from text that came from outside: settings, host state, preset
    files, kit descriptions and CC mappings. The whole text must be a decimal number ("60",
    "-0.5", "1e3", "+2"): no white space, no trailing letters, no hexadecimal, no "inf" or "nan",
    and a value beyond the type's range is no number either. The reading does not depend on the
    C locale. The framework's own conversions read "abc" as 0 and "60x" as 60, and overflow on
    long exponents and integers.
*/
namespace NumberText
{
    /** A finite double, or nothing. */
    std::optional<double> toDouble (juce::StringRef text) noexcept;

    /** A whole number within the 64-bit range, or nothing; "7.0" and "1e2" are not. */
    std::optional<juce::int64> toInteger (juce::StringRef text) noexcept;

    /** A whole number within minimum..maximum, or nothing. */
    std::optional<int> toInteger (juce::StringRef text, int minimum, int maximum) noexcept;

    /** A number held by a var: a finite int, int64, double or bool as it is, a string read by
        toDouble (after trimming white space at its ends); nothing for anything else.
    */
    std::optional<double> varToDouble (const juce::var& value);

    /** A truth value held by a var, the way the framework reads one but without its lenient
        number reading: a bool or a number as it is (non-zero is true), a string "true" or
        "yes" (any case) as true and "false" or "no" as false, otherwise a string read by
        toDouble. Nothing for text that is none of these.
    */
    std::optional<bool> varToBool (const juce::var& value);
} // namespace NumberText
