#pragma once

#include "TesseraDataRef.h"

#include <atomic>
#include <cstddef>
#include <memory>

/**
    Counts the sample blocks the kit loader hands to the engine and takes back each one the engine
    lets go of. The engine gives blocks back on the audio thread, which must not free memory, so a
    block given back only joins a lock-free list, linked through room kept in front of the block
    itself; freeReturnedBlocks frees them later on another thread. Every release function holds
    a share of the ledger, so blocks the engine lets go of after the kit manager has gone still
    find it.
*/
class SampleBlockLedger  : public std::enable_shared_from_this<SampleBlockLedger>
{
public:
    SampleBlockLedger() = default;
    SampleBlockLedger (const SampleBlockLedger&) = delete;
    SampleBlockLedger& operator= (const SampleBlockLedger&) = delete;

    /** Frees whatever was given back and not yet freed. */
    ~SampleBlockLedger();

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

    /** Counts a block that was handed over as given back and puts it on the list of blocks to
        free. Neither allocates nor frees, nor waits: the audio thread calls it.
    */
    void takeBack (char* block) noexcept;

    /** Frees every block given back so far and answers how many. Any thread but the audio thread;
        any number of threads at once.
    */
    int freeReturnedBlocks() noexcept;

    /** Blocks handed over that have not come back yet. */
    int getNumOutstanding() const noexcept  { return outstanding.load(); }

    /** Blocks given back since the ledger was made. */
    int getNumTakenBack() const noexcept  { return takenBack.load(); }

    /** Blocks given back and not freed yet. */
    int getNumAwaitingFree() const noexcept  { return awaitingFree.load(); }

private:
    /** The room in front of every block: the link of the return list, padded so that the floats
        behind it keep the allocator's alignment.
    */
    struct alignas (std::max_align_t) Header
    {
        Header* next;
    };

    static Header* headerOf (void* block) noexcept;

    std::atomic<Header*> returned { nullptr };

    // The loader raises outstanding and the audio thread lowers it, so every change is a
    // read-modify-write.
    std::atomic<int> outstanding { 0 };
    std::atomic<int> takenBack { 0 };
    std::atomic<int> awaitingFree { 0 };
};
