#pragma once

#include <juce_core/juce_core.h>

/**
    Where the release notes may be fetched from: any HTTPS address, or plain HTTP only when the
    host is this machine (127.0.0.1, ::1 or localhost), which is what local test servers use.
*/
enum class ReleaseNotesAddressKind
{
    refused,
    https,
    loopbackHttp
};

/** Judges an address with the same parser that later fetches it, so that the two can never
    disagree about which host is meant. */
ReleaseNotesAddressKind classifyReleaseNotesAddress (const juce::String& address);

/**
    The address the update check fetches, given the "releaseNotesUrl" setting: the maker's own
    address while the setting is absent (a void var), otherwise the setting's address when it is
    permitted. An empty setting, or one that is not permitted, gives an empty URL: no fetch.
*/
juce::URL releaseNotesUrl (const juce::var& addressSetting);

/**
    Whether a release's download address may be handed to the desktop's opener: an HTTPS address
    whose host is the release-notes address's host (any port), made only of letters, digits,
    "-._~", the delimiters ":/?#[]@", "&=+" and percent escapes of two hex digits. The rest of the
    reserved set (such as "$", "(", "'" and "!"), white space, control characters, back-ticks and
    anything beyond ASCII are refused: they mean something of their own to shells and openers,
    and a real address can always escape them. Both addresses are read with the parser that
    judges the release-notes address, so that a trick such as user information before the host
    ("https://notes.host@elsewhere/") cannot make them disagree.
*/
bool isReleaseDownloadAddress (const juce::String& address, const juce::URL& releaseNotesAddress);
