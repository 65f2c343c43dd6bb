#include "SampleBlockLedger.h"

#include <cstdlib>
#include <limits>

float* SampleBlockLedger::allocateBlock (size_t numFloats) noexcept
{
    if (numFloats > std::numeric_limits<size_t>::max() / sizeof (float))
        return nullptr;

    return static_cast<float*> (std::malloc (numFloats * sizeof (float)));
}

float* SampleBlockLedger::resizeBlock (float* block, size_t numFloats) noexcept
{
    if (numFloats > std::numeric_limits<size_t>::max() / sizeof (float))
        return nullptr;

    return static_cast<float*> (std::realloc (block, numFloats * sizeof (float)));
}

void SampleBlockLedger::freeBlock (float* block) noexcept
{
    std::free (block);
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

    freeBlock (reinterpret_cast<float*> (block));
    outstanding.fetch_sub (1);
    takenBack.fetch_add (1);
}
