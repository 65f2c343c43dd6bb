#include "TesseraEngine.h"

#include "TesseraPlatform.h"

#include <utility>

namespace Tessera
{

namespace
{
    void handBack (const ReleaseFunction& release, const String& id, char* block)
    {
        if (release && block != nullptr)
            release (id.c_str(), block);
    }

    const String& idOf (const ExternalDataEvent& event)
    {
        static const String none;
        return event.id != nullptr ? *event.id : none;
    }

    String copyOrEmpty (const char* text)
    {
        return text != nullptr ? String (text) : String();
    }

    /** Frees the record's block when the patch allocated it itself, and leaves the record empty. */
    void emptyRecord (DataRef& record) noexcept
    {
        if (record.allocated && record.data != nullptr)
            currentPlatform->free (record.data);

        record.data = nullptr;
        record.sizeInBytes = 0;
        record.allocated = false;
    }

    /** Applies one hand-over to its slot. The slot's currentData only ever names a block that
        came in through an event, so the slot's release function is only ever given the block
        it came with, and only the patch's own blocks are freed here. The event's function and
        the slot's trade places, so that the one no longer needed stays with the event and
        nothing is destroyed here. */
    void applyToSlot (ExternalDataRef& slot, ExternalDataEvent& event)
    {
        currentPlatform->assertTrue (slot.dataRef != nullptr, "_dataRef must be non null");
        auto& record = *slot.dataRef;

        if (event.kind == ExternalDataEvent::Install)
        {
            if (slot.currentData != event.data)
                handBack (slot.release, slot.id, slot.currentData);

            emptyRecord (record);
            record.data = event.data;
            record.sizeInBytes = event.sizeInBytes;
            record.dataType = event.type;
            slot.currentData = event.data;
            std::swap (slot.release, event.release);
            return;
        }

        if (event.kind == ExternalDataEvent::Release)
        {
            handBack (slot.release, slot.id, slot.currentData);

            // A block that travels with a release event is never installed, so it goes
            // straight back unless it was the one just handed back.
            if (event.data != slot.currentData)
                handBack (event.release, idOf (event), event.data);

            emptyRecord (record);
            slot.currentData = nullptr;
            std::swap (slot.release, event.release);
            return;
        }

        handBack (event.release, idOf (event), event.data);
    }

    /** Moves what is left of an applied event into the record it brought along and leaves that
        for another thread to destroy. An event made without one keeps its remains, which then
        go when the event is next overwritten. */
    void retire (ExternalDataEvent& event, FinishedDataEvents& finished) noexcept
    {
        if (event.finished == nullptr)
            return;

        event.finished->id = std::move (event.id);
        event.finished->release = std::move (event.release);
        finished.add (std::move (event.finished));
    }
}

//==============================================================================
std::shared_ptr<ExternalDataRef> Engine::findExternalDataRef (const String& id) const
{
    const auto found = externalDataRefs.find (id);
    return found != externalDataRefs.end() ? found->second : nullptr;
}

void Engine::beginProcessDataRefs()
{
    ExternalDataEvent event;

    while (externalDataEvents.tryDequeue (event))
    {
        const auto slot = findExternalDataRef (idOf (event));

        if (slot == nullptr)
        {
            // Nobody will ever install this block, so it goes back to whoever sent it.
            handBack (event.release, idOf (event), event.data);
            retire (event, finishedDataEvents);
            continue;
        }

        applyToSlot (*slot, event);
        retire (event, finishedDataEvents);
        scheduleEvent (DataRefEvent { slot->index, currentTime, 1, nullptr });
    }
}

void Engine::endProcessDataRefs()
{
    // Nothing in this system watches the slots at the end of a block.
}

void Engine::bindExternalDataRefs()
{
    for (auto& entry : externalDataRefs)
        entry.second->dataRef = nullptr;

    const auto numDataRefs = patcher->getNumDataRefs();
    externalDataRefList.clear();
    externalDataRefList.reserve (static_cast<size_t> (numDataRefs > 0 ? numDataRefs : 0));

    for (DataRefIndex i = 0; i < numDataRefs; ++i)
    {
        auto* record = patcher->getDataRef (i);

        if (record == nullptr || record->internal || record->id == nullptr)
            continue;

        String id (record->id);
        auto slot = findExternalDataRef (id);

        if (slot != nullptr)
        {
            // The new record starts without the old patcher's block: the sender must hand it in again.
            if (slot->currentData != record->data)
            {
                handBack (slot->release, slot->id, slot->currentData);
                slot->currentData = nullptr;
            }
        }
        else
        {
            slot = std::make_shared<ExternalDataRef>();
            slot->id = id;
            slot->currentData = record->allocated ? nullptr : record->data;
            externalDataRefs.emplace (std::move (id), slot);
        }

        slot->index = i;
        slot->dataRef = record;
        slot->auxText = copyOrEmpty (record->auxText);
        slot->tag = copyOrEmpty (record->tag);
        externalDataRefList.push_back (slot.get());
    }

    for (auto it = externalDataRefs.begin(); it != externalDataRefs.end();)
    {
        auto& slot = *it->second;

        if (slot.dataRef == nullptr)
        {
            handBack (slot.release, slot.id, slot.currentData);
            slot.currentData = nullptr;
            it = externalDataRefs.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

void Engine::releaseExternalDataRefs()
{
    // Blocks still on their way are applied first, so that each one goes back exactly once
    // through the function it came with.
    ExternalDataEvent event;

    while (externalDataEvents.tryDequeue (event))
    {
        const auto slot = findExternalDataRef (idOf (event));

        if (slot != nullptr && slot->dataRef != nullptr)
            applyToSlot (*slot, event);
        else
            handBack (event.release, idOf (event), event.data);
    }

    for (auto& entry : externalDataRefs)
    {
        auto& slot = *entry.second;
        handBack (slot.release, slot.id, slot.currentData);

        if (slot.dataRef != nullptr && slot.dataRef->data == slot.currentData)
        {
            slot.dataRef->data = nullptr;
            slot.dataRef->sizeInBytes = 0;
        }

        slot.currentData = nullptr;
        slot.dataRef = nullptr;
    }

    externalDataRefList.clear();
    externalDataRefs.clear();
}

} // namespace Tessera
