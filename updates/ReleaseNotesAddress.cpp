/*
 * Decides which addresses the update check may fetch and which download links may be opened. Both
 * decisions rest on parse, where libcurl splits the text into scheme and host; text it cannot read
 * is turned down. A setting passes through classifyReleaseNotesAddress before it becomes a URL,
 * while a download link must first pass a character check and then share its host with the release
 * notes.
 */
#include "ReleaseNotesAddress.h"

#include <curl/curl.h>

#include <memory>
#include <optional>

namespace
{
    constexpr const char* defaultReleaseNotesAddress = "https://downloads.varnholmics.example/kestrivelReleaseNotes.json";

    struct CurlUrlDeleter
    {
        void operator() (CURLU* handle) const noexcept { curl_url_cleanup (handle); }
    };

    juce::String getPart (CURLU* handle, CURLUPart part)
    {
        char* text = nullptr;

        // A part that the address lacks is reported as an error as well, so it comes back as an
        // empty string.
        if (curl_url_get (handle, part, &text, 0) != CURLUE_OK)
            return {};

        const auto result = juce::String::fromUTF8 (text);
        curl_free (text);
        return result;
    }

    struct ParsedAddress
    {
        juce::String scheme, host;
    };

    std::optional<ParsedAddress> parse (const juce::String& address)
    {
        std::unique_ptr<CURLU, CurlUrlDeleter> handle (curl_url());

        // With flags of 0 libcurl rejects text that has no scheme instead of guessing one.
        if (handle == nullptr || address.isEmpty()
            || curl_url_set (handle.get(), CURLUPART_URL, address.toRawUTF8(), 0) != CURLUE_OK)
            return std::nullopt;

        return ParsedAddress { getPart (handle.get(), CURLUPART_SCHEME), getPart (handle.get(), CURLUPART_HOST) };
    }

    bool isHexDigit (juce::juce_wchar c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    bool isPlainAddressCharacter (juce::juce_wchar c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || juce::String ("-._~:/?#[]@&=+").containsChar (c);
    }

    bool hasOnlyPlainAddressCharacters (const juce::String& address)
    {
        for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
        {
            if (*p == '%')
            {
                // When "%" is the last character, p[1] is the terminator and no hex digit, so p[2]
                // is not read.
                if (! isHexDigit (p[1]) || ! isHexDigit (p[2]))
                    return false;

                // For "%2F" this lands on the "F"; the loop's own ++p then moves past it.
                p += 2;
            }
            else if (! isPlainAddressCharacter (*p))
            {
                return false;
            }
        }

        return true;
    }

    bool isLoopbackHost (const juce::String& host)
    {
        // libcurl returns an IPv6 host with its brackets, so the bare form would not match here.
        return host == "127.0.0.1" || host == "[::1]" || host.equalsIgnoreCase ("localhost");
    }
}

ReleaseNotesAddressKind classifyReleaseNotesAddress (const juce::String& address)
{
    const auto parsed = parse (address);

    if (! parsed.has_value())
        return ReleaseNotesAddressKind::refused;

    if (parsed->scheme.equalsIgnoreCase ("https"))
        return ReleaseNotesAddressKind::https;

    if (parsed->scheme.equalsIgnoreCase ("http") && isLoopbackHost (parsed->host))
        return ReleaseNotesAddressKind::loopbackHttp;

    return ReleaseNotesAddressKind::refused;
}

bool isReleaseDownloadAddress (const juce::String& address, const juce::URL& releaseNotesAddress)
{
    if (! hasOnlyPlainAddressCharacters (address))
        return false;

    const auto download = parse (address);
    // An empty release-notes URL does not parse, so no download address is accepted without one.
    const auto notes = parse (releaseNotesAddress.toString (true));

    return download.has_value() && notes.has_value()
        && download->scheme.equalsIgnoreCase ("https")
        && download->host.isNotEmpty()
        && download->host.equalsIgnoreCase (notes->host);
}

juce::URL releaseNotesUrl (const juce::var& addressSetting)
{
    if (addressSetting.isVoid())
        return juce::URL (defaultReleaseNotesAddress);

    // A setting that is blank once trimmed fails to parse below and so ends as the empty URL.
    const auto address = addressSetting.toString().trim();

    if (classifyReleaseNotesAddress (address) == ReleaseNotesAddressKind::refused)
        return {};

    return juce::URL (address);
}
