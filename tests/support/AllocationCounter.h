#pragma once

#include <cstdint>

/** Counts heap allocations made by the calling thread, so a test can show that a stretch of
    audio-thread work allocates nothing. Linking this file replaces the global operator new. */
namespace AllocationCounter
{
    /** Allocations made by this thread since it started. */
    uint64_t getThreadAllocations() noexcept;

    /** Counts the allocations made by this thread while it is in scope. */
    class Scope
    {
    public:
        Scope() noexcept : start (getThreadAllocations()) {}
        uint64_t getCount() const noexcept  { return getThreadAllocations() - start; }

    private:
        uint64_t start;
    };
}
