// The release notes as the update check downloads them: the body becomes text as the download
// makes it, and is read into releases, newest first, each with a version.

#include "FuzzSupport.h"

#include "ReleaseNotesEntry.h"

#include <limits>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    const auto parsed = parseReleaseNotes (juce::String::createStringFromData (data, (int) size));

    if (! parsed.has_value())
        return 0;

    const auto& releases = *parsed;
    [[maybe_unused]] const auto newer = isNewerReleaseAvailable (releases);

    for (int i = 0; i < releases.size(); ++i)
    {
        if (releases.getReference (i).version.isEmpty())
            Fuzz::fail ("a release without a version was kept");

        if (i > 0 && releases.getReference (i - 1).version < releases.getReference (i).version)
            Fuzz::fail ("the releases are not ordered newest first");
    }

    return 0;
}
