/*
 * Replaces the global operator new and delete with versions that count per thread and then use the
 * C heap. The allocating forms lead to allocate or allocateAligned, the deleting forms to release,
 * and the two getters read the calling thread's totals.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
    // One counter per thread needs no lock. A block freed on another thread than the one that
    // allocated it adds to that other thread's frees.
    thread_local uint64_t threadAllocations = 0;
    thread_local uint64_t threadFrees = 0;

    void release (void* p) noexcept
    {
        if (p != nullptr)
            ++threadFrees;

        std::free (p);
    }

    void* allocate (std::size_t size)
    {
        // Counted before the attempt, so a failed allocation counts too.
        ++threadAllocations;

        // malloc (0) may return null, which would look like a failure, so one byte is asked for
        // instead.
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        ++threadAllocations;
        const auto align = static_cast<std::size_t> (alignment);
        // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64
        // become (100 + 63) / 64 * 64 = 128.
        const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

        if (auto* p = std::aligned_alloc (align, rounded))
            return p;

        throw std::bad_alloc();
    }
}

uint64_t AllocationCounter::getThreadAllocations() noexcept
{
    return threadAllocations;
}

uint64_t AllocationCounter::getThreadFrees() noexcept
{
    return threadFrees;
}

void* operator new (std::size_t size)                                         { return allocate (size); }
void* operator new[] (std::size_t size)                                       { return allocate (size); }
// This form must report failure as null, so the exception from allocate stops here.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept         { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept       { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a)                     { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)                   { return allocateAligned (size, a); }
void operator delete (void* p) noexcept                                       { release (p); }
void operator delete[] (void* p) noexcept                                     { release (p); }
void operator delete (void* p, std::size_t) noexcept                          { release (p); }
void operator delete[] (void* p, std::size_t) noexcept                        { release (p); }
// Memory from aligned_alloc goes back through free like any other, so size and alignment are not
// needed.
void operator delete (void* p, std::align_val_t) noexcept                     { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept                   { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept        { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept      { release (p); }
