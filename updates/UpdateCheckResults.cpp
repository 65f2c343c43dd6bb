/*
 * Gives the latest version as text, relying on the list being sorted newest first.
 */
#include "UpdateCheckResults.h"

juce::String UpdateCheckResults::getLatestVersion() const
{
    const auto* releases = getReleases();

    if (releases == nullptr)
        return {};

    return releases->isEmpty() ? VersionNumber().toString()
                               : releases->getReference (0).version.toString();
}
