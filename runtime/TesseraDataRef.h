#pragma once

#include "TesseraString.h"
#include "TesseraTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace Tessera
{

/** What a data block holds: its kind, channel count and sample rate. */
struct DataType
{
    enum Kind : int32_t
    {
        Untyped = 0,
        Float32Audio = 1,
        Float64Audio = 2,
        UInt32Array = 3
    };

    Kind kind = Untyped;
    uint64_t channels = 0;
    double samplerate = 0.0;
};

/** A named memory block of the patch: its own allocation or one handed in from outside.
    The texts come from the platform's malloc; the block is the record's own only when
    `allocated` is set. */
struct DataRef
{
    DataRef() noexcept = default;
    DataRef (const DataRef&) = delete;
    DataRef& operator= (const DataRef&) = delete;
    ~DataRef();

    void setName (const char* newId);
    void setTag (const char* newTag);
    void setInternal (bool isInternal) noexcept  { internal = isInternal; }
    void setIndex (DataRefIndex newIndex) noexcept  { index = newIndex; }

    /** Moves every field of other into this record except `fresh`, leaving other empty. */
    void takeOver (DataRef& other) noexcept;

    /** Returns the texts, and the block when it is the record's own, to the platform. */
    void releaseAll() noexcept;

    char* id = nullptr;
    char* auxText = nullptr;
    char* tag = nullptr;
    uint64_t sizeInBytes = 0;
    uint64_t requestedSizeInBytes = 0;
    char* data = nullptr;
    bool touched = false;
    bool allocated = false;
    bool fresh = false;
    bool internal = false;
    DataRefIndex index = -1;
    DataType dataType;
};

/** A group of data references that a view switches between. */
struct DataRefSet
{
    DataRefSet() noexcept = default;
    DataRefSet (const DataRefSet&) = delete;
    DataRefSet& operator= (const DataRefSet&) = delete;
    ~DataRefSet();

    /** Moves the pointer array of other into this set; other keeps its counts. */
    void takeOver (DataRefSet& other) noexcept;

    uint64_t count = 0;
    uint64_t current = 0;
    DataRef** refs = nullptr;
    DataRefIndex index = -1;
};

using ReleaseFunction = std::function<void (const char* id, char* data)>;

/** The engine's slot for one external data reference, found by its id. */
struct ExternalDataRef
{
    DataRefIndex index = -1;
    DataRef* dataRef = nullptr;
    String id;
    String auxText;
    String tag;

    /** The block last handed in through this slot, never one the patch allocated itself;
        it goes back through `release`, the function that came with it. */
    char* currentData = nullptr;
    ReleaseFunction release;
};

/** What is left of a hand-over once the audio thread has applied it: the event's id text and
    the release function that no slot holds any more (the one the event displaced, or its own
    when it was never installed). Destroying these can free memory, which the audio thread must
    not do, so they travel back to be destroyed on another thread. */
struct FinishedDataEvent
{
    std::shared_ptr<String> id;
    ReleaseFunction release;
    FinishedDataEvent* next = nullptr;
};

/** The lock-free list on which the audio thread leaves finished hand-overs. Any number of
    threads may add, and any other thread may take and destroy all of them at once. */
class FinishedDataEvents
{
public:
    FinishedDataEvents() noexcept = default;
    FinishedDataEvents (const FinishedDataEvents&) = delete;
    FinishedDataEvents& operator= (const FinishedDataEvents&) = delete;
    ~FinishedDataEvents();

    /** Allocates and frees nothing. */
    void add (std::unique_ptr<FinishedDataEvent> finished) noexcept;

    /** Destroys every finished hand-over added so far and answers how many there were; never
        call it on the audio thread. */
    size_t destroyAll() noexcept;

private:
    std::atomic<FinishedDataEvent*> head { nullptr };
};

/** Hands a block for an external data reference to the engine (install) or takes it back
    (release); applied by the audio thread at the start of the next block. Every block an event
    carries goes back exactly once through the function it came with: when it is replaced or
    released, when its id has no slot, or when the engine is torn down.

    An event made with the full constructor brings along the record its remains go back in, made
    on the sender's thread, so that applying it frees nothing on the audio thread. */
struct ExternalDataEvent
{
    enum Kind : int32_t
    {
        Install = 1,
        Release = 2
    };

    ExternalDataEvent() = default;
    ExternalDataEvent (const char* idText, char* block, uint64_t bytes, DataType blockType, Kind eventKind, ReleaseFunction releaseFunction);

    std::shared_ptr<String> id;
    char* data = nullptr;
    uint64_t sizeInBytes = 0;
    DataType type;
    Kind kind = Install;
    ReleaseFunction release;
    std::unique_ptr<FinishedDataEvent> finished;
};

/** An optional hook that sees the slots at every block's start and end; none is installed here. */
class ExternalDataHandler
{
public:
    using InstallFunction = std::function<void (size_t position, char* data, uint64_t sizeInBytes, DataType type)>;
    using ReleaseSlotFunction = std::function<void (size_t position)>;

    virtual ~ExternalDataHandler() = default;
    virtual void onBlockBegin (size_t count, ExternalDataRef* const* slots, InstallFunction install, ReleaseSlotFunction release) = 0;
    virtual void onBlockEnd (size_t count, ExternalDataRef* const* slots) = 0;
};

} // namespace Tessera
