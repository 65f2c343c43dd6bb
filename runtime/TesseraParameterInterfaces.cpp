#include "TesseraParameterInterfaces.h"

#include "TesseraEngine.h"
#include "TesseraPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace Tessera
{

namespace
{
    /** Hands one engine event to the matching handler operation. Clock, data-reference, outlet and
        parameter-bang events concern only the patcher and are dropped. */
    void handEventTo (EventHandler& handler, const EventVariant& event)
    {
        switch (event.index())
        {
            case EventKind::Parameter:      handler.handleParameterEvent (std::get<ParameterEvent> (event)); break;
            case EventKind::Midi:           handler.handleMidiEvent (std::get<MidiEvent> (event)); break;
            case EventKind::Message:        handler.handleMessageEvent (std::get<MessageEvent> (event)); break;
            case EventKind::Preset:         handler.handlePresetEvent (std::get<PresetEvent> (event)); break;
            case EventKind::Tempo:          handler.handleTempoEvent (std::get<TempoEvent> (event)); break;
            case EventKind::Transport:      handler.handleTransportEvent (std::get<TransportEvent> (event)); break;
            case EventKind::BeatTime:       handler.handleBeatTimeEvent (std::get<BeatTimeEvent> (event)); break;
            case EventKind::TimeSignature:  handler.handleTimeSignatureEvent (std::get<TimeSignatureEvent> (event)); break;
            case EventKind::PatcherInit:    handler.handlePatcherInitEvent (std::get<PatcherInitEvent> (event)); break;
            case EventKind::BBU:            handler.handleBBUEvent (std::get<BBUEvent> (event)); break;
            default:                        break;
        }
    }

    bool isWithin (ParameterIndex index, size_t size) noexcept
    {
        return index >= 0 && static_cast<uint64_t> (index) < size;
    }

    size_t getCacheSize (ParameterIndex numParameters) noexcept
    {
        return static_cast<size_t> (std::max<ParameterIndex> (0, numParameters));
    }

    bool sameValue (double a, double b) noexcept
    {
        return a == b || (std::isnan (a) && std::isnan (b));
    }

    /** Gives a parameter change its place in the order of the changes made through the engine's
        interfaces, taken now, while its maker still holds it, and the time it is asked for. */
    void stampChange (ParameterEvent& change, EngineCore& engine) noexcept
    {
        change.sequence = engine.takeChangeSequence();
        change.requestedTime = change.time;
    }

    void stampChange (EventVariant& event, EngineCore& engine) noexcept
    {
        if (auto* change = std::get_if<ParameterEvent> (&event))
            stampChange (*change, engine);
    }
}

//==============================================================================
ParameterInterfaceSync::ParameterInterfaceSync (EngineCore& engineToUse, EventHandler* handlerToUse)
    : engine (&engineToUse),
      handler (handlerToUse)
{
}

ParameterInterfaceSync::~ParameterInterfaceSync()
{
    auto& registered = engine->getRegisteredInterfaces();
    registered.erase (std::remove (registered.begin(), registered.end(), this), registered.end());
}

ParameterIndex ParameterInterfaceSync::getNumParameters() const                                  { return engine->getNumParameters(); }
const char* ParameterInterfaceSync::getParameterName (ParameterIndex index) const                { return engine->getParameterName (index); }
const char* ParameterInterfaceSync::getParameterId (ParameterIndex index) const                  { return engine->getParameterId (index); }
void ParameterInterfaceSync::getParameterInfo (ParameterIndex index, ParameterInfo* info) const  { engine->getParameterInfo (index, info); }
ParameterValue ParameterInterfaceSync::getParameterValue (ParameterIndex index)                  { return engine->getParameterValue (index); }

ParameterValue ParameterInterfaceSync::convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const
{
    return engine->convertToNormalizedParameterValue (index, value);
}

ParameterValue ParameterInterfaceSync::convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const
{
    return engine->convertFromNormalizedParameterValue (index, normalizedValue);
}

ParameterValue ParameterInterfaceSync::constrainParameterValue (ParameterIndex index, ParameterValue value) const
{
    return engine->constrainParameterValue (index, value);
}

void ParameterInterfaceSync::setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    // The patcher's setter constrains the value when the event is dispatched.
    scheduleEvent (ParameterEvent { index, time, value, this, nullptr });
}

