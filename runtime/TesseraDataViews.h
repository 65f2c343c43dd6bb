#pragma once

#include "TesseraDataRef.h"
#include "TesseraPlatform.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace Tessera
{

/** Grows a record's block to its requested size: a zero-filled block of its own when the request
    is larger or the current block is not the record's own (keeping the old contents of an own
    block), and otherwise only the size, so that a shrinking request keeps the block. */
void growToRequestedSize (DataRef& record);

/** A typed view on a data reference's block: caches the block's size so patch code can read and
    size the block without going through the record. Views are shared through DataViewRef. */
template <typename T, typename Ref = DataRef>
class DataView
{
public:
    explicit DataView (Ref* viewedRef) noexcept : dataRef (viewedRef) {}

    DataView (const DataView&) = delete;
    DataView& operator= (const DataView&) = delete;
    virtual ~DataView() = default;

    virtual void updateCachedSize() = 0;
    virtual DataView& allocateIfNeeded() = 0;
    virtual DataView& requestSize (uint64_t count) = 0;

    /** The holders sharing this view; the view is built held once. */
    int32_t refCount = 1;

    /** Frames for the interleaved views, elements for the arrays. */
    uint64_t cachedSize = 0;

    Ref* dataRef = nullptr;
};

/** A view on interleaved audio samples of type T (float or double). */
template <typename T, typename Ref = DataRef>
class InterleavedAudioBuffer : public DataView<T, Ref>
{
public:
    static_assert (std::is_same<T, float>::value || std::is_same<T, double>::value,
                   "Interleaved audio is made of 32-bit or 64-bit float samples");

    static constexpr DataType::Kind viewKind = sizeof (T) == 4 ? DataType::Float32Audio : DataType::Float64Audio;

    explicit InterleavedAudioBuffer (Ref* viewedRef) noexcept
        : DataView<T, Ref> (viewedRef)
    {
        auto& type = viewedRef->dataType;

        // A record nobody has described yet takes this view's kind, with no channels so far.
        if (type.kind == DataType::Untyped)
        {
            type.kind = viewKind;
            type.channels = 0;
            type.samplerate = 44100.0;
            cachedData = reinterpret_cast<T*> (viewedRef->data);
            return;
        }

        cacheFromRecord();
    }

    void updateCachedSize() override  { cacheFromRecord(); }

    DataView<T, Ref>& allocateIfNeeded() override
    {
        if (requestedChannels == 0)
            return *this;

        auto& record = *this->dataRef;

        // A block laid out for another channel count is meaningless in the new layout.
        if (cachedChannels != 0 && cachedChannels != requestedChannels && record.data != nullptr)
            currentPlatform->memset (record.data, 0, static_cast<size_t> (record.sizeInBytes));

        record.dataType.channels = requestedChannels;
        cacheFromRecord();
        growToRequestedSize (record);
        cacheFromRecord();
        return *this;
    }

    DataView<T, Ref>& requestSize (uint64_t frames) override
    {
        this->dataRef->requestedSizeInBytes = frames * cachedChannels * sizeof (T);
        growToRequestedSize (*this->dataRef);
        cacheFromRecord();
        return *this;
    }

    /** Changes the channel count, keeping the length in frames and clearing the audio. */
    virtual InterleavedAudioBuffer& setChannels (uint64_t channels)
    {
        if (channels == cachedChannels)
            return *this;

        auto& record = *this->dataRef;
        const auto frames = this->cachedSize;

        record.dataType.channels = channels;
        cacheFromRecord();

        if (record.allocated && record.data != nullptr)
            currentPlatform->free (record.data);

        record.data = nullptr;
        record.sizeInBytes = 0;
        record.allocated = false;
        record.requestedSizeInBytes = frames * channels * sizeof (T);
        growToRequestedSize (record);
        cacheFromRecord();
        return *this;
    }

    /** The channel count the patch asks for at the next allocateIfNeeded; 0 asks for nothing. */
    uint64_t requestedChannels = 0;
    uint64_t cachedChannels = 0;
    T* cachedData = nullptr;

private:
    void cacheFromRecord() noexcept
    {
        const auto& record = *this->dataRef;
        cachedChannels = record.dataType.channels;
        cachedData = reinterpret_cast<T*> (record.data);
        this->cachedSize = cachedChannels != 0 ? (record.sizeInBytes / sizeof (T)) / cachedChannels : 0;
    }
};

/** A view on the current member of a set of data references. */
template <typename T>
class MultiBuffer : public InterleavedAudioBuffer<T, DataRef>
{
public:
    explicit MultiBuffer (DataRefSet* set) noexcept
        : InterleavedAudioBuffer<T, DataRef> (set->refs[set->current]),
          dataRefSet (set)
    {
    }

    DataRefSet* dataRefSet = nullptr;
};

/** A view on a plain array of elements of type T. */
template <typename T, typename Ref = DataRef>
class OneDimensionalArray : public DataView<T, Ref>
{
public:
    static_assert (std::is_same<T, unsigned int>::value, "Arrays are described as 32-bit unsigned integers");

    explicit OneDimensionalArray (Ref* viewedRef) noexcept
        : DataView<T, Ref> (viewedRef)
    {
        viewedRef->dataType.kind = DataType::UInt32Array;
        cacheFromRecord();
    }

    void updateCachedSize() override  { cacheFromRecord(); }

    DataView<T, Ref>& allocateIfNeeded() override
    {
        growToRequestedSize (*this->dataRef);
        cacheFromRecord();
        return *this;
    }

    DataView<T, Ref>& requestSize (uint64_t count) override
    {
        this->dataRef->requestedSizeInBytes = count * sizeof (T);
        growToRequestedSize (*this->dataRef);
        cacheFromRecord();
        return *this;
    }

private:
    void cacheFromRecord() noexcept  { this->cachedSize = this->dataRef->sizeInBytes / sizeof (T); }
};

/** Interleaved 32-bit float audio, such as the looper's buffer. */
class Float32Buffer : public InterleavedAudioBuffer<float, DataRef>
{
public:
    using InterleavedAudioBuffer::InterleavedAudioBuffer;
};

/** Interleaved 64-bit float audio. */
class Float64Buffer : public InterleavedAudioBuffer<double, DataRef>
{
public:
    using InterleavedAudioBuffer::InterleavedAudioBuffer;
};

/** Interleaved 32-bit float audio of whichever member of a set is current, such as one kit sample. */
class Float32MultiBuffer : public MultiBuffer<float>
{
public:
    using MultiBuffer::MultiBuffer;
};

/** An array of 32-bit unsigned integers, such as a note-status table. */
class IntBuffer : public OneDimensionalArray<unsigned int, DataRef>
{
public:
    using OneDimensionalArray::OneDimensionalArray;
};

/** Shares one view between holders through the view's reference count; the last holder to let
    go deletes the view. A holder made from a new view adopts the count the view was built with. */
template <typename T, typename View>
class DataViewRef
{
public:
    DataViewRef() noexcept = default;
    explicit DataViewRef (View* newView) noexcept : view (newView) {}

    DataViewRef (const DataViewRef& other) noexcept : view (other.view)  { retain(); }
    DataViewRef (DataViewRef&& other) noexcept : view (std::exchange (other.view, nullptr)) {}

    DataViewRef& operator= (const DataViewRef& other) noexcept
    {
        if (view != other.view)
        {
            DataViewRef copy (other);
            std::swap (view, copy.view);
        }

        return *this;
    }

    DataViewRef& operator= (DataViewRef&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            view = std::exchange (other.view, nullptr);
        }

        return *this;
    }

    virtual ~DataViewRef()  { reset(); }

    void reset() noexcept
    {
        if (view != nullptr && --view->refCount == 0)
            delete view;

        view = nullptr;
    }

    View* get() const noexcept         { return view; }
    View* operator->() const noexcept  { return view; }
    View& operator*() const noexcept   { return *view; }
    explicit operator bool() const noexcept  { return view != nullptr; }

private:
    void retain() noexcept
    {
        if (view != nullptr)
            ++view->refCount;
    }

    View* view = nullptr;
};

} // namespace Tessera
