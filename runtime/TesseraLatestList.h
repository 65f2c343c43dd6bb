#pragma once

#include "TesseraTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tessera
{

/** Hands the newest of a run of number lists from one writing thread to one reading thread,
    neither side waiting for the other nor allocating: the writer fills a buffer of its own and
    swaps it for the spare one, and the reader swaps the spare one for its own when it holds a
    list the reader has not taken yet. */
class LatestList
{
public:
    /** Sizes the three buffers; before either side uses the list. */
    void allocate (size_t maxLengthToUse);

    size_t getMaxLength() const noexcept  { return maxLength; }

    /** Writer: stores a list of at most getMaxLength() numbers. Answers whether it replaced a
        list the reader had not taken. */
    bool write (const double* values, size_t length, MillisecondTime time, uint64_t sequence) noexcept;

    /** What the reader took; its numbers stay valid until the reader's next take. */
    struct View
    {
        const double* values = nullptr;
        size_t length = 0;
        MillisecondTime time = 0.0;
        uint64_t sequence = 0;
    };

    /** Reader: the newest list not taken yet; false when there is none. */
    bool take (View& view) noexcept;

private:
    static constexpr uint8_t freshBit = 4;

    struct Buffer
    {
        size_t length = 0;
        MillisecondTime time = 0.0;
        uint64_t sequence = 0;
    };

    double* valuesOf (uint8_t buffer) noexcept  { return storage.data() + buffer * maxLength; }

    std::vector<double> storage;
    size_t maxLength = 0;
    Buffer buffers[3];
    uint8_t writing = 0;
    uint8_t reading = 1;
    std::atomic<uint8_t> spare { 2 };
};

} // namespace Tessera
