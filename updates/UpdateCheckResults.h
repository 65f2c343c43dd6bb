#pragma once

#include "ReleaseNotesEntry.h"

/**
    What the message thread may read of the update check: whether it has ended and, once a reply
    was read, the releases it found. Readers only read; the list never changes once it is there.
*/
class UpdateCheckResults
{
public:
    virtual ~UpdateCheckResults() = default;

    /** True once the check has ended, whether or not a reply was read. */
    virtual bool hasFinished() const noexcept = 0;

    /** The releases, newest first (possibly none), or nullptr while no reply has been read. */
    virtual const juce::Array<ReleaseNotesEntry>* getReleases() const noexcept = 0;

    /** The newest release's version as text: empty while no reply has been read, "0.0.0" when
        the reply held no release. */
    juce::String getLatestVersion() const;
};