void ParameterInterfaceSync::scheduleEvent (EventVariant event)
{
    stampChange (event, *engine);

    const auto now = engine->getCurrentTime();

    if (getEventTime (event) < now)
        setEventTime (event, now);

    // A snapshot is taken at once, so its callback has run when this call returns.
    if (auto* preset = std::get_if<PresetEvent> (&event); preset != nullptr && preset->type == PresetEvent::Get)
    {
        if (preset->callback)
            preset->callback (engine->EngineCore::getPreset());

        return;
    }

    engine->scheduleEvent (std::move (event));
}

void ParameterInterfaceSync::refreshParameterCache()
{
    parameterValues.resize (getCacheSize (engine->getNumParameters()), 0.0);

    auto& patcher = engine->getPatcher();

    for (size_t i = 0; i < parameterValues.size(); ++i)
        parameterValues[i] = patcher.getParameterValue (static_cast<ParameterIndex> (i));
}

void ParameterInterfaceSync::queueParameterValue (ParameterIndex index, ParameterValue value, ParameterEvent origin)
{
    const auto isOwnEcho = origin.source == this
                        && origin.index == index
                        && ! std::isnan (origin.time)
                        && sameValue (origin.value, value)
                        && origin.target == nullptr
                        && isCachedIndex (index)
                        && parameterValues[static_cast<size_t> (index)] == value;

    if (isOwnEcho)
        return;

    deliverEvent (ParameterEvent { index, origin.time, value, origin.source != nullptr ? origin.source : this, nullptr });
}

void ParameterInterfaceSync::deliverEvent (const EventVariant& event)
{
    if (handler == nullptr)
        return;

    if (auto* change = std::get_if<ParameterEvent> (&event))
    {
        // Only a change left over from a replaced patcher can name a parameter the cache lacks.
        if (! isCachedIndex (change->index))
            return;

        parameterValues[static_cast<size_t> (change->index)] = change->value;
    }

    handEventTo (*handler, event);
}

bool ParameterInterfaceSync::isCachedIndex (ParameterIndex index) const noexcept
{
    return isWithin (index, parameterValues.size());
}

//==============================================================================
void ParameterInterfaceTrigger::scheduleEvent (EventVariant event)
{
    const auto time = getEventTime (event);

    ParameterInterfaceSync::scheduleEvent (std::move (event));

    engine->beginProcessDataRefs();
    engine->processEventsUntil (time);
    engine->endProcessDataRefs();
}

void ParameterInterfaceTrigger::setEventCallback (ScheduleCallback callback)
{
    engine->setScheduleCallback (std::move (callback));
}

//==============================================================================
template <typename S>
ParameterInterfaceAsyncImpl<S>::ParameterInterfaceAsyncImpl (Engine& engineToUse, EventHandler* handlerToUse,
                                                             std::unique_ptr<Queue> incoming)
    : engine (&engineToUse),
      incomingEvents (std::move (incoming)),
      outgoingEvents (handlerToUse != nullptr ? std::make_unique<OutgoingEvents> (OutgoingEvents::Limits {}) : nullptr),
      handler (handlerToUse)
{
    registered.exchange (true);
    refreshParameterCache();
}

template <typename S>
ParameterInterfaceAsyncImpl<S>::~ParameterInterfaceAsyncImpl() = default;

template <typename S>
void ParameterInterfaceAsyncImpl<S>::announce()
{
    const std::lock_guard<std::mutex> lock (engine->getServiceMutex());
    engine->getServiceNotifications().enqueue (ServiceNotification { ServiceNotification::Add, this });
}

template <typename S>
ParameterIndex ParameterInterfaceAsyncImpl<S>::getNumParameters() const
{
    return engine->getNumParameters();
}

template <typename S>
const char* ParameterInterfaceAsyncImpl<S>::getParameterName (ParameterIndex index) const
{
    return engine->getParameterName (index);
}

