/*
 * Keeps a contiguous array in storage from currentPlatform, with length elements in use out of
 * allocated. Elements are copied with memcpy and no constructor or destructor is run on the
 * storage, so T must be a trivially copyable type. Growth moves the array, which makes earlier
 * pointers, references and iterators stale.
 */
#pragma once

#include "TesseraPlatform.h"

#include <cstdint>
#include <utility>

namespace Tessera
{

/** The patch's growable list: storage comes from the platform and grows in steps of 8 elements,
    and an access past the end reads 0 (and loses a write) instead of leaving the list. */
template <typename T>
class listbase
{
public:
    listbase() noexcept = default;

    listbase (const listbase& other)
    {
        copyFrom (other);
    }

    // The source is left empty with no storage, so it can be used again and its destructor frees
    // nothing.
    listbase (listbase&& other) noexcept
        : length (std::exchange (other.length, 0)),
          data (std::exchange (other.data, nullptr)),
          allocated (std::exchange (other.allocated, 0))
    {
    }

    listbase& operator= (const listbase& other)
    {
        // Without this check, release would free the very storage copyFrom then reads.
        if (this != &other)
        {
            release();
            copyFrom (other);
        }

        return *this;
    }

    listbase& operator= (listbase&& other) noexcept
    {
        if (this != &other)
        {
            release();
            length = std::exchange (other.length, 0);
            data = std::exchange (other.data, nullptr);
            allocated = std::exchange (other.allocated, 0);
        }

        return *this;
    }

    ~listbase()
    {
        release();
    }

    // The value is taken as a copy, so pushing an element of the same list works even when growing
    // frees the old storage.
    void push (T value)
    {
        const auto needed = length + 1;

        if (allocated < needed)
            reallocate (roundedCapacity (needed));

        data[length] = value;
        length = needed;
    }

    /** Bounded access: an index at or past the end gives the spare element, reset to 0. */
    T& operator[] (uint64_t index) noexcept
    {
        if (index < length)
            return data[index];

        reportListIndexError();
        // Reset on each miss, so an earlier stray write is not read back: after list[99] = 5 on a
        // short list, list[99] still reads 0.
        spareElement = T {};
        return spareElement;
    }

    T operator[] (uint64_t index) const noexcept
    {
        if (index < length)
            return data[index];

        reportListIndexError();
        return T {};
    }

    uint64_t size() const noexcept      { return length; }
    uint64_t capacity() const noexcept  { return allocated; }
    bool empty() const noexcept         { return length == 0; }
    T* begin() noexcept                 { return data; }
    T* end() noexcept                   { return data + length; }
    const T* begin() const noexcept     { return data; }
    const T* end() const noexcept       { return data + length; }

    // Keeps the storage, so later pushes reuse it without allocating.
    void clear() noexcept               { length = 0; }

    /** Ensures room for at least the given count without another allocation. */
    void reserve (uint64_t count)
    {
        if (allocated < count)
            reallocate (roundedCapacity (count));
    }

    /** Sets the length, growing the storage when needed; new elements are 0. */
    void resize (uint64_t count)
    {
        reserve (count);

        // Also overwrites what a shrink left behind: 5 elements resized to 2 and then to 4 have 0
        // at indices 2 and 3.
        for (auto i = length; i < count; ++i)
            data[i] = T {};

        length = count;
    }

private:
    // The result is above count even for a multiple of 8: 7 gives 8, while 8 and 9 give 16.
    static uint64_t roundedCapacity (uint64_t count) noexcept  { return (count / 8) * 8 + 8; }

    // The new capacity must be at least length, since that many elements are copied across before
    // the old block is freed.
    void reallocate (uint64_t newCapacity)
    {
        auto* newData = static_cast<T*> (currentPlatform->malloc (newCapacity * sizeof (T)));

        if (data != nullptr)
        {
            currentPlatform->memcpy (newData, data, length * sizeof (T));
            currentPlatform->free (data);
        }

        data = newData;
        allocated = newCapacity;
    }

    void copyFrom (const listbase& other)
    {
        length = other.length;
        spareElement = T {};

        if (length != 0)
        {
            allocated = roundedCapacity (length);
            data = static_cast<T*> (currentPlatform->malloc (allocated * sizeof (T)));
            currentPlatform->memcpy (data, other.data, length * sizeof (T));
        }
        else
        {
            data = nullptr;
            allocated = 0;
        }
    }

    // Resets only the pointer; length and allocated keep their old values, so both assignment
    // operators set them right after.
    void release() noexcept
    {
        if (data != nullptr)
        {
            currentPlatform->free (data);
            data = nullptr;
        }
    }

    uint64_t length = 0;
    T* data = nullptr;
    uint64_t allocated = 0;
    T spareElement {};
};

using list = listbase<double>;
using Index = uint64_t;
using indexlist = listbase<Index>;

} // namespace Tessera
