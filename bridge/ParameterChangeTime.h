#pragma once

#include "TesseraTypes.h"

#include <atomic>

/**
    The engine time that a host parameter change made now is stamped with, so that it takes effect
    at the input sample where it was delivered rather than wherever the engine's next block starts.
    The audio thread moves it on; parameters read it when they are set, from any thread.
*/
class ParameterChangeTime
{
public:
    void set (Tessera::MillisecondTime newTime) noexcept     { time.store (newTime, std::memory_order_relaxed); }
    Tessera::MillisecondTime get() const noexcept           { return time.load (std::memory_order_relaxed); }

private:
    // Until a block has run, changes go to the start of the engine's first block.
    std::atomic<Tessera::MillisecondTime> time { 0.0 };
};
