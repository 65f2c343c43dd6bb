#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

/**
    The one HTTP request of the update check: a GET of the release notes that refuses plain HTTP
    beyond this machine and on every redirect, refuses bodies over 1 MiB and can be abandoned at
    any moment from another thread.
*/
struct ReleaseNotesDownload
{
    static constexpr size_t maxBodyBytes = 1024 * 1024;
    static constexpr int connectTimeoutMs = 10000;
    static constexpr int maxRedirects = 5;

    // How long a stop request can go unnoticed; far below any owner's tear-down wait.
    static constexpr int stopCheckIntervalMs = 50;

    /**
        Returns the body as text whatever the HTTP status, or nothing when the address is not
        permitted, the connection fails, a redirect leads to plain HTTP, the body is too big, or
        shouldStop returned true while the request was under way.
    */
    static std::optional<juce::String> fetch (const juce::URL& address, const std::function<bool()>& shouldStop);
};
