#pragma once

#include <csignal>
#include <sys/resource.h>

/**
    Makes every write that would take a file of this process past the given size fail, as a full
    disk would, for as long as it exists. The signal such a write raises is ignored meanwhile.
*/
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t maximumBytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &savedLimit);
        savedHandler = std::signal (SIGXFSZ, SIG_IGN);

        auto limit = savedLimit;
        limit.rlim_cur = maximumBytes;
        ::setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &savedLimit);
        std::signal (SIGXFSZ, savedHandler);
    }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    rlimit savedLimit {};
    void (*savedHandler) (int) = nullptr;
};
