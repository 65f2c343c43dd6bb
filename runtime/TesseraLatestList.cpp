/*
 * Passes lists between two threads through three buffers: writing, reading and spare hold
 * different indices, and each side trades its own for the spare in one atomic exchange, so neither
 * touches the other's buffer.
 */
#include "TesseraLatestList.h"

#include <algorithm>

namespace Tessera
{

void LatestList::allocate (size_t maxLengthToUse)
{
    maxLength = maxLengthToUse;
    storage.assign (3 * maxLength, 0.0);
}

bool LatestList::write (const double* values, size_t length, MillisecondTime time, uint64_t sequence) noexcept
{
    length = std::min (length, maxLength);
    std::copy (values, values + length, valuesOf (writing));
    buffers[writing] = { length, time, sequence };

    const auto previous = spare.exchange (static_cast<uint8_t> (writing | freshBit), std::memory_order_acq_rel);
    // The low two bits are the buffer index: a previous value of 6 means buffer 2, not yet taken.
    writing = static_cast<uint8_t> (previous & 3);
    return (previous & freshBit) != 0;
}

bool LatestList::take (View& view) noexcept
{
    // Without this check, a second take would swap an already taken, older buffer back in.
    if ((spare.load (std::memory_order_relaxed) & freshBit) == 0)
        return false;

    const auto previous = spare.exchange (reading, std::memory_order_acq_rel);
    reading = static_cast<uint8_t> (previous & 3);

    const auto& buffer = buffers[reading];
    view = { valuesOf (reading), buffer.length, buffer.time, buffer.sequence };
    return true;
}

} // namespace Tessera
