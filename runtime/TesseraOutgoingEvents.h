#pragma once

#include "TesseraEventQueue.h"
#include "TesseraEvents.h"
#include "TesseraLatestList.h"
#include "TesseraOutgoingEventTypes.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace Tessera
{

/** The events an engine sends to one handler that takes them on its own thread. The thread
    running the engine writes, the handler's thread reads; neither waits, and the writer never
    allocates: storage is made with the object. Events leave in the order they were written,
    except that a replaced list keeps the place of the one it replaced and that a set of merged
    lists leaves at the place of its first one. */
class OutgoingEvents
{
public:
    struct Limits
    {
        size_t numEvents = 2048;
        size_t numListKeys = 64;
        size_t maxListLength = 128;
        size_t numMergeKeys = 4;
        size_t numMergeIndices = 64;
        size_t maxMergedListLength = 8;
    };

    explicit OutgoingEvents (const Limits& limits);

    OutgoingEvents (const OutgoingEvents&) = delete;
    OutgoingEvents& operator= (const OutgoingEvents&) = delete;

    //==============================================================================
    // Writer: the thread that runs the engine at the time, one at a time.

    /** Appends an event; false when there is no room, and nothing is counted. */
    bool tryPush (const EventVariant& event);

    /** Appends an event; when there is no room it is dropped and counted. */
    bool push (const EventVariant& event);

    /** Takes a list message by the tag's policy; a list too long for the storage, or one beyond
        the number of tags and objects that fit, is dropped and counted. */
    void pushList (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& values, ListMessagePolicy policy);

    /** Retries the places of lists that found no room when they were written. */
    void settleOwedPlaces();

    //==============================================================================
    // Reader: the handler's thread.

    /** Hands every event written so far to the receiver, in order, as const EventVariant&. */
    template <typename Receiver>
    void drain (Receiver&& receive)
    {
        Record record;

        while (records.tryDequeue (record))
        {
            if (record.kind == Record::plainEvent)
                receive (static_cast<const EventVariant&> (record.event));
            else if (record.kind == Record::latestList)
                takeLatest (listSlots[record.slot], receive);
            else
                takeMerged (mergeSlots[record.slot], receive);
        }
    }

    /** Any thread. */
    OutgoingEventCounts getCounts() const noexcept;

private:
    /** One entry of the queue: an event, or the place of a list kept in a slot. */
    struct Record
    {
        enum Kind : uint8_t
        {
            plainEvent,
            latestList,
            mergedLists
        };

        EventVariant event;
        Kind kind = plainEvent;
        uint32_t slot = 0;
    };

    struct ListSlot
    {
        MessageTag tag = 0;
        MessageTag objectId = 0;
        LatestList list;
        bool placeOwed = false;
    };

    struct MergeSlot
    {
        MessageTag tag = 0;
        MessageTag objectId = 0;
        std::unique_ptr<LatestList[]> indices;
        std::atomic<uint64_t> pending { 0 };
        bool placeOwed = false;
    };

    void pushLatest (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& values);
    void pushMerged (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& values);
    bool pushPlace (Record::Kind kind, uint32_t slot);
    void countDrop() noexcept  { dropped.fetch_add (1, std::memory_order_relaxed); }

    static MessageEvent makeMessage (MessageTag tag, MessageTag objectId, const LatestList::View& view);

    template <typename Receiver>
    void takeLatest (ListSlot& slot, Receiver& receive)
    {
        LatestList::View view;

        if (slot.list.take (view))
            receive (EventVariant (makeMessage (slot.tag, slot.objectId, view)));
    }

    template <typename Receiver>
    void takeMerged (MergeSlot& slot, Receiver& receive)
    {
        auto pending = slot.pending.exchange (0, std::memory_order_acq_rel);
        mergedViews.clear();

        for (size_t index = 0; pending != 0; ++index, pending >>= 1)
        {
            LatestList::View view;

            if ((pending & 1) != 0 && slot.indices[index].take (view))
                mergedViews.push_back (view);
        }

        // The indices leave in the order of their newest lists.
        std::sort (mergedViews.begin(), mergedViews.end(),
                   [] (const LatestList::View& a, const LatestList::View& b) { return a.sequence < b.sequence; });

        for (const auto& view : mergedViews)
            receive (EventVariant (makeMessage (slot.tag, slot.objectId, view)));
    }

    const Limits limits;
    SingleProducerQueue<Record> records;

    std::unique_ptr<ListSlot[]> listSlots;
    size_t numListSlotsUsed = 0;
    std::unique_ptr<MergeSlot[]> mergeSlots;
    size_t numMergeSlotsUsed = 0;
    bool anyPlaceOwed = false;
    uint64_t nextSequence = 0;

    std::vector<LatestList::View> mergedViews;

    std::atomic<uint64_t> replaced { 0 };
    std::atomic<uint64_t> merged { 0 };
    std::atomic<uint64_t> dropped { 0 };
};

} // namespace Tessera
