#pragma once

#include <juce_core/juce_core.h>

/** The plug-in's own release, as the release notes spell versions. */
constexpr const char* pluginVersion = "1.2.0";

/**
    A release version as major.minor.patch; 0.0.0 stands for "no version given".
    Versions order by major, then minor, then patch, each a signed number.
*/
struct VersionNumber
{
    VersionNumber() = default;
    VersionNumber (int majorPart, int minorPart, int patchPart) noexcept;

    /** Reads exactly three dot-separated parts, each the way atoi would, but saturated to the
        range of int instead of overflowing; any other number of parts gives 0.0.0. */
    explicit VersionNumber (const juce::String& text);

    bool operator< (const VersionNumber& other) const noexcept;

    /** True for 0.0.0, the value of a missing or unreadable version. */
    bool isEmpty() const noexcept;

    /** The parts in decimal joined by dots, a negative part with its minus sign. */
    juce::String toString() const;

    int major = 0;
    int minor = 0;
    int patch = 0;
};
