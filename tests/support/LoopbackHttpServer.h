#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/**
    A tiny HTTP server on 127.0.0.1 at a port picked by the system, answering each request with
    the reply its handler gives for the path. It serves one connection at a time, which is all
    the update check ever opens.
*/
class LoopbackHttpServer
{
public:
    struct Reply
    {
        std::string bytes;       // the whole response, status line and headers included
        bool stall = false;      // keep the connection open and never answer
    };

    /** Called on the server's thread with the requested path and the server itself. */
    using Handler = std::function<Reply (const std::string& path, const LoopbackHttpServer& server)>;

    explicit LoopbackHttpServer (Handler handler);
    ~LoopbackHttpServer();

    std::string addressOf (const std::string& path) const;
    std::vector<std::string> getRequestedPaths() const;

    /** Waits until this many requests have arrived; false if they did not within the wait. */
    bool waitForRequests (size_t count, std::chrono::milliseconds wait) const;

    static Reply respond (int status, const std::string& body, bool withContentLength = true);
    static Reply redirectTo (const std::string& location);
    static Reply stallForever();

    /** An address on 127.0.0.1 where nothing listens: a port that was bound and then released. */
    static std::string closedPortAddress();

private:
    void serve();
    bool readRequest (int connection, std::string& path) const;

    Handler handler;
    int port = 0;
    int listener = -1;
    std::atomic<bool> stopping { false };
    std::vector<int> stalledConnections;

    mutable std::mutex lock;
    mutable std::condition_variable requestArrived;
    std::vector<std::string> requestedPaths;

    std::thread thread;
};
