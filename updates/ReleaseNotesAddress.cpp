#include "ReleaseNotesAddress.h"

#include <curl/curl.h>

#include <memory>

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

    bool isLoopbackHost (const juce::String& host)
    {
        return host == "127.0.0.1" || host == "[::1]" || host.equalsIgnoreCase ("localhost");
    }
}

ReleaseNotesAddressKind classifyReleaseNotesAddress (const juce::String& address)
{
    std::unique_ptr<CURLU, CurlUrlDeleter> handle (curl_url());

    if (handle == nullptr || address.isEmpty()
        || curl_url_set (handle.get(), CURLUPART_URL, address.toRawUTF8(), 0) != CURLUE_OK)
        return ReleaseNotesAddressKind::refused;

    const auto scheme = getPart (handle.get(), CURLUPART_SCHEME);

    if (scheme.equalsIgnoreCase ("https"))
        return ReleaseNotesAddressKind::https;

    if (scheme.equalsIgnoreCase ("http") && isLoopbackHost (getPart (handle.get(), CURLUPART_HOST)))
        return ReleaseNotesAddressKind::loopbackHttp;

    return ReleaseNotesAddressKind::refused;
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
