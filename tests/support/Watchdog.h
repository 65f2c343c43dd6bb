#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

/**
    Ends the whole test program with a message when what it guards has not finished in time, so
    that a read that hangs (a pipe, an endless loop in a parser) fails the run instead of holding
    it until CTest gives up. The time is generous: it catches hangs, it measures nothing.
*/
class Watchdog
{
public:
    Watchdog (std::string whatToGuard, std::chrono::seconds limit = std::chrono::seconds (60))
        : what (std::move (whatToGuard)),
          guard ([this, limit]
          {
              std::unique_lock<std::mutex> lock (mutex);

              if (! finished.wait_for (lock, limit, [this] { return done; }))
              {
                  std::fprintf (stderr, "Watchdog: %s did not finish within %lld s\n", what.c_str(), (long long) limit.count());
                  std::fflush (stderr);
                  std::_Exit (EXIT_FAILURE);
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        finished.notify_all();
        guard.join();
    }

    Watchdog (const Watchdog&) = delete;
    Watchdog& operator= (const Watchdog&) = delete;

private:
    const std::string what;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread guard;
};
