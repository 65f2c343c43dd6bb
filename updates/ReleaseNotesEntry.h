#pragma once

#include "VersionNumber.h"

#include <juce_core/juce_core.h>

#include <optional>

/** One release as the release notes describe it: its version, what it brings and where to get it. */
struct ReleaseNotesEntry
{
    VersionNumber version;
    juce::StringArray newFeatures;
    juce::StringArray fixes;
    juce::StringArray notes;
    juce::URL urlMac;
    juce::URL urlWin;
};

/** Arrays and objects in the release notes nest at most this deep; a deeper text is refused. */
constexpr int maxReleaseNotesDepth = 16;

/**
    Turns the text of the release notes into their releases, newest first; elements without a
    usable three-part version are left out. Text that is not a JSON array (an error page, text
    that is not valid UTF-8, or nested deeper than maxReleaseNotesDepth) is no release list at all,
    which is not the same as a list with nothing in it: the check has failed.
*/
std::optional<juce::Array<ReleaseNotesEntry>> parseReleaseNotes (const juce::String& text);

/** True when the newest of the releases is later than pluginVersion; no releases gives false. */
bool isNewerReleaseAvailable (const juce::Array<ReleaseNotesEntry>& releases);