template <typename S>
const char* ParameterInterfaceAsyncImpl<S>::getParameterId (ParameterIndex index) const
{
    return engine->getParameterId (index);
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::getParameterInfo (ParameterIndex index, ParameterInfo* info) const
{
    engine->getParameterInfo (index, info);
}

template <typename S>
ParameterValue ParameterInterfaceAsyncImpl<S>::getParameterValue (ParameterIndex index)
{
    return isCachedIndex (index) ? parameterValues[static_cast<size_t> (index)].load() : 0.0;
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    ParameterEvent change { index, time, engine->constrainParameterValue (index, value), this, nullptr };
    stampChange (change, *engine);
    const auto replaced = noteOwnChange (change);
    setShadowValue (index, change.value);

    if (! enqueueIncoming (change))
        forgetOwnChange (change, replaced);
}

template <typename S>
ParameterValue ParameterInterfaceAsyncImpl<S>::convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const
{
    return engine->convertToNormalizedParameterValue (index, value);
}

template <typename S>
ParameterValue ParameterInterfaceAsyncImpl<S>::convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const
{
    return engine->convertFromNormalizedParameterValue (index, normalizedValue);
}

template <typename S>
ParameterValue ParameterInterfaceAsyncImpl<S>::constrainParameterValue (ParameterIndex index, ParameterValue value) const
{
    return engine->constrainParameterValue (index, value);
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::scheduleEvent (EventVariant event)
{
    // A change scheduled as an event is constrained like one set by value, so that the shadow
    // never holds a value the patcher cannot take.
    if (auto* change = std::get_if<ParameterEvent> (&event))
    {
        change->value = engine->constrainParameterValue (change->index, change->value);
        stampChange (*change, *engine);
        const auto made = *change;
        const auto replaced = noteOwnChange (made);
        setShadowValue (made.index, made.value);

        if (! enqueueIncoming (std::move (event)))
            forgetOwnChange (made, replaced);

        return;
    }

    enqueueIncoming (std::move (event));
}

template <typename S>
bool ParameterInterfaceAsyncImpl<S>::enqueueIncoming (EventVariant event)
{
    return engine->isBlockThread() ? incomingEvents->enqueueReserved (std::move (event))
                                   : incomingEvents->enqueue (std::move (event));
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::drainEvents()
{
    if (handler == nullptr)
        return;

    outgoingEvents->drain ([this] (const EventVariant& event)
    {
        if (auto* change = std::get_if<ParameterEvent> (&event))
            drainParameterEvent (*change);
        else
            handEventTo (*handler, event);
    });

    reportDroppedEvents();
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::reportDroppedEvents()
{
    const auto drops = outgoingEvents->getCounts().droppedEvents;

    if (drops == reportedDrops)
        return;

    char text[160];
    std::snprintf (text, sizeof (text), "%llu events from the engine were dropped: the thread taking them fell behind",
                   static_cast<unsigned long long> (drops - reportedDrops));
    reportedDrops = drops;
    console->log (LogLevel::Warning, text);
}

template <typename S>
OutgoingEventCounts ParameterInterfaceAsyncImpl<S>::getOutgoingEventCounts() const
{
    return outgoingEvents != nullptr ? outgoingEvents->getCounts() : OutgoingEventCounts {};
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::drainParameterEvent (const ParameterEvent& event)
{
    // Only a change left over from a replaced patcher can name a parameter the cache lacks.
    if (! isCachedIndex (event.index))
        return;

    auto& shadow = parameterValues[static_cast<size_t> (event.index)];
    const auto seen = shadow.load();

    // Made before the engine had this interface's newest change of the parameter, the report
    // tells of a value that change replaces: neither the shadow nor the handler goes back to it,
    // as a host that compares with the shadow would otherwise take a change back to that value
    // for no change at all. The newest change is reported in its turn.
    if (predatesOwnChange (event))
        return;

    if (event.source != this)
    {
        shadow.replace (seen, event.value);
        handler->handleParameterEvent (event);
    }
    else if (event.value != seen)
    {
        // An own change came back, no older than the newest one, with another value: the
        // patcher corrected it, or a newer change from elsewhere overrode it. Right after another
        // own change of the same parameter the handler is not called again, but the shadow always
        // follows, or it would stay off the patcher's value for good.
        const auto continuesOwnRun = lastSource == this && lastIndex == event.index;
        shadow.replace (seen, event.value);

        if (! continuesOwnRun)
            handler->handleParameterEvent (event);
    }

    lastSource = event.source;
    lastIndex = event.index;
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::refreshParameterCache()
{
    const auto count = getCacheSize (engine->getNumParameters());

    parameterValues.resize (count);
    pendingChanges.assign (count, ParameterEvent());

    // Kept in place when the count stays, like the shadow values, for callers that still hold on.
    if (ownChanges.size() != count)
        ownChanges = std::vector<std::atomic<uint64_t>> (count);

    for (auto& newest : ownChanges)
        newest.store (0);

    auto& patcher = engine->getPatcher();

    for (size_t i = 0; i < count; ++i)
        parameterValues[i].store (patcher.getParameterValue (static_cast<ParameterIndex> (i)));

    lastPushTime = -1.0;
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::queueParameterValue (ParameterIndex index, ParameterValue value, ParameterEvent origin)
{
    if (isWithin (index, pendingChanges.size()))
        pendingChanges[static_cast<size_t> (index)] = makeReport (index, origin.time, value, origin.source);
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::pullIncomingEvents (std::vector<EventVariant>& eventList, MillisecondTime now)
{
    EventVariant event;

    // The engine sorts what it is given by time and has made room for what a block normally
    // brings; everything waiting is taken, so a burst of changes is not spread over blocks.
    while (incomingEvents->tryDequeue (event))
    {
        if (getEventTime (event) < now)
            setEventTime (event, now);

        eventList.push_back (std::move (event));
    }
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::pushOutgoingEvents (MillisecondTime now)
{
    if (outgoingEvents != nullptr)
        outgoingEvents->settleOwedPlaces();

    if (lastPushTime >= 0.0 && now < lastPushTime + pushInterval)
        return;

    for (auto& pending : pendingChanges)
    {
        if (pending.index == invalidParameterIndex)
            continue;

        const auto change = std::exchange (pending, ParameterEvent());

        if (handler == nullptr)
            takeReportedValue (change);
        else if (! handOverChange (change))
            return;     // the sweep goes on in the next block
    }

    lastPushTime = now;
}

template <typename S>
bool ParameterInterfaceAsyncImpl<S>::handOverChange (const ParameterEvent& change)
{
    if (outgoingEvents->tryPush (change))
    {
        eventsPending = true;
        return true;
    }

    // No room while the handler's thread lags: the change waits for a later sweep instead of
    // being lost, so the handler still ends on the patcher's newest value.
    if (isWithin (change.index, pendingChanges.size()))
        pendingChanges[static_cast<size_t> (change.index)] = change;

    return false;
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::deliverEvent (const EventVariant& event)
{
    auto* change = std::get_if<ParameterEvent> (&event);

    if (handler != nullptr)
    {
        if (change != nullptr)
            handOverChange (makeReport (change->index, change->time, change->value, change->source));
        else if (outgoingEvents->push (event))
            eventsPending = true;

        return;
    }

    if (change != nullptr)
        takeReportedValue (makeReport (change->index, change->time, change->value, change->source));
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::handleOverriddenChange (ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    if (! isWithin (index, pendingChanges.size()))
        return;

    // The skipped change comes back as this interface's own with the patcher's value, so the
    // shadow moves to it unless it already holds it. A change already waiting for the sweep is
    // the patcher's latest report: it carries the patcher's value too, and perhaps news of
    // another interface that the handler must not miss, so it stays; but it now also answers
    // the skipped change, which may be newer than the report.
    auto& pending = pendingChanges[static_cast<size_t> (index)];

    if (pending.index == invalidParameterIndex)
        pending = makeReport (index, time, value, this);
    else
        pending.sequence = engine->getLatestChangeSequence (index);
}

template <typename S>
bool ParameterInterfaceAsyncImpl<S>::deliverListMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& values)
{
    // Without a handler nobody takes messages here, and the list is not wanted either.
    if (handler == nullptr)
        return true;

    outgoingEvents->pushList (tag, objectId, time, values, engine->getListMessagePolicy (tag));
    eventsPending = true;
    return true;
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::notifyHandler()
{
    if (eventsPending && handler != nullptr)
        handler->eventsAvailable();

    eventsPending = false;
}

template <typename S>
bool ParameterInterfaceAsyncImpl<S>::isRegistered() const
{
    return registered.load();
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::clearRegistered()
{
    registered.exchange (false);
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::unregister()
{
    const std::lock_guard<std::mutex> lock (engine->getServiceMutex());
    engine->getServiceNotifications().enqueue (ServiceNotification { ServiceNotification::Remove, this });
}

template <typename S>
bool ParameterInterfaceAsyncImpl<S>::isCachedIndex (ParameterIndex index) const noexcept
{
    return isWithin (index, parameterValues.size());
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::setShadowValue (ParameterIndex index, ParameterValue value) noexcept
{
    if (isCachedIndex (index))
        parameterValues[static_cast<size_t> (index)].store (value);
}

template <typename S>
uint64_t ParameterInterfaceAsyncImpl<S>::noteOwnChange (const ParameterEvent& change) noexcept
{
    // A change addressed to one object counts its index among that object's parameters only.
    if (change.target != nullptr || ! isWithin (change.index, ownChanges.size()))
        return change.sequence;

    auto& newest = ownChanges[static_cast<size_t> (change.index)];
    auto seen = newest.load();

    // Changes made at once on several threads may get here in either order; the newest stays.
    for (;;)
    {
        if (seen >= change.sequence)
            return change.sequence;

        if (newest.compare_exchange_weak (seen, change.sequence))
            return seen;
    }
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::forgetOwnChange (const ParameterEvent& change, uint64_t replaced) noexcept
{
    // A change the queue could not take never reaches the engine, so no report could ever answer
    // it; unless a newer one was noted meanwhile, the one it replaced is the newest again.
    if (replaced == change.sequence)
        return;

    auto expected = change.sequence;
    ownChanges[static_cast<size_t> (change.index)].compare_exchange_strong (expected, replaced);
}

template <typename S>
bool ParameterInterfaceAsyncImpl<S>::predatesOwnChange (const ParameterEvent& report) const noexcept
{
    return isWithin (report.index, ownChanges.size())
            && report.sequence < ownChanges[static_cast<size_t> (report.index)].load();
}

template <typename S>
ParameterEvent ParameterInterfaceAsyncImpl<S>::makeReport (ParameterIndex index, MillisecondTime time, ParameterValue value,
                                                           ParameterEventInterface* source) const noexcept
{
    ParameterEvent report { index, time, value, source, nullptr };
    report.sequence = engine->getLatestChangeSequence (index);
    return report;
}

template <typename S>
void ParameterInterfaceAsyncImpl<S>::takeReportedValue (const ParameterEvent& report) noexcept
{
    if (! isCachedIndex (report.index))
        return;

    // The shadow is read before the report is compared with this interface's newest change, so a
    // change that a caller makes in between is not overwritten either.
    auto& shadow = parameterValues[static_cast<size_t> (report.index)];
    const auto seen = shadow.load();

    if (! predatesOwnChange (report))
        shadow.replace (seen, report.value);
}

template class ParameterInterfaceAsyncImpl<ShadowValue>;
template class ParameterInterfaceAsyncImpl<AtomicShadowValue>;

//==============================================================================
ParameterInterfaceAsync::ParameterInterfaceAsync (std::shared_ptr<ParameterEventInterfaceImpl> implementation) noexcept
    : impl (std::move (implementation))
{
}

ParameterInterfaceAsync::~ParameterInterfaceAsync()
{
    // Never waits for the audio thread: the engine drops the implementation at a later block start.
    // Once the engine is gone the implementation is no longer registered, and the engine is left alone.
    if (impl->isRegistered())
        impl->unregister();
}

ParameterIndex ParameterInterfaceAsync::getNumParameters() const                                  { return impl->getNumParameters(); }
const char* ParameterInterfaceAsync::getParameterName (ParameterIndex index) const                { return impl->getParameterName (index); }
const char* ParameterInterfaceAsync::getParameterId (ParameterIndex index) const                  { return impl->getParameterId (index); }
void ParameterInterfaceAsync::getParameterInfo (ParameterIndex index, ParameterInfo* info) const  { impl->getParameterInfo (index, info); }
ParameterValue ParameterInterfaceAsync::getParameterValue (ParameterIndex index)                  { return impl->getParameterValue (index); }

void ParameterInterfaceAsync::setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    impl->setParameterValue (index, value, time);
}

ParameterValue ParameterInterfaceAsync::convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const
{
    return impl->convertToNormalizedParameterValue (index, value);
}

ParameterValue ParameterInterfaceAsync::convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const
{
    return impl->convertFromNormalizedParameterValue (index, normalizedValue);
}

ParameterValue ParameterInterfaceAsync::constrainParameterValue (ParameterIndex index, ParameterValue value) const
{
    return impl->constrainParameterValue (index, value);
}

void ParameterInterfaceAsync::scheduleEvent (EventVariant event)
{
    impl->scheduleEvent (std::move (event));
}

void ParameterInterfaceAsync::drainEvents()
{
    impl->drainEvents();
}

OutgoingEventCounts ParameterInterfaceAsync::getOutgoingEventCounts() const
{
    return impl->getOutgoingEventCounts();
}

} // namespace Tessera
