#pragma once

#include "TesseraEventQueue.h"
#include "TesseraOutgoingEvents.h"
#include "TesseraParameterEventInterface.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Tessera
{

class Engine;
class EngineCore;

//==============================================================================
/** A shadow copy of one parameter value, for an interface whose callers and drainer share one
    thread. */
class ShadowValue
{
public:
    explicit ShadowValue (double initialValue = 0.0) noexcept : value (initialValue) {}

    double load() const noexcept                 { return value; }
    void store (double newValue) noexcept        { value = newValue; }

    /** Nobody else writes meanwhile, so the value read before is still the one held. */
    void replace (double, double newValue) noexcept  { value = newValue; }

private:
    double value;
};

/** A shadow copy of one parameter value that callers, the drainer and the audio thread may write
    from different threads; a reader always sees a whole value written by one of them. */
class AtomicShadowValue
{
public:
    explicit AtomicShadowValue (double initialValue = 0.0) noexcept : value (initialValue) {}

    // Copies exist only so that the cache can be resized while no block runs.
    AtomicShadowValue (const AtomicShadowValue& other) noexcept : value (other.load()) {}

    AtomicShadowValue& operator= (const AtomicShadowValue& other) noexcept
    {
        store (other.load());
        return *this;
    }

    double load() const noexcept                 { return value.load(); }
    void store (double newValue) noexcept        { value.exchange (newValue); }

    /** Stores the new value only if the value is still the one read before, so that a value
        another thread stored meanwhile is not overwritten. */
    void replace (double seen, double newValue) noexcept  { value.compare_exchange_strong (seen, newValue); }

private:
    std::atomic<double> value;
};

//==============================================================================
/** An interface for code on the audio thread: it schedules straight into the engine's event list
    and hands engine events to its handler at once. */
class ParameterInterfaceSync : public ParameterEventInterfaceImpl
{
public:
    ParameterInterfaceSync (EngineCore& engineToUse, EventHandler* handlerToUse);
    ~ParameterInterfaceSync() override;

    ParameterInterfaceSync (const ParameterInterfaceSync&) = delete;
    ParameterInterfaceSync& operator= (const ParameterInterfaceSync&) = delete;

    ParameterIndex getNumParameters() const override;
    const char* getParameterName (ParameterIndex index) const override;
    const char* getParameterId (ParameterIndex index) const override;
    void getParameterInfo (ParameterIndex index, ParameterInfo* info) const override;
    ParameterValue getParameterValue (ParameterIndex index) override;
    void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    ParameterValue convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const override;
    ParameterValue convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const override;
    ParameterValue constrainParameterValue (ParameterIndex index, ParameterValue value) const override;

    void scheduleEvent (EventVariant event) override;
    void setEventCallback (ScheduleCallback) override {}
    void drainEvents() override {}

    void refreshParameterCache() override;
    void queueParameterValue (ParameterIndex index, ParameterValue value, ParameterEvent origin) override;
    void pullIncomingEvents (std::vector<EventVariant>&, MillisecondTime) override {}
    void pushOutgoingEvents (MillisecondTime) override {}
    void deliverEvent (const EventVariant& event) override;
    void notifyHandler() override {}
    bool isRegistered() const override  { return true; }
    void clearRegistered() override {}
    void unregister() override {}

protected:
    EngineCore* engine;

private:
    bool isCachedIndex (ParameterIndex index) const noexcept;

    EventHandler* handler;
    std::vector<double> parameterValues;
};

//==============================================================================
/** A synchronous interface for hosts that drive the engine by events rather than by blocks: each
    scheduled event, and everything due by its time, is dispatched before scheduleEvent returns. */
class ParameterInterfaceTrigger : public ParameterInterfaceSync
{
public:
    using ParameterInterfaceSync::ParameterInterfaceSync;

    void scheduleEvent (EventVariant event) override;
    void setEventCallback (ScheduleCallback callback) override;
};

//==============================================================================
/** The shared part of an interface for threads other than the audio thread: callers read shadow
    values and queue events; the audio thread pulls those events and queues its own for the
    handler's thread, coalescing parameter changes to one sweep per push interval and list
    messages by their tag's policy. */
template <typename S>
class ParameterInterfaceAsyncImpl final : public ParameterEventInterfaceImpl
{
public:
    using Queue = EventQueueBase<EventVariant>;

    ParameterInterfaceAsyncImpl (Engine& engineToUse, EventHandler* handlerToUse, std::unique_ptr<Queue> incoming);
    ~ParameterInterfaceAsyncImpl() override;

    ParameterInterfaceAsyncImpl (const ParameterInterfaceAsyncImpl&) = delete;
    ParameterInterfaceAsyncImpl& operator= (const ParameterInterfaceAsyncImpl&) = delete;

    /** Tells the audio thread that this interface takes part from the next block on. */
    void announce();

    ParameterIndex getNumParameters() const override;
    const char* getParameterName (ParameterIndex index) const override;
    const char* getParameterId (ParameterIndex index) const override;
    void getParameterInfo (ParameterIndex index, ParameterInfo* info) const override;
    ParameterValue getParameterValue (ParameterIndex index) override;
    void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    ParameterValue convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const override;
    ParameterValue convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const override;
    ParameterValue constrainParameterValue (ParameterIndex index, ParameterValue value) const override;

    void scheduleEvent (EventVariant event) override;
    void setEventCallback (ScheduleCallback) override {}
    void drainEvents() override;
    OutgoingEventCounts getOutgoingEventCounts() const override;

    void refreshParameterCache() override;
    void queueParameterValue (ParameterIndex index, ParameterValue value, ParameterEvent origin) override;
    void pullIncomingEvents (std::vector<EventVariant>& eventList, MillisecondTime now) override;
    void pushOutgoingEvents (MillisecondTime now) override;
    void deliverEvent (const EventVariant& event) override;
    bool deliverListMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& values) override;
    void handleOverriddenChange (ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    void notifyHandler() override;
    bool isRegistered() const override;
    void clearRegistered() override;
    void unregister() override;

    /** The least engine time between two sweeps of the pending parameter changes. */
    static constexpr MillisecondTime pushInterval = 15.0;

private:
    bool isCachedIndex (ParameterIndex index) const noexcept;
    void setShadowValue (ParameterIndex index, ParameterValue value) noexcept;
    uint64_t noteOwnChange (const ParameterEvent& change) noexcept;
    void forgetOwnChange (const ParameterEvent& change, uint64_t replaced) noexcept;
    bool predatesOwnChange (const ParameterEvent& report) const noexcept;
    ParameterEvent makeReport (ParameterIndex index, MillisecondTime time, ParameterValue value,
                               ParameterEventInterface* source) const noexcept;
    void takeReportedValue (const ParameterEvent& report) noexcept;
    void drainParameterEvent (const ParameterEvent& event);
    bool handOverChange (const ParameterEvent& change);
    void reportDroppedEvents();

    /** Hands an event to the engine, through the queue's reserved producer on the thread that
        runs the engine's blocks.
    */
    bool enqueueIncoming (EventVariant event);

    bool eventsPending = false;
    Engine* engine;
    std::unique_ptr<Queue> incomingEvents;
    std::unique_ptr<OutgoingEvents> outgoingEvents;     // only with a handler
    EventHandler* handler;
    std::atomic<bool> registered { false };
    std::vector<S> parameterValues;

    // Per parameter, the number of the newest change made through this interface: a report the
    // engine made before it had that change tells of a value the change has replaced.
    std::vector<std::atomic<uint64_t>> ownChanges;

    std::vector<ParameterEvent> pendingChanges;
    MillisecondTime lastPushTime = -1.0;
    const ParameterEventInterface* lastSource = this;
    ParameterIndex lastIndex = invalidParameterIndex;
    uint64_t reportedDrops = 0;
};

extern template class ParameterInterfaceAsyncImpl<ShadowValue>;
extern template class ParameterInterfaceAsyncImpl<AtomicShadowValue>;

//==============================================================================
/** What the caller of an asynchronous interface holds. The engine keeps its own reference to the
    shared implementation, so the audio thread may go on using it after the handle is gone. */
class ParameterInterfaceAsync final : public ParameterEventInterface
{
public:
    explicit ParameterInterfaceAsync (std::shared_ptr<ParameterEventInterfaceImpl> implementation) noexcept;
    ~ParameterInterfaceAsync() override;

    ParameterInterfaceAsync (const ParameterInterfaceAsync&) = delete;
    ParameterInterfaceAsync& operator= (const ParameterInterfaceAsync&) = delete;

    ParameterIndex getNumParameters() const override;
    const char* getParameterName (ParameterIndex index) const override;
    const char* getParameterId (ParameterIndex index) const override;
    void getParameterInfo (ParameterIndex index, ParameterInfo* info) const override;
    ParameterValue getParameterValue (ParameterIndex index) override;
    void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    ParameterValue convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const override;
    ParameterValue convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const override;
    ParameterValue constrainParameterValue (ParameterIndex index, ParameterValue value) const override;

    void scheduleEvent (EventVariant event) override;
    void setEventCallback (ScheduleCallback) override {}
    void drainEvents() override;
    OutgoingEventCounts getOutgoingEventCounts() const override;

private:
    std::shared_ptr<ParameterEventInterfaceImpl> impl;
};

} // namespace Tessera
