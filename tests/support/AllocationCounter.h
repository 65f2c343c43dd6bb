#pragma once

#include <cstdint>

/** Counts heap allocations made by the calling thread, so a test can show that a stretch of
    audio-thread work allocates nothing. Linking this file replaces the global operator new.

    One of two counters: this one sees only operator new, needs no JUCE and keeps counting under
    the sanitizers; HeapAllocationCounter replaces malloc itself, so it also sees what JUCE and the
    C library allocate, but must step aside under a sanitizer, which brings its own malloc. */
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
