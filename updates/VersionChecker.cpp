/*
 * Fetches and parses the release notes on its own thread, then publishes the outcome to readers
 * through two atomic flags instead of a lock.
 */
#include "VersionChecker.h"

#include "ReleaseNotesDownload.h"

VersionChecker::VersionChecker (const juce::URL& releaseNotesAddress)
    : juce::Thread ("versionChecker"),
      address (releaseNotesAddress)
{
}

VersionChecker::~VersionChecker()
{
    // Must happen here, while the members that run uses still exist.
    stopThread (stopTimeoutMs);
}

void VersionChecker::run()
{
    if (! address.isEmpty())
    {
        if (const auto body = ReleaseNotesDownload::fetch (address, [this] { return threadShouldExit(); }))
        {
            if (auto parsed = parseReleaseNotes (*body))
            {
                releases = std::move (*parsed);
                // The release store pairs with the acquire load in getReleases, so a reader that
                // sees the flag also sees the complete list.
                releasesPresent.store (true, std::memory_order_release);
            }
        }
    }

    // Reached on every path, including an empty address and a failed fetch or parse.
    finished.store (true, std::memory_order_release);
}

bool VersionChecker::hasFinished() const noexcept
{
    return finished.load (std::memory_order_acquire);
}

const juce::Array<ReleaseNotesEntry>* VersionChecker::getReleases() const noexcept
{
    return releasesPresent.load (std::memory_order_acquire) ? &releases : nullptr;
}
