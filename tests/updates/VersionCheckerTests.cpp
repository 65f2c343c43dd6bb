/*
 * Runs VersionChecker's thread against an HTTP server on the local machine, or against an address
 * that cannot answer, and checks what the checker holds once the thread has ended. A list, even an
 * empty one, means the check succeeded; a null list with an empty latest version means it failed.
 * Tests start the thread, wait for its exit and only then read the results. The last test instead
 * destroys a checker in the middle of a fetch and measures how long that takes.
 */
#include "LoopbackHttpServer.h"
#include "ReleaseNotesDownload.h"
#include "VersionChecker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace
{
    using Reply = LoopbackHttpServer::Reply;

    // Generous bounds for waits that end as soon as the event happens.
    constexpr int threadExitWaitMs = 3 * ReleaseNotesDownload::connectTimeoutMs;
    constexpr std::chrono::milliseconds requestWait { 10000 };

    const std::string notesPath = "/kestrivelReleaseNotes.json";

    // Deliberately out of order, so the expected 1.3.0, 1.2.5, 1.2.1 also shows that the list
    // arrives sorted.
    const std::string validNotes = R"([
        {"version": "1.2.1", "fixes": ["a fix"]},
        {"version": "1.3.0", "new-features": ["a feature"], "url_mac": "https://downloads.example/1.3.0.pkg"},
        {"version": "1.2.5"}
    ])";

    // Trailing spaces are allowed in JSON, so the body grows to an exact size while its content
    // stays the same. The total must be no smaller than the text, or the unsigned subtraction
    // would wrap round to a huge count.
    std::string padded (const std::string& json, size_t totalSize)
    {
        return json + std::string (totalSize - json.size(), ' ');
    }

    std::vector<std::string> versionsOf (const juce::Array<ReleaseNotesEntry>& releases)
    {
        std::vector<std::string> versions;

        for (const auto& entry : releases)
            versions.push_back (entry.version.toString().toStdString());

        return versions;
    }

    struct ServerCase
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture. They reach
        // validNotes and notesPath because those live at namespace scope.
        Reply (*reply) (const std::string& path, const LoopbackHttpServer& server);
        bool listPresent;
        std::vector<std::string> versionsNewestFirst;
        // An empty text goes with a failed check, "0.0.0" with a list that has no entries.
        const char* latestVersion;
        // The full log of requests, so a retry or a followed redirect would show up as an extra
        // path.
        std::vector<std::string> requestedPaths;
    };

    std::ostream& operator<< (std::ostream& out, const ServerCase& c)
    {
        return out << c.name;
    }

    class VersionCheckerReply  : public testing::TestWithParam<ServerCase> {};

    TEST_P (VersionCheckerReply, endsWithTheReleasesTheReplyAllows)
    {
        const auto& expected = GetParam();
        // Declared before the checker, so it is still there when the checker is destroyed.
        LoopbackHttpServer server (expected.reply);

        VersionChecker checker (juce::URL (server.addressOf (notesPath)));
        checker.startThread();
        // Fatal, because the results below are meant to be read only after the thread has ended.
        ASSERT_TRUE (checker.waitForThreadToExit (threadExitWaitMs));

        EXPECT_TRUE (checker.hasFinished());
        EXPECT_EQ (checker.getLatestVersion(), expected.latestVersion);
        EXPECT_EQ (server.getRequestedPaths(), expected.requestedPaths);

        if (! expected.listPresent)
        {
            // Null and not merely empty: an empty list would say that the check worked and found
            // no releases.
            EXPECT_EQ (checker.getReleases(), nullptr);
            return;
        }

        ASSERT_NE (checker.getReleases(), nullptr);
        EXPECT_EQ (versionsOf (*checker.getReleases()), expected.versionsNewestFirst);
    }

    // The redirect case expects this as well. Its target would answer with valid notes, so
    // following the redirect would add "/moved.json" to the log and produce a list.
    const std::vector<std::string> oneRequest { notesPath };

    // The size limit is inclusive: a body of exactly maxBodyBytes is read, one byte more is
    // refused. The two oversized cases differ only in the last argument to respond, and both must
    // fail, so the limit cannot depend on that difference.
    INSTANTIATE_TEST_SUITE_P (Replies, VersionCheckerReply, testing::Values (
        ServerCase { "validNotes",
                     [] (const std::string&, const LoopbackHttpServer&) { return LoopbackHttpServer::respond (200, validNotes); },
                     true, { "1.3.0", "1.2.5", "1.2.1" }, "1.3.0", oneRequest },
        ServerCase { "emptyArray",
                     [] (const std::string&, const LoopbackHttpServer&) { return LoopbackHttpServer::respond (200, "[]"); },
                     true, {}, "0.0.0", oneRequest },
        // An error page is no release list, whatever its status: the check has failed, and it
        // must not read as "nothing newer".
        ServerCase { "notFoundPage",
                     [] (const std::string&, const LoopbackHttpServer&) { return LoopbackHttpServer::respond (404, "<html><body>Not Found</body></html>"); },
                     false, {}, "", oneRequest },
        ServerCase { "errorPageServedAsSuccess",
                     [] (const std::string&, const LoopbackHttpServer&) { return LoopbackHttpServer::respond (200, "<html><body>Service unavailable</body></html>"); },
                     false, {}, "", oneRequest },
        ServerCase { "bodyOfExactlyTheCap",
                     [] (const std::string&, const LoopbackHttpServer&) { return LoopbackHttpServer::respond (200, padded (validNotes, ReleaseNotesDownload::maxBodyBytes)); },
                     true, { "1.3.0", "1.2.5", "1.2.1" }, "1.3.0", oneRequest },
        ServerCase { "announcedBodyOverTheCap",
                     [] (const std::string&, const LoopbackHttpServer&) { return LoopbackHttpServer::respond (200, padded (validNotes, ReleaseNotesDownload::maxBodyBytes + 1)); },
                     false, {}, "", oneRequest },
        ServerCase { "unannouncedBodyOverTheCap",
                     [] (const std::string&, const LoopbackHttpServer&) { return LoopbackHttpServer::respond (200, padded (validNotes, ReleaseNotesDownload::maxBodyBytes + 1), false); },
                     false, {}, "", oneRequest },
        ServerCase { "redirectToPlainHttp",
                     [] (const std::string& path, const LoopbackHttpServer& server)
                     {
                         return path == notesPath ? LoopbackHttpServer::redirectTo (server.addressOf ("/moved.json"))
                                                  : LoopbackHttpServer::respond (200, validNotes);
                     },
                     false, {}, "", oneRequest }),
        [] (const testing::TestParamInfo<ServerCase>& info) { return std::string (info.param.name); });

    TEST (VersionCheckerFailure, aClosedPortEndsTheCheckWithoutAList)
    {
        VersionChecker checker { juce::URL (LoopbackHttpServer::closedPortAddress()) };
        checker.startThread();

        // A refused connection ends the check at once, long before the connection time-out.
        ASSERT_TRUE (checker.waitForThreadToExit (ReleaseNotesDownload::connectTimeoutMs / 2));
        EXPECT_TRUE (checker.hasFinished());
        EXPECT_EQ (checker.getReleases(), nullptr);
        EXPECT_EQ (checker.getLatestVersion(), "");
    }

    TEST (VersionCheckerFailure, anEmptyAddressEndsTheCheckWithoutFetching)
    {
        VersionChecker checker { juce::URL() };
        // Checked before the thread starts, so the later true is known to come from the run
        // itself. An address with nothing to fetch must still finish, or whoever waits for the
        // result would wait for good.
        EXPECT_FALSE (checker.hasFinished());

        checker.startThread();
        ASSERT_TRUE (checker.waitForThreadToExit (threadExitWaitMs));
        EXPECT_TRUE (checker.hasFinished());
        EXPECT_EQ (checker.getReleases(), nullptr);
    }

    TEST (VersionCheckerTearDown, aStalledServerDoesNotHoldUpTheOwnersDestruction)
    {
        LoopbackHttpServer server ([] (const std::string&, const LoopbackHttpServer&) { return LoopbackHttpServer::stallForever(); });

        // Held by pointer so that the destruction can be triggered and timed at a chosen point.
        auto checker = std::make_unique<VersionChecker> (juce::URL (server.addressOf (notesPath)));
        checker->startThread();
        // Makes sure the fetch is really under way. Otherwise the checker might be destroyed
        // before its thread had sent anything, and the short time measured would prove nothing.
        ASSERT_TRUE (server.waitForRequests (1, requestWait));
        EXPECT_FALSE (checker->hasFinished());

        // Without a cancellable fetch this would wait out the whole 2000 ms and then kill the thread.
        const auto start = std::chrono::steady_clock::now();
        checker.reset();
        const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count();

        // Staying below the stop time-out shows that the thread ended by itself and was not waited
        // out.
        EXPECT_LT (elapsedMs, VersionChecker::stopTimeoutMs);
    }
}
