#pragma once

#include "UpdateCheckResults.h"

#include <atomic>

/**
    The "versionChecker" thread: fetches the release notes once, keeps the releases it found for
    the rest of its life and tells the message thread when it is done.
*/
class VersionChecker  : public juce::Thread,
                        public UpdateCheckResults
{
public:
    /** How long the owner's destruction waits for the thread; the fetch notices the stop request
        much sooner than that. */
    static constexpr int stopTimeoutMs = 2000;

    /** Does not start the thread; an empty address means the check ends without fetching. */
    explicit VersionChecker (const juce::URL& releaseNotesAddress);
    ~VersionChecker() override;

    void run() override;

    /** Where the release notes are fetched from; empty when the check is off. */
    const juce::URL& getAddress() const noexcept  { return address; }

    bool hasFinished() const noexcept override;
    const juce::Array<ReleaseNotesEntry>* getReleases() const noexcept override;

private:
    const juce::URL address;

    // Written only by run, before releasesPresent is raised; read only after it is seen raised.
    juce::Array<ReleaseNotesEntry> releases;
    std::atomic<bool> releasesPresent { false };
    std::atomic<bool> finished { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionChecker)
};
