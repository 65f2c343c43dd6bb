// The counter that the audio-thread tests rely on counts what they need it to: allocations and
// frees at the C library and through operator new, on the counting thread only.

#include "HeapAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

namespace
{
    // Kept where the compiler must assume someone looks, so that no allocation is optimised away.
    void* volatile escaped = nullptr;

    TEST (HeapAllocationCounter, CountsAllocationsFreesAndTheLargestRequestOfItsOwnThread)
    {
        if (! ScopedHeapAllocationCounter::isAvailable())
            GTEST_SKIP() << "allocations cannot be counted with this C library";

        // The other thread is made before counting starts, and only told to go while it runs.
        std::promise<void> go;
        auto goSignal = go.get_future();
        std::thread other ([&goSignal] { goSignal.wait(); escaped = std::malloc (50000); std::free (escaped); });

        const ScopedHeapAllocationCounter counter;

        escaped = std::malloc (100);
        std::free (escaped);
        escaped = std::calloc (10, 300);
        escaped = std::realloc (escaped, 20);
        std::free (escaped);
        std::free (nullptr);

        auto owned = std::make_unique<char[]> (1234);
        escaped = owned.get();
        owned.reset();

        EXPECT_EQ (counter.getNumAllocations(), 4);
        EXPECT_EQ (counter.getNumFrees(), 3);
        EXPECT_EQ (counter.getLargestAllocation(), 3000u);

        // Another thread's work is its own.
        go.set_value();
        other.join();

        EXPECT_EQ (counter.getNumAllocations(), 4);
        EXPECT_EQ (counter.getNumFrees(), 3);
        EXPECT_EQ (counter.getLargestAllocation(), 3000u);
    }

    TEST (HeapAllocationCounter, AnInnerCounterSeesOnlyItsOwnStretchAndTheOuterOneEverything)
    {
        if (! ScopedHeapAllocationCounter::isAvailable())
            GTEST_SKIP() << "allocations cannot be counted with this C library";

        const ScopedHeapAllocationCounter outer;
        escaped = std::malloc (10);
        std::free (escaped);

        {
            const ScopedHeapAllocationCounter inner;
            escaped = std::malloc (7000);
            std::free (escaped);

            EXPECT_EQ (inner.getNumAllocations(), 1);
            EXPECT_EQ (inner.getNumFrees(), 1);
            EXPECT_EQ (inner.getLargestAllocation(), 7000u);
        }

        EXPECT_EQ (outer.getNumAllocations(), 2);
        EXPECT_EQ (outer.getNumFrees(), 2);
        EXPECT_EQ (outer.getLargestAllocation(), 7000u);
    }
}
