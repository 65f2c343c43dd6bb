/*
 * Queues an engine's outgoing events from the writing thread to a handler's thread, with lists
 * kept outside the queue in slots found by tag and object. The queue then carries only a slot's
 * number, its place, and the reader fetches whatever the slot holds when that place comes up. A
 * slot therefore needs one place at a time, however often its list is rewritten. A place that
 * finds the queue full is marked as owed, and settleOwedPlaces must be called later from the
 * writing thread to retry it.
 */
#include "TesseraOutgoingEvents.h"

#include <cmath>

namespace Tessera
{

OutgoingEvents::OutgoingEvents (const Limits& limitsToUse)
    : limits ([&]
      {
          auto checked = limitsToUse;
          // The pending set is a 64-bit mask, so a request for 100 indices becomes 64 and a list
          // with index 70 is dropped. The storage below is sized from this checked copy.
          checked.numMergeIndices = std::min<size_t> (checked.numMergeIndices, 64);   // one bit each
          return checked;
      }()),
      records (limits.numEvents, QueueGrowth::fixed),
      listSlots (std::make_unique<ListSlot[]> (limits.numListKeys)),
      mergeSlots (std::make_unique<MergeSlot[]> (limits.numMergeKeys))
{
    for (size_t i = 0; i < limits.numListKeys; ++i)
        listSlots[i].list.allocate (limits.maxListLength);

    for (size_t i = 0; i < limits.numMergeKeys; ++i)
    {
        mergeSlots[i].indices = std::make_unique<LatestList[]> (limits.numMergeIndices);

        for (size_t index = 0; index < limits.numMergeIndices; ++index)
            mergeSlots[i].indices[index].allocate (limits.maxMergedListLength);
    }

    // Reserved for a full set, so takeMerged never has to grow it.
    mergedViews.reserve (limits.numMergeIndices);
}

// A refusal is not counted, because the caller may keep the event and try again.
bool OutgoingEvents::tryPush (const EventVariant& event)
{
    Record record;
    record.event = event;
    return records.enqueue (std::move (record));
}

bool OutgoingEvents::push (const EventVariant& event)
{
    if (tryPush (event))
        return true;

    countDrop();
    return false;
}

void OutgoingEvents::pushList (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& values, ListMessagePolicy policy)
{
    if (policy == ListMessagePolicy::mergeIndices)
        pushMerged (tag, objectId, time, values);
    else
        pushLatest (tag, objectId, time, values);
}

void OutgoingEvents::pushLatest (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& values)
{
    if (values.size() > limits.maxListLength)
    {
        countDrop();
        return;
    }

    auto* slot = listSlots.get();
    auto* const usedEnd = slot + numListSlotsUsed;

    while (slot != usedEnd && (slot->tag != tag || slot->objectId != objectId))
        ++slot;

    if (slot == usedEnd)
    {
        // Slots are never given back, so once all are used a new pair of tag and object is refused
        // for the life of this object, while known pairs go on working.
        if (numListSlotsUsed == limits.numListKeys)
        {
            countDrop();
            return;
        }

        // The key is set before the first place is queued and never changes, so the reader can use
        // it without a lock.
        slot->tag = tag;
        slot->objectId = objectId;
        ++numListSlotsUsed;
    }

    if (slot->list.write (values.begin(), values.size(), time, nextSequence++))
    {
        // Its place in the queue is still waiting, or still owed.
        replaced.fetch_add (1, std::memory_order_relaxed);
        return;
    }

    const auto index = static_cast<uint32_t> (slot - listSlots.get());

    // The list is already stored, so a full queue costs only its place and nothing counts as
    // dropped.
    if (! pushPlace (Record::latestList, index))
        slot->placeOwed = anyPlaceOwed = true;
}

void OutgoingEvents::pushMerged (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& values)
{
    const auto first = values.empty() ? -1.0 : values.begin()[0];

    // An empty list gives -1 and fails the range test, and so does NaN because the test is
    // negated. [2.5, 1] fails as a fraction.
    if (values.size() > limits.maxMergedListLength || ! (first >= 0.0 && first < static_cast<double> (limits.numMergeIndices))
        || first != std::floor (first))
    {
        countDrop();
        return;
    }

    auto* slot = mergeSlots.get();
    auto* const usedEnd = slot + numMergeSlotsUsed;

    while (slot != usedEnd && (slot->tag != tag || slot->objectId != objectId))
        ++slot;

    if (slot == usedEnd)
    {
        if (numMergeSlotsUsed == limits.numMergeKeys)
        {
            countDrop();
            return;
        }

        slot->tag = tag;
        slot->objectId = objectId;
        ++numMergeSlotsUsed;
    }

    const auto index = static_cast<size_t> (first);

    // Written before its bit is set, so a reader that sees the bit finds the list. Index 3 makes
    // the mask 8 and queues a place; index 5 then makes it 40 and queues none.
    if (slot->indices[index].write (values.begin(), values.size(), time, nextSequence++))
        merged.fetch_add (1, std::memory_order_relaxed);

    // The set gets a place in the queue when it stops being empty.
    if (slot->pending.fetch_or (uint64_t (1) << index, std::memory_order_acq_rel) != 0)
        return;

    // The bits stay set, so later lists for this slot will not ask for a place; only
    // settleOwedPlaces can.
    if (! pushPlace (Record::mergedLists, static_cast<uint32_t> (slot - mergeSlots.get())))
        slot->placeOwed = anyPlaceOwed = true;
}

bool OutgoingEvents::pushPlace (Record::Kind kind, uint32_t slot)
{
    Record record;
    record.kind = kind;
    record.slot = slot;
    return records.enqueue (std::move (record));
}

void OutgoingEvents::settleOwedPlaces()
{
    if (! anyPlaceOwed)
        return;

    // Cleared first, then rebuilt from the slots that still find no room.
    anyPlaceOwed = false;

    for (size_t i = 0; i < numListSlotsUsed; ++i)
    {
        auto& slot = listSlots[i];

        if (slot.placeOwed)
            slot.placeOwed = ! pushPlace (Record::latestList, static_cast<uint32_t> (i));

        anyPlaceOwed = anyPlaceOwed || slot.placeOwed;
    }

    for (size_t i = 0; i < numMergeSlotsUsed; ++i)
    {
        auto& slot = mergeSlots[i];

        if (slot.placeOwed)
            slot.placeOwed = ! pushPlace (Record::mergedLists, static_cast<uint32_t> (i));

        anyPlaceOwed = anyPlaceOwed || slot.placeOwed;
    }
}

OutgoingEventCounts OutgoingEvents::getCounts() const noexcept
{
    return { replaced.load (std::memory_order_relaxed),
             merged.load (std::memory_order_relaxed),
             dropped.load (std::memory_order_relaxed) };
}

// Allocates, which is acceptable because only the reader's side calls it while draining.
MessageEvent OutgoingEvents::makeMessage (MessageTag tag, MessageTag objectId, const LatestList::View& view)
{
    auto values = std::make_shared<list>();
    values->reserve (view.length);

    for (size_t i = 0; i < view.length; ++i)
        values->push (view.values[i]);

    return MessageEvent { tag, objectId, view.time, MessageEvent::List, 0.0, std::move (values), nullptr };
}

} // namespace Tessera
