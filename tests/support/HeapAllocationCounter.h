#pragma once

/**
    Counts the heap allocations that the current thread makes while an instance is alive, so a
    test can show that audio-thread code allocates nothing. It counts at the C library's malloc,
    calloc and realloc, where JUCE's own buffers allocate, as well as every operator new.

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

private:
    int startCount = 0;

    ScopedHeapAllocationCounter (const ScopedHeapAllocationCounter&) = delete;
    ScopedHeapAllocationCounter& operator= (const ScopedHeapAllocationCounter&) = delete;
};
