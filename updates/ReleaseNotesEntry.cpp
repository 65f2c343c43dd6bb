#include "ReleaseNotesEntry.h"

#include <algorithm>

namespace
{
    juce::StringArray readLines (const juce::var& element, const juce::Identifier& key)
    {
        juce::StringArray lines;

        if (const auto* list = element.getProperty (key, {}).getArray())
            for (const auto& line : *list)
                lines.add (line.toString());

        return lines;
    }

    juce::URL readAddress (const juce::var& element, const juce::Identifier& key)
    {
        return juce::URL (element.getProperty (key, {}).toString());
    }
}

juce::Array<ReleaseNotesEntry> parseReleaseNotes (const juce::String& text)
{
    static const juce::Identifier versionKey ("version"), newFeaturesKey ("new-features"),
                                  fixesKey ("fixes"), notesKey ("notes"),
                                  urlMacKey ("url_mac"), urlWinKey ("url_win");

    juce::Array<ReleaseNotesEntry> releases;
    const auto parsed = juce::JSON::parse (text.trim());

    if (const auto* elements = parsed.getArray())
    {
        for (const auto& element : *elements)
        {
            // getProperty gives its default for anything that is not an object, so elements
            // that are not objects read as having no version and are skipped with the others.
            const VersionNumber version (element.getProperty (versionKey, {}).toString());

            if (version.isEmpty())
                continue;

            ReleaseNotesEntry entry;
            entry.version = version;
            entry.newFeatures = readLines (element, newFeaturesKey);
            entry.fixes = readLines (element, fixesKey);
            entry.notes = readLines (element, notesKey);
            entry.urlMac = readAddress (element, urlMacKey);
            entry.urlWin = readAddress (element, urlWinKey);
            releases.add (std::move (entry));
        }
    }

    std::stable_sort (releases.begin(), releases.end(),
                      [] (const ReleaseNotesEntry& a, const ReleaseNotesEntry& b) { return b.version < a.version; });

    return releases;
}

bool isNewerReleaseAvailable (const juce::Array<ReleaseNotesEntry>& releases)
{
    static const VersionNumber ownVersion (pluginVersion);
    const auto newest = releases.isEmpty() ? VersionNumber() : releases.getReference (0).version;
    return ownVersion < newest;
}
