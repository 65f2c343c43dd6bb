#pragma once

#include "TesseraEvents.h"
#include "TesseraOutgoingEventTypes.h"
#include "TesseraPatcherInterface.h"

#include <functional>
#include <memory>

namespace Tessera
{

class EventHandler;

using ScheduleCallback = std::function<void (MillisecondTime)>;

/** The handle through which code outside the patcher reads and sets parameters, schedules
    events into the engine and receives what the engine sends out. */
class ParameterEventInterface : public ParameterInterface
{
public:
    enum Type
    {
        SingleProducer = 0,
        MultiProducer = 1,
        Synchronous = 2,
        Trigger = 3
    };

    virtual void scheduleEvent (EventVariant event) = 0;
    virtual void setEventCallback (ScheduleCallback callback) = 0;
    virtual void drainEvents() = 0;

    /** What this interface's outgoing events lost or folded together; any thread. */
    virtual OutgoingEventCounts getOutgoingEventCounts() const  { return {}; }
};

using ParameterEventInterfaceUniquePtr = std::unique_ptr<ParameterEventInterface>;

/** What the engine calls on every registered interface around and during its blocks. */
class ParameterEventInterfaceImpl : public ParameterEventInterface
{
public:
    virtual void refreshParameterCache() = 0;
    virtual void queueParameterValue (ParameterIndex index, ParameterValue value, ParameterEvent origin) = 0;
    virtual void pullIncomingEvents (std::vector<EventVariant>& eventList, MillisecondTime now) = 0;
    virtual void pushOutgoingEvents (MillisecondTime now) = 0;
    virtual void deliverEvent (const EventVariant& event) = 0;

    /** Takes an outgoing list message. An interface that keeps lists for another thread copies
        the numbers into storage of its own and answers true; the default answers false, and the
        engine then delivers the message as an event with a list of its own. */
    virtual bool deliverListMessage (MessageTag, MessageTag, MillisecondTime, const list&)  { return false; }

    /** One of this interface's own changes was skipped: a change made after it had already
        reached the patcher, whose value is now the one given. An interface that shows its callers
        the values they set makes sure that what it shows ends on the patcher's value. Only
        changes taken in at a block start are skipped, so the engine is never applying state
        meanwhile. The default does nothing. */
    virtual void handleOverriddenChange (ParameterIndex, ParameterValue, MillisecondTime) {}

    virtual void notifyHandler() = 0;
    virtual bool isRegistered() const = 0;
    virtual void clearRegistered() = 0;
    virtual void unregister() = 0;
};

/** Receives the events an engine sends out through a parameter interface. Every operation
    ignores its event unless a handler overrides it, since most handlers want only a few kinds. */
class EventHandler
{
public:
    virtual ~EventHandler() = default;

    virtual void eventsAvailable() {}
    virtual void handleParameterEvent (const ParameterEvent&) {}
    virtual void handleMidiEvent (const MidiEvent&) {}
    virtual void handleMessageEvent (const MessageEvent&) {}
    virtual void handlePresetEvent (const PresetEvent&) {}
    virtual void handleTempoEvent (const TempoEvent&) {}
    virtual void handleTransportEvent (const TransportEvent&) {}
    virtual void handleBeatTimeEvent (const BeatTimeEvent&) {}
    virtual void handleTimeSignatureEvent (const TimeSignatureEvent&) {}
    virtual void handlePatcherInitEvent (const PatcherInitEvent&) {}
    virtual void handleBBUEvent (const BBUEvent&) {}

    /** The interface last created for this handler; a handler told eventsAvailable drains through it. */
    ParameterEventInterface* boundInterface = nullptr;
};

} // namespace Tessera
