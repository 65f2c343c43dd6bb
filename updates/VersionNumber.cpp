/*
 * Reads three-part version text into numbers, orders versions and writes them back as text. Parts
 * compare as integers, so 1.10.0 is later than 1.9.9.
 */
#include "VersionNumber.h"

#include <limits>

namespace
{
    bool isCSpace (juce::juce_wchar c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    // atoi's reading of a number, except that a value beyond int saturates: atoi's behaviour
    // there is undefined, and glibc's wraps a huge version round to a negative one.
    int readLeadingInteger (const juce::String& text) noexcept
    {
        auto p = text.getCharPointer();

        while (isCSpace (*p))
            ++p;

        const auto negative = (*p == '-');

        if (*p == '-' || *p == '+')
            ++p;

        // One more than the largest int, which is the magnitude of the smallest one. Capping at
        // each digit keeps the next multiplication by ten well inside 64 bits: "99999999999" stops
        // at 2147483648 and is then clamped to 2147483647, or to -2147483648 with a minus sign.
        constexpr auto limit = static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1;
        juce::int64 magnitude = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
            magnitude = juce::jmin (limit, magnitude * 10 + static_cast<juce::int64> (*p - '0'));

        const auto value = negative ? -magnitude : magnitude;
        return static_cast<int> (juce::jlimit (static_cast<juce::int64> (std::numeric_limits<int>::min()),
                                               static_cast<juce::int64> (std::numeric_limits<int>::max()),
                                               value));
    }
}

VersionNumber::VersionNumber (int majorPart, int minorPart, int patchPart) noexcept
    : major (majorPart), minor (minorPart), patch (patchPart)
{
}

VersionNumber::VersionNumber (const juce::String& text)
{
    if (text.isEmpty())
        return;

    juce::StringArray parts;
    parts.addTokens (text, ".", {});

    if (parts.size() != 3)
        return;

    // Reading stops at the first character that is no digit, so "3-rc1" gives 3, and a part
    // without leading digits gives 0.
    major = readLeadingInteger (parts[0]);
    minor = readLeadingInteger (parts[1]);
    patch = readLeadingInteger (parts[2]);
}

bool VersionNumber::operator< (const VersionNumber& other) const noexcept
{
    // The first part that differs decides; later parts count only when the earlier ones are equal.
    if (major != other.major)
        return major < other.major;

    if (minor != other.minor)
        return minor < other.minor;

    return patch < other.patch;
}

bool VersionNumber::isEmpty() const noexcept
{
    // A version written as "0.0.0" therefore counts as empty too, and parseReleaseNotes skips such
    // an entry.
    return major == 0 && minor == 0 && patch == 0;
}

juce::String VersionNumber::toString() const
{
    return juce::String (major) + "." + juce::String (minor) + "." + juce::String (patch);
}
