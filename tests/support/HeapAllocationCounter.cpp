#include "HeapAllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>

namespace
{
    // Plain values with constant initialisation, so the allocator can read them at any time.
    thread_local int countingDepth = 0;
    thread_local int allocationCount = 0;
    thread_local int freeCount = 0;
    thread_local size_t largestRequest = 0;
} // namespace

#if defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define KESTRIVEL_SANITIZED_BUILD 1
 #endif
#endif

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define KESTRIVEL_SANITIZED_BUILD 1
#endif

// glibc lets a program replace malloc and friends; operator new and JUCE's heap blocks both end up
// here. The replacements hand the work to glibc's own allocator. A sanitizer brings its own
// allocator, which must not be replaced.
#if defined (__GLIBC__) && ! defined (KESTRIVEL_SANITIZED_BUILD)

namespace
{
    void noteAllocation (size_t size) noexcept
    {
        if (countingDepth > 0)
        {
            ++allocationCount;

            if (size > largestRequest)
                largestRequest = size;
        }
    }

    void noteFree (void* block) noexcept
    {
        if (countingDepth > 0 && block != nullptr)
            ++freeCount;
    }
} // namespace

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size) noexcept
    {
        noteAllocation (size);
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        noteAllocation (count * size);
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, size_t size) noexcept
    {
        noteAllocation (size);
        return __libc_realloc (block, size);
    }

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        noteAllocation (size);
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** block, size_t alignment, size_t size) noexcept
    {
        noteAllocation (size);
        *block = __libc_memalign (alignment, size);
        return *block != nullptr || size == 0 ? 0 : ENOMEM;
    }

    void free (void* block) noexcept
    {
        noteFree (block);
        __libc_free (block);
    }
}

bool ScopedHeapAllocationCounter::isAvailable() noexcept
{
    return true;
}

#else

bool ScopedHeapAllocationCounter::isAvailable() noexcept
{
    return false;
}

#endif

ScopedHeapAllocationCounter::ScopedHeapAllocationCounter()
    : startCount (allocationCount),
      startFrees (freeCount),
      outerLargest (largestRequest)
{
    ++countingDepth;
    largestRequest = 0;
}

ScopedHeapAllocationCounter::~ScopedHeapAllocationCounter()
{
    --countingDepth;

    // The enclosing counter, if any, saw everything this one saw.
    if (outerLargest > largestRequest)
        largestRequest = outerLargest;
}

int ScopedHeapAllocationCounter::getNumAllocations() const noexcept
{
    return allocationCount - startCount;
}

int ScopedHeapAllocationCounter::getNumFrees() const noexcept
{
    return freeCount - startFrees;
}

size_t ScopedHeapAllocationCounter::getLargestAllocation() const noexcept
{
    return largestRequest;
}
