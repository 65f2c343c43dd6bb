/*
 * Puts a header in front of the floats of each sample block and uses it as the link of a lock-free
 * stack. Callers hold a pointer to the floats, so allocating adds the header's size and resizing
 * or freeing subtracts it again. A block given back through handOver's function is pushed by
 * takeBack, and freeReturnedBlocks later detaches the whole stack and frees it.
 */
#include "SampleBlockLedger.h"

#include <cstdlib>
#include <limits>

namespace
{
    constexpr size_t maxFloats (size_t headerBytes)
    {
        // Dividing rounds down, so header plus floats cannot wrap past size_t and turn into a
        // small allocation.
        return (std::numeric_limits<size_t>::max() - headerBytes) / sizeof (float);
    }
}

SampleBlockLedger::~SampleBlockLedger()
{
    freeReturnedBlocks();
}

SampleBlockLedger::Header* SampleBlockLedger::headerOf (void* block) noexcept
{
    return reinterpret_cast<Header*> (static_cast<char*> (block) - sizeof (Header));
}

float* SampleBlockLedger::allocateBlock (size_t numFloats) noexcept
{
    if (numFloats > maxFloats (sizeof (Header)))
        return nullptr;

    auto* raw = static_cast<char*> (std::malloc (sizeof (Header) + numFloats * sizeof (float)));

    if (raw == nullptr)
        return nullptr;

    return reinterpret_cast<float*> (raw + sizeof (Header));
}

float* SampleBlockLedger::resizeBlock (float* block, size_t numFloats) noexcept
{
    if (block == nullptr)
        return allocateBlock (numFloats);

    if (numFloats > maxFloats (sizeof (Header)))
        return nullptr;

    auto* raw = static_cast<char*> (std::realloc (headerOf (block), sizeof (Header) + numFloats * sizeof (float)));

    if (raw == nullptr)
        return nullptr;

    return reinterpret_cast<float*> (raw + sizeof (Header));
}

void SampleBlockLedger::freeBlock (float* block) noexcept
{
    if (block != nullptr)
        std::free (headerOf (block));
}

Tessera::ReleaseFunction SampleBlockLedger::handOver()
{
    outstanding.fetch_add (1);

    return [ledger = shared_from_this()] (const char*, char* block)
    {
        ledger->takeBack (block);
    };
}

void SampleBlockLedger::takeBack (char* block) noexcept
{
    if (block == nullptr)
        return;

    // Counted before it can be freed, so that the count never drops below zero.
    awaitingFree.fetch_add (1);

    auto* header = headerOf (block);
    header->next = returned.load (std::memory_order_relaxed);

    // A failed exchange writes the current head into header->next, so the empty loop retries with
    // a fresh link. Release order makes that link visible to the thread that takes the list with
    // acquire.
    while (! returned.compare_exchange_weak (header->next, header, std::memory_order_release, std::memory_order_relaxed))
    {
    }

    outstanding.fetch_sub (1);
    takenBack.fetch_add (1);
}

int SampleBlockLedger::freeReturnedBlocks() noexcept
{
    // The whole list in one exchange, so that two threads freeing at once never share a block.
    auto* header = returned.exchange (nullptr, std::memory_order_acquire);
    int count = 0;

    while (header != nullptr)
    {
        // The link lies inside the memory about to be freed, so it is read first.
        auto* next = header->next;
        std::free (header);
        header = next;
        ++count;
    }

    awaitingFree.fetch_sub (count);
    return count;
}
