/*
 * Answers HTTP requests on a thread of its own. The constructor has the socket listening before
 * that thread starts, so an address is usable as soon as the object exists. For each connection
 * serve() reads the request head, asks the handler for a reply, records the path under the lock,
 * wakes the waiters and only then sends or stalls. The destructor raises the stopping flag, which
 * the polling waits notice, and joins the thread before it closes the sockets.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace
{
    constexpr int pollIntervalMs = 20;

    int openListeningSocket (int& portOut)
    {
        const auto fd = ::socket (AF_INET, SOCK_STREAM, 0);

        if (fd < 0)
            throw std::runtime_error ("socket failed");

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
        address.sin_port = 0;

        socklen_t length = sizeof (address);

        if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
            || ::listen (fd, 8) != 0
            || ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        {
            ::close (fd);
            throw std::runtime_error ("cannot listen on 127.0.0.1");
        }

        portOut = ntohs (address.sin_port);
        return fd;
    }

    // Waits in short steps, so a raised stopping flag is noticed within about 20 ms even when no
    // client sends anything. A hang-up also counts as readable, and the recv that follows then
    // reports it.
    bool waitReadable (int fd, const std::atomic<bool>& stopping)
    {
        while (! stopping)
        {
            pollfd entry { fd, POLLIN, 0 };
            const auto ready = ::poll (&entry, 1, pollIntervalMs);

            if (ready > 0)
                return true;

            if (ready < 0)
                return false;
        }

        return false;
    }

    void sendAll (int fd, const std::string& bytes)
    {
        for (size_t sent = 0; sent < bytes.size();)
        {
            // The client may hang up mid-reply (it refuses oversized bodies); no SIGPIPE then.
            const auto n = ::send (fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);

            if (n <= 0)
                return;

            sent += static_cast<size_t> (n);
        }
    }

    std::string reasonFor (int status)
    {
        switch (status)
        {
            case 200: return "OK";
            case 302: return "Found";
            case 404: return "Not Found";
            default:  return "Status";
        }
    }
}

// The members' declaration order matters here: port comes before listener, so its default of 0
// cannot overwrite the number stored by openListeningSocket, and thread comes last, so serve()
// finds every other member built.
LoopbackHttpServer::LoopbackHttpServer (Handler handlerToUse)
    : handler (std::move (handlerToUse)),
      listener (openListeningSocket (port)),
      thread ([this] { serve(); })
{
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stopping = true;
    // The server thread uses the listener and stalledConnections without the lock, so they may be
    // touched here only once it has ended.
    thread.join();

    for (auto fd : stalledConnections)
        ::close (fd);

    ::close (listener);
}

std::string LoopbackHttpServer::addressOf (const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string (port) + path;
}

std::vector<std::string> LoopbackHttpServer::getRequestedPaths() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return requestedPaths;
}

// The count runs from the server's start, so requests that came before the call count too, and the
// wait may end at once.
bool LoopbackHttpServer::waitForRequests (size_t count, std::chrono::milliseconds wait) const
{
    std::unique_lock<std::mutex> guard (lock);
    return requestArrived.wait_for (guard, wait, [&] { return requestedPaths.size() >= count; });
}

LoopbackHttpServer::Reply LoopbackHttpServer::respond (int status, const std::string& body, bool withContentLength)
{
    std::string head = "HTTP/1.1 " + std::to_string (status) + " " + reasonFor (status) + "\r\n"
                     + "Connection: close\r\n";

    // Without the length, the client can tell the end of the body only by the connection closing.
    if (withContentLength)
        head += "Content-Length: " + std::to_string (body.size()) + "\r\n";

    return { head + "\r\n" + body, false };
}

LoopbackHttpServer::Reply LoopbackHttpServer::redirectTo (const std::string& location)
{
    return { "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", false };
}

LoopbackHttpServer::Reply LoopbackHttpServer::stallForever()
{
    return { {}, true };
}

std::string LoopbackHttpServer::closedPortAddress()
{
    int port = 0;
    ::close (openListeningSocket (port));
    return "http://127.0.0.1:" + std::to_string (port) + "/kestrivelReleaseNotes.json";
}

void LoopbackHttpServer::serve()
{
    while (waitReadable (listener, stopping))
    {
        const auto connection = ::accept (listener, nullptr, nullptr);

        if (connection < 0)
            continue;

        std::string path;

        if (! readRequest (connection, path))
        {
            ::close (connection);
            continue;
        }

        // The lock is not held here, so a handler may call getRequestedPaths; the list does not
        // yet hold the request being answered.
        const auto reply = handler (path, *this);

        {
            const std::lock_guard<std::mutex> guard (lock);
            requestedPaths.push_back (path);
        }

        requestArrived.notify_all();

        if (reply.stall)
        {
            // The socket stays open until the destructor closes it, while the loop goes on to
            // serve other connections.
            stalledConnections.push_back (connection);
            continue;
        }

        sendAll (connection, reply.bytes);
        ::shutdown (connection, SHUT_WR);
        ::close (connection);
    }
}

bool LoopbackHttpServer::readRequest (int connection, std::string& path) const
{
    std::string request;
    char buffer[1024];

    // The head may arrive in several pieces, so they are gathered until the blank line that ends
    // it. A request body is not waited for.
    while (request.find ("\r\n\r\n") == std::string::npos)
    {
        if (! waitReadable (connection, stopping))
            return false;

        const auto n = ::recv (connection, buffer, sizeof (buffer), 0);

        if (n <= 0)
            return false;

        request.append (buffer, static_cast<size_t> (n));
    }

    // "GET /path HTTP/1.1"
    const auto start = request.find (' ');
    const auto end = request.find (' ', start + 1);

    if (start == std::string::npos || end == std::string::npos)
        return false;

    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from index 4 give "/a".
    path = request.substr (start + 1, end - start - 1);
    return true;
}
