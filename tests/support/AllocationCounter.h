#pragma once

#include <cstdint>

/** Counts heap allocations and frees made by the calling thread, so a test can show that a
    stretch of audio-thread work neither allocates nor frees. Linking this file replaces the global
    operator new and operator delete.

    One of two counters: this one sees only operator new, needs no JUCE and keeps counting under
    the sanitizers; HeapAllocationCounter replaces malloc itself, so it also sees what JUCE and the
    C library allocate, but must step aside under a sanitizer, which brings its own malloc. */
namespace AllocationCounter
{
    /** Allocations made by this thread since it started. */
    uint64_t getThreadAllocations() noexcept;

    /** Blocks this thread has deleted since it started (a delete of null is none). */
    uint64_t getThreadFrees() noexcept;

    /** Counts the allocations and frees made by this thread while it is in scope. */
    class Scope
    {
    public:
        Scope() noexcept : start (getThreadAllocations()), startFrees (getThreadFrees()) {}
        uint64_t getCount() const noexcept      { return getThreadAllocations() - start; }
        uint64_t getNumFrees() const noexcept   { return getThreadFrees() - startFrees; }

    private:
        uint64_t start;
        uint64_t startFrees;
    };
}
