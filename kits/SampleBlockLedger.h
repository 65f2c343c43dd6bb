#pragma once

#include "TesseraDataRef.h"

#include <atomic>
#include <cstddef>
#include <memory>

/**
    Counts the sample blocks the kit loader hands to the engine and frees each one the engine
    gives back. Every release function holds a share of it, so blocks the engine lets go of after
    the kit manager has gone still find it.
*/
class SampleBlockLedger  : public std::enable_shared_from_this<SampleBlockLedger>
{
public:
    /** A block of numFloats 32-bit floats as the ledger takes it back; null when the memory
        cannot be had.
    */
    static float* allocateBlock (size_t numFloats) noexcept;

    /** Moves a block from allocateBlock to a new size, keeping its values as far as both sizes
        reach; null, with the block untouched, when the memory cannot be had.
    */
    static float* resizeBlock (float* block, size_t numFloats) noexcept;

    /** Frees a block from allocateBlock that was never handed over. */
    static void freeBlock (float* block) noexcept;

    /** Frees a block from allocateBlock when its owner lets go of it. */
    struct BlockDeleter
    {
        void operator() (float* block) const noexcept  { freeBlock (block); }
    };

    using Block = std::unique_ptr<float[], BlockDeleter>;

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
