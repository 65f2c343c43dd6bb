/*
 * Runs one GET through libcurl's multi interface so that the calling thread can look for a stop
 * request between short waits. fetch judges the address, sets up the handles and drives the
 * transfer, while appendToBody gathers the reply in a string local to fetch. The text is returned
 * only if libcurl reports the transfer as complete; every other way out of the loop gives nothing.
 */
#include "ReleaseNotesDownload.h"

#include "ReleaseNotesAddress.h"

// libcurl, not juce::URL: JUCE follows redirects to any scheme, and its cancel frees what a blocked read still uses.
#include <curl/curl.h>

#include <memory>
#include <string>

namespace
{
    struct CurlLibrary
    {
        CurlLibrary()  { curl_global_init (CURL_GLOBAL_DEFAULT); }
        ~CurlLibrary() { curl_global_cleanup(); }
    };

    void ensureCurlIsInitialised()
    {
        // A function-local static is built once, even if several threads arrive together, and its
        // destructor cleans libcurl up at program exit.
        static CurlLibrary library;
    }

    struct EasyDeleter  { void operator() (CURL* h) const noexcept   { curl_easy_cleanup (h); } };
    struct MultiDeleter { void operator() (CURLM* h) const noexcept  { curl_multi_cleanup (h); } };
    struct UrlDeleter   { void operator() (CURLU* h) const noexcept  { curl_url_cleanup (h); } };

    size_t appendToBody (char* data, size_t size, size_t count, void* userData)
    {
        auto& body = *static_cast<std::string*> (userData);
        // The body never grows past maxBodyBytes, so the subtraction below cannot wrap. With
        // 1,048,000 bytes held, 576 more still fit, and a block of 577 ends the transfer.
        const auto length = size * count;

        // Returning less than was offered makes libcurl abandon the transfer.
        if (length > ReleaseNotesDownload::maxBodyBytes - body.size())
            return 0;

        body.append (data, length);
        return length;
    }

    bool configure (CURL* easy, CURLU* parsedAddress, ReleaseNotesAddressKind kind, std::string& body)
    {
        // Plain HTTP is open to the first request only, and only for a loopback address; the
        // redirect list below stays at HTTPS for both kinds.
        const auto* protocols = kind == ReleaseNotesAddressKind::loopbackHttp ? "http,https" : "https";

        // The chain stops at the first option libcurl rejects, so a library that does not know one
        // of them makes the fetch fail instead of running without that limit.
        // CURLOPT_MAXFILESIZE_LARGE turns down a reply whose announced length is too big, while
        // appendToBody counts the bytes that really arrive.
        return curl_easy_setopt (easy, CURLOPT_CURLU, parsedAddress) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_MAXREDIRS, static_cast<long> (ReleaseNotesDownload::maxRedirects)) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_HTTPGET, 1L) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long> (ReleaseNotesDownload::connectTimeoutMs)) == CURLE_OK
            // A server that goes silent after connecting counts as timed out after the same time.
            && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, static_cast<long> (ReleaseNotesDownload::connectTimeoutMs / 1000)) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t> (ReleaseNotesDownload::maxBodyBytes)) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, appendToBody) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_WRITEDATA, &body) == CURLE_OK
            // Requests to this machine must never be handed to a proxy from the environment.
            && curl_easy_setopt (easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1") == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
            // Lets an abandoned transfer be cleaned up without waiting for a name lookup to end.
            && curl_easy_setopt (easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK;
    }

    bool transferSucceeded (CURLM* multi)
    {
        int messagesLeft = 0;

        // Only one transfer is ever added to this multi handle, so the first CURLMSG_DONE belongs
        // to it. An HTTP error status still counts as CURLE_OK, because CURLOPT_FAILONERROR is not
        // set.
        while (const auto* message = curl_multi_info_read (multi, &messagesLeft))
            if (message->msg == CURLMSG_DONE)
                return message->data.result == CURLE_OK;

        return false;
    }
}

std::optional<juce::String> ReleaseNotesDownload::fetch (const juce::URL& address, const std::function<bool()>& shouldStop)
{
    const auto text = address.toString (true);
    const auto kind = classifyReleaseNotesAddress (text);

    if (kind == ReleaseNotesAddressKind::refused)
        return std::nullopt;

    ensureCurlIsInitialised();

    // Destruction runs in reverse order: the easy handle goes before the multi handle, and the
    // parsed address, which the easy handle refers to, goes last.
    std::unique_ptr<CURLU, UrlDeleter> parsedAddress (curl_url());
    std::unique_ptr<CURLM, MultiDeleter> multi (curl_multi_init());
    std::unique_ptr<CURL, EasyDeleter> easy (curl_easy_init());
    std::string body;

    if (parsedAddress == nullptr || multi == nullptr || easy == nullptr
        || curl_url_set (parsedAddress.get(), CURLUPART_URL, text.toRawUTF8(), 0) != CURLUE_OK
        || ! configure (easy.get(), parsedAddress.get(), kind, body)
        || curl_multi_add_handle (multi.get(), easy.get()) != CURLM_OK)
        return std::nullopt;

    auto succeeded = false;

    for (;;)
    {
        int stillRunning = 0;

        if (curl_multi_perform (multi.get(), &stillRunning) != CURLM_OK)
            break;

        // Checked before shouldStop, so a transfer that has just completed is kept even if a stop
        // was requested meanwhile. The result must be read here, since removing the easy handle
        // discards its messages.
        if (stillRunning == 0)
        {
            succeeded = transferSucceeded (multi.get());
            break;
        }

        if (shouldStop())
            break;

        // Returns early on network activity and otherwise after stopCheckIntervalMs, which bounds
        // how long this wait can delay the next look at shouldStop.
        if (curl_multi_poll (multi.get(), nullptr, 0, stopCheckIntervalMs, nullptr) != CURLM_OK)
            break;
    }

    curl_multi_remove_handle (multi.get(), easy.get());

    if (! succeeded)
        return std::nullopt;

    return juce::String::createStringFromData (body.data(), static_cast<int> (body.size()));
}
