#pragma once

#include <cstddef>

/**
    Counts the heap allocations and frees that the current thread makes while an instance is
    alive, so a test can show that audio-thread code neither allocates nor frees. It counts at the
    C library's malloc, calloc, realloc and free, where JUCE's own buffers allocate, as well as
    every operator new and delete. It also keeps the largest single request, for a test that a
    piece of code never asks for much memory.

    One of two counters: AllocationCounter replaces only operator new and keeps counting under the
    sanitizers; this one replaces malloc, so it also sees JUCE's and the C library's allocations,
    and is unavailable under a sanitizer, which brings its own malloc.
*/
class ScopedHeapAllocationCounter
{
public:
    ScopedHeapAllocationCounter();
    ~ScopedHeapAllocationCounter();

    /** False where the C library's allocator cannot be counted; tests should then be skipped. */
    static bool isAvailable() noexcept;

    int getNumAllocations() const noexcept;

    /** Blocks given back (free of a null pointer is no free). */
    int getNumFrees() const noexcept;

    /** The largest size, in bytes, asked for by one allocation while this instance was the
        innermost one alive on its thread.
    */
    size_t getLargestAllocation() const noexcept;

private:
    int startCount = 0;
    int startFrees = 0;
    size_t outerLargest = 0;

    ScopedHeapAllocationCounter (const ScopedHeapAllocationCounter&) = delete;
    ScopedHeapAllocationCounter& operator= (const ScopedHeapAllocationCounter&) = delete;
};
