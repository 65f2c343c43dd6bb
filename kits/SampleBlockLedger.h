#pragma once

#include "TesseraDataRef.h"

#include <atomic>
#include <memory>

/**
    Counts the sample blocks the kit loader hands to the engine and frees each one the engine
    gives back. Every release function holds a share of it, so blocks the engine lets go of after
    the kit manager has gone still find it.
*/
class SampleBlockLedger  : public std::enable_shared_from_this<SampleBlockLedger>
{
public:
    /** Allocates a block of numFloats 32-bit floats, as the engine's release functions expect it. */
    static float* allocateBlock (size_t numFloats);

    /** Counts one block as handed over and returns the function through which the engine gives it
        back. The ledger must be owned by a std::shared_ptr.
    */
    Tessera::ReleaseFunction handOver();

    /** Frees a block that was counted as handed over and counts it as given back. */
    void takeBack (char* block) noexcept;

    /** Blocks handed over that have not come back yet. */
    int getNumOutstanding() const noexcept  { return outstanding.load(); }

    /** Blocks given back since the ledger was made. */
    int getNumTakenBack() const noexcept  { return takenBack.load(); }

private:
    // The loader raises this and the audio thread lowers it, so both are read-modify-writes.
    std::atomic<int> outstanding { 0 };
    std::atomic<int> takenBack { 0 };
};
