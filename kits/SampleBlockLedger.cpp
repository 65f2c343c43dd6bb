#include "SampleBlockLedger.h"

float* SampleBlockLedger::allocateBlock (size_t numFloats)
{
    return new float[numFloats];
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

    delete[] reinterpret_cast<float*> (block);
    outstanding.fetch_sub (1);
    takenBack.fetch_add (1);
}
