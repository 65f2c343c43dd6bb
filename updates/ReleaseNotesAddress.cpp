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

        if (handle == nullptr || address.isEmpty()
            || curl_url_set (handle.get(), CURLUPART_URL, address.toRawUTF8(), 0) != CURLUE_OK)
            return std::nullopt;

        return ParsedAddress { getPart (handle.get(), CURLUPART_SCHEME), getPart (handle.get(), CURLUPART_HOST) };
    }

    bool isLoopbackHost (const juce::String& host)
    {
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
    const auto download = parse (address);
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

    const auto address = addressSetting.toString().trim();

    if (classifyReleaseNotesAddress (address) == ReleaseNotesAddressKind::refused)
        return {};

    return juce::URL (address);
}
