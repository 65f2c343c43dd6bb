#pragma once

#include "TesseraEvents.h"
#include "TesseraPatcherInterface.h"

namespace Tessera
{

/** Routes one dispatched event to the matching operation of its target. */
class EventSender
{
public:
    virtual ~EventSender() = default;
    virtual void sendEvent (const EventVariant& event) const = 0;
    virtual MillisecondTime adjustEventTime (MillisecondTime time) const = 0;
};

/** The sender the engine builds for each dispatch pass and clock flush: events without a target
    go to the installed patcher, and a late event is delivered as happening now. */
class PatcherEventSender final : public EventSender
{
public:
    PatcherEventSender (EventTarget* eventTargetToUse, PatcherEventTarget* patcherTargetToUse, MillisecondTime now) noexcept
        : eventTarget (eventTargetToUse), patcherTarget (patcherTargetToUse), currentTime (now)
    {
    }

    void sendEvent (const EventVariant& event) const override;

    MillisecondTime adjustEventTime (MillisecondTime time) const override
    {
        return time < currentTime ? currentTime : time;
    }

private:
    EventTarget* eventTarget;
    PatcherEventTarget* patcherTarget;
    MillisecondTime currentTime;
};

} // namespace Tessera
