// The operator-new counter that the runtime's audio-thread tests rely on counts allocations and
// frees on the counting thread only.

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace
{
    // Kept where the compiler must assume someone looks, so that no allocation is optimised away.
    int* volatile escaped = nullptr;

    TEST (AllocationCounter, CountsEveryNewAndEveryDeleteOfItsOwnThread)
    {
        // The other thread is made before counting starts, and only told to go while it runs.
        std::promise<void> go;
        auto goSignal = go.get_future();
        std::thread other ([&goSignal] { goSignal.wait(); escaped = new int (2); delete escaped; });

        const AllocationCounter::Scope scope;

        escaped = new int (1);
        delete escaped;
        escaped = new int[8];
        delete[] escaped;

        int* nothing = nullptr;
        delete nothing;

        go.set_value();
        other.join();

        EXPECT_EQ (scope.getCount(), 2u);
        EXPECT_EQ (scope.getNumFrees(), 2u);
    }
}
