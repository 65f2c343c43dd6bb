#pragma once

/**
    Counts the mutexes that the current thread waits for while an instance is alive, so a test can
    show that audio-thread code takes no lock: every pthread_mutex_lock counts, whoever calls it
    (JUCE's critical sections and std::mutex both end up there); a try-lock does not count.
*/
class ScopedLockCounter
{
public:
    ScopedLockCounter();
    ~ScopedLockCounter();

    /** False where the locks cannot be counted (under a sanitizer); tests should then be skipped. */
    static bool isAvailable() noexcept;

    int getNumLocks() const noexcept;

private:
    int startCount = 0;

    ScopedLockCounter (const ScopedLockCounter&) = delete;
    ScopedLockCounter& operator= (const ScopedLockCounter&) = delete;
};
