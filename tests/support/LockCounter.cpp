#include "LockCounter.h"

#include <pthread.h>

namespace
{
    // Plain values with constant initialisation, so the lock can read them at any time.
    thread_local int countingDepth = 0;
    thread_local int lockCount = 0;
} // namespace

#if defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define KESTRIVEL_SANITIZED_BUILD 1
 #endif
#endif

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define KESTRIVEL_SANITIZED_BUILD 1
#endif

// The program's own pthread_mutex_lock takes the place of the C library's for every caller; it
// counts and hands the work to glibc's, reached under its other exported name. A sanitizer
// brings its own, which must not be replaced.
#if defined (__GLIBC__) && defined (__x86_64__) && ! defined (KESTRIVEL_SANITIZED_BUILD)

extern "C" int kestrivelGlibcMutexLock (pthread_mutex_t*);
__asm__ (".symver kestrivelGlibcMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    if (countingDepth > 0)
        ++lockCount;

    return kestrivelGlibcMutexLock (mutex);
}

bool ScopedLockCounter::isAvailable() noexcept
{
    return true;
}

#else

bool ScopedLockCounter::isAvailable() noexcept
{
    return false;
}

#endif

ScopedLockCounter::ScopedLockCounter()
    : startCount (lockCount)
{
    ++countingDepth;
}

ScopedLockCounter::~ScopedLockCounter()
{
    --countingDepth;
}

int ScopedLockCounter::getNumLocks() const noexcept
{
    return lockCount - startCount;
}
