#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace NumberText
{
    namespace
    {
        // std::from_chars takes no leading '+', which a number written by hand may well carry.
        const char* skipPlusSign (const char* begin, const char* end) noexcept
        {
            // Only a plus sign followed by something other than a sign is skipped: "+2" becomes
            // "2", while "+" and "+-2" stay as they are and are refused by from_chars.
            if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-' && begin[1] != '+')
                return begin + 1;

            return begin;
        }

        // Checks the characters, not their order: "1-2" passes here and is refused later, because
        // from_chars stops at the second sign.
        bool isDecimalText (const char* begin, const char* end) noexcept
        {
            // from_chars also reads "inf", "nan" and their spellings, which are no numbers here.
            for (auto* c = begin; c != end; ++c)
                if (! ((*c >= '0' && *c <= '9') || *c == '.' || *c == 'e' || *c == 'E' || *c == '-' || *c == '+'))
                    return false;

            return true;
        }
    } // namespace

    std::optional<double> toDouble (juce::StringRef text) noexcept
    {
        // sizeInBytes() counts the terminating null, so one is taken off to get the end of the
        // text.
        const auto* end = text.text.getAddress() + text.text.sizeInBytes() - 1;
        const auto* begin = skipPlusSign (text.text.getAddress(), end);

        if (begin == end || ! isDecimalText (begin, end))
            return std::nullopt;

        double value = 0.0;
        const auto [stop, error] = std::from_chars (begin, end, value, std::chars_format::general);

        if (error != std::errc() || stop != end || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }

    std::optional<juce::int64> toInteger (juce::StringRef text) noexcept
    {
        const auto* end = text.text.getAddress() + text.text.sizeInBytes() - 1;
        const auto* begin = skipPlusSign (text.text.getAddress(), end);

        if (begin == end)
            return std::nullopt;

        juce::int64 value = 0;
        const auto [stop, error] = std::from_chars (begin, end, value, 10);

        // "7.0" stops at the point and so fails the end check; 9223372036854775808, one past the
        // 64-bit range, sets the error.
        if (error != std::errc() || stop != end)
            return std::nullopt;

        return value;
    }

    std::optional<int> toInteger (juce::StringRef text, int minimum, int maximum) noexcept
    {
        const auto value = toInteger (text);

        // The range is checked in 64 bits before narrowing, so 4294967297 is refused rather than
        // wrapped to 1.
        if (! value.has_value() || *value < minimum || *value > maximum)
            return std::nullopt;

        return static_cast<int> (*value);
    }

    std::optional<double> varToDouble (const juce::var& value)
    {
        if (value.isBool() || value.isInt() || value.isInt64())
            return static_cast<double> (value);

        if (value.isDouble())
        {
            const auto number = static_cast<double> (value);
            return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
        }

        if (value.isString())
            return toDouble (value.toString().trim());

        return std::nullopt;
    }

    std::optional<bool> varToBool (const juce::var& value)
    {
        if (value.isString())
        {
            const auto text = value.toString().trim();

            if (text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes"))
                return true;

            if (text.equalsIgnoreCase ("false") || text.equalsIgnoreCase ("no"))
                return false;
        }

        // Strings that are none of the four words land here as well: "0" is false, "0.5" is true,
        // and an empty string gives nothing.
        if (const auto number = varToDouble (value))
            return *number != 0.0;

        return std::nullopt;
    }
} // namespace NumberText
