/*
 * Keeps a list of events sorted by time in milliseconds and runs them against the patcher block by
 * block. process gathers MIDI input and the events pulled from the registered interfaces,
 * dispatches everything due by the end of the block, then lets the patcher compute the audio and
 * finally has the interfaces push what was sent to them. Handlers call back into the engine while
 * they run, and the dispatching, stateChanging and inProcess flags decide whether such a call acts
 * at once or is queued. The patcher pointer is never null, as a NullPatcher stands in when there
 * is none. currentTime stays at the start of the block until process ends.
 */
#include "TesseraEngineCore.h"

#include "TesseraNullPatcher.h"
#include "TesseraPatcherState.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace Tessera
{

namespace
{
    // These sizes are reserved in the constructor, so that ordinary traffic finds its storage
    // ready: 32 list messages held at once, each of up to 128 numbers.
    constexpr size_t initialPullCapacity = 256;
    constexpr size_t listMessagePoolSize = 32;
    constexpr uint64_t listMessageCapacity = 128;

    // A clock is kept apart only from runs within a sample period or two of it, so a few hundred
    // of the latest dispatched events are all the guard ever needs to look back on.
    constexpr size_t dispatchedEventsKept = 256;

    bool eventTimeIsUsable (const EventVariant& event) noexcept
    {
        // An infinite or NaN time would sort at one end forever and hold back every later event.
        return ! event.valueless_by_exception() && std::isfinite (getEventTime (event));
    }

    uint8_t toMidiByte (double value) noexcept
    {
        // NaN and the infinities become 0. Other values are clamped first, because converting a
        // double that the integer type cannot hold is undefined; then the low eight bits are kept,
        // so 64.9 gives 64, 300 gives 44 and -1 gives 255.
        if (! std::isfinite (value))
            return 0;

        const auto clamped = std::clamp (value, -2147483648.0, 2147483647.0);
        return static_cast<uint8_t> (static_cast<int64_t> (clamped) & 0xff);
    }

    /** Puts the engine's per-block flags back however a block ends, exceptions included. */
    template <typename Function>
    struct ScopeExit
    {
        ~ScopeExit() { function(); }
        Function function;
    };

    // The braced return builds the object directly in the caller's variable, so there is no
    // temporary whose destructor would run the function too early.
    template <typename Function>
    ScopeExit<Function> makeScopeExit (Function f) { return { std::move (f) }; }
}

void insertEventByTime (EventList& list, EventVariant event)
{
    list.insert (std::move (event));
}

EngineCore::EngineCore()
    : patcher (new NullPatcher())
{
    // A virtual call made during construction would reach this version anyway, so a derived class
    // with a capacity of its own has to reserve again in its own constructor.
    registeredInterfaces.reserve (EngineCore::getParameterInterfaceCapacity());
    flushedEvents.reserve (16);
    pulledEvents.reserve (initialPullCapacity);
    // Resized and not just reserved, because noteDispatched writes to this ring by index.
    dispatched.resize (dispatchedEventsKept);

    listMessagePool.reserve (listMessagePoolSize);

    for (size_t i = 0; i < listMessagePoolSize; ++i)
    {
        listMessagePool.push_back (std::make_shared<list>());
        listMessagePool.back()->reserve (listMessageCapacity);
    }
}

EngineCore::~EngineCore()
{
    // Pending events hold raw pointers to targets inside the patcher, so they go before it does.
    // With the callback cleared first, a clock scheduled while the patcher is being destroyed
    // calls nobody.
    scheduleCallback = nullptr;
    scheduledEvents.clear();

    if (patcher != nullptr)
        patcher->destroy();
}

//==============================================================================
MillisecondTime EngineCore::getPatcherMsPerSample() const noexcept
{
    // A patcher that has not been prepared may report a rate of 0, which would make every block
    // endlessly long; such a rate gives the default instead. At 48000 Hz the result is about
    // 0.0208 ms.
    const auto sampleRate = patcher->getSampleRate();

    if (std::isfinite (sampleRate) && sampleRate > 0.0)
        return 1000.0 / sampleRate;

    return defaultMsPerSample;
}

void EngineCore::scheduleEvent (EventVariant event)
{
    // An event with an unusable time is dropped silently, and the caller is not told.
    if (! eventTimeIsUsable (event))
        return;

    // The guard compares against the event being dispatched, and dispatchContext.event points to
    // one only while dispatching is set.
    if (auto* clock = std::get_if<ClockEvent> (&event); clock != nullptr && dispatching)
        keepClockApartFromItsLastRun (*clock);

    // An event due within the running pass, even one earlier than the event being dispatched,
    // sorts among the pass's remaining events and is dispatched in it exactly once.
    scheduledEvents.insert (std::move (event));
}

void EngineCore::keepClockApartFromItsLastRun (ClockEvent& clock) const noexcept
{
    // A clock that re-arms itself without delay while it runs is pushed one sample period later
    // each time, so it cannot run again in the same instant.
    if (clock.time - getEventTime (*dispatchContext.event) >= msPerSample)
        return;

    // Early in a pass the ring holds fewer records than it has room for, and the slots not yet
    // written in this pass must not be read.
    const auto numKept = std::min (numDispatched, dispatched.size());

    // Walks from the newest record backwards. The first one is the running event itself, since it
    // is noted before it is dispatched.
    for (size_t back = 1; back <= numKept; ++back)
    {
        const auto& earlier = dispatched[(numDispatched - back) % dispatched.size()];

        if (clock.time - earlier.time > msPerSample)
            break;

        if (earlier.isClock && earlier.clockTarget == clock.target && earlier.clockIndex == clock.clockIndex)
        {
            // With a period of 0.02 ms, a clock that ran at 10.00 and asks for 10.00 again is
            // moved to 10.02, and from that run to 10.04. Time therefore advances with each run,
            // and the pass reaches its limit instead of looping forever.
            clock.time = earlier.time + msPerSample;
            break;
        }
    }
}

void EngineCore::noteDispatched (const EventVariant& event) noexcept
{
    // The counter keeps growing and the remainder picks the slot, so with 256 slots the 257th
    // event of a pass overwrites the first.
    auto& record = dispatched[numDispatched++ % dispatched.size()];
    record.time = getEventTime (event);

    if (auto* clock = std::get_if<ClockEvent> (&event))
        record = { record.time, clock->target, clock->clockIndex, true };
    else
        record.isClock = false;
}

void EngineCore::processEventsUntil (MillisecondTime time)
{
    // A limit that lies before currentTime is raised to it, so events due now run in any case.
    const auto until = std::max (currentTime, time);

    PatcherEventSender sender (patcher, patcher, currentTime);

    // Runs when a handler throws as well. Without it, dispatchContext would go on pointing to the
    // loop's local event after that is gone.
    auto endDispatch = makeScopeExit ([this]
    {
        dispatching = false;
        dispatchContext = {};
    });

    // The history starts afresh with each pass, so a clock is kept apart only from runs of the
    // same pass.
    numDispatched = 0;

    // Events due by the limit run in time order, and so do those that handlers schedule into the
    // pass meanwhile; an event past the limit waits for a later pass.
    while (! scheduledEvents.empty() && scheduledEvents.getFirstTime() <= until)
    {
        // Taken out of the list before it runs, so a handler may insert, flush or retarget pending
        // events without touching the one in progress.
        auto event = scheduledEvents.takeFirst();

        if (isOverriddenChange (event))
        {
            reportOverriddenChange (std::get<ParameterEvent> (event));
            continue;
        }

        // Has to come before the dispatch, so that a clock re-arming itself from its own handler
        // finds this run in the history. Overridden changes never get here and leave no record.
        noteDispatched (event);

        dispatchContext = { until, &event };
        dispatching = true;

        if (auto* preset = std::get_if<PresetEvent> (&event))
        {
            handlePresetEvent (*preset);
        }
        else if (auto* init = std::get_if<PatcherInitEvent> (&event))
        {
            // Init events go to the interfaces and not to the patcher. The flag set next makes
            // parameter notifications go out directly until the event of phase 1 turns it off
            // again.
            deliverEvent (event);
            stateChanging = init->phase == 0;
        }
        else
        {
            sender.sendEvent (event);
        }

        dispatching = false;
        dispatchContext = {};
    }
}

// Does more than test: a change that is let through as the newest is recorded as the latest for
// its parameter. It must therefore be called once per event, in the order of dispatch.
bool EngineCore::isOverriddenChange (const EventVariant& event) noexcept
{
    const auto* change = std::get_if<ParameterEvent> (&event);

    // A change addressed to one object counts its index among that object's parameters only.
    if (change == nullptr || change->sequence == 0 || change->target != nullptr
         || change->index < 0 || static_cast<uint64_t> (change->index) >= latestChanges.size())
        return false;

    // Say change 5 took effect at 20 ms. Change 4, asked for at 10 ms, is then overridden; asked
    // for at 30 ms it still applies, and change 5 stays on record as the latest.
    auto& latest = latestChanges[static_cast<size_t> (change->index)];

    // A change made earlier that was asked for a later time than the newer one took effect at is
    // due after it, as it would be had both come from one thread, so it still applies.
    if (change->sequence < latest.sequence)
        return change->requestedTime <= latest.time;

    latest = { change->sequence, change->time };
    return false;
}

void EngineCore::reportOverriddenChange (const ParameterEvent& change)
{
    // Only the interface that made the skipped change may hold it as its shadow value. Its source
    // is compared, never followed: an interface that has left may be gone.
    const auto value = patcher->getParameterValue (change.index);

    for (auto* registered : registeredInterfaces)
        if (static_cast<const ParameterEventInterface*> (registered) == change.source)
            registered->handleOverriddenChange (change.index, value, change.time);
}

// Answers 0 for an index outside the table. 0 is also the sequence that isOverriddenChange treats
// as having no order.
uint64_t EngineCore::getLatestChangeSequence (ParameterIndex index) const noexcept
{
    return index >= 0 && static_cast<uint64_t> (index) < latestChanges.size() ? latestChanges[static_cast<size_t> (index)].sequence
                                                                              : 0;
}

void EngineCore::resetChangeOrder()
{
    // Replaces every entry, so changes made to the previous patcher cannot override those made to
    // the new one. A negative parameter count is raised to 0 before the cast would turn it into a
    // huge size.
    latestChanges.assign (static_cast<size_t> (std::max<ParameterIndex> (0, patcher->getNumParameters())), LatestChange());
}

//==============================================================================
void EngineCore::scheduleClockEvent (EventTarget* target, ClockId clockIndex, MillisecondTime time)
{
    scheduleEvent (ClockEvent { clockIndex, time, 0.0, false, target });

    // The callback gets the time that was asked for, even where scheduleEvent moved the clock a
    // little later to keep it apart from its last run.
    if (scheduleCallback)
        scheduleCallback (time);
}

void EngineCore::scheduleClockEventWithValue (EventTarget* target, ClockId clockIndex, MillisecondTime time, ParameterValue value)
{
    scheduleEvent (ClockEvent { clockIndex, time, value, true, target });

    if (scheduleCallback)
        scheduleCallback (time);
}

void EngineCore::flushClockEvents (EventTarget* target, ClockId clockIndex, bool execute)
{
    flushClocks (target, clockIndex, nullptr, execute);
}

void EngineCore::flushClockEventsWithValue (EventTarget* target, ClockId clockIndex, ParameterValue value, bool execute)
{
    flushClocks (target, clockIndex, &value, execute);
}

// A null value matches the clock's events whatever they carry; otherwise the value has to be
// exactly equal. With execute the matches run now, ahead of their due time, and without it they
// are just dropped.
void EngineCore::flushClocks (EventTarget* target, ClockId clockIndex, const ParameterValue* value, bool execute)
{
    auto matches = [=] (const EventVariant& e)
    {
        auto* clock = std::get_if<ClockEvent> (&e);
        return clock != nullptr && clock->target == target && clock->clockIndex == clockIndex
               && (value == nullptr || clock->value == *value);
    };

    // The event being dispatched has already left the list, so only pending events match.
    // Matching events are taken out first and run afterwards, so handlers that schedule more
    // events never invalidate a walk in progress.
    if (! execute)
    {
        scheduledEvents.removeIf (matches);
        return;
    }

    flushedEvents.clear();
    scheduledEvents.extractIf (matches, [this] (EventVariant&& e) { flushedEvents.push_back (std::move (e)); });

    if (flushedEvents.empty())
        return;

    PatcherEventSender sender (patcher, patcher, currentTime);
    std::vector<EventVariant> toRun;
    // Moved to a local vector because a handler run below may flush clocks itself, and that call
    // would clear flushedEvents under this loop.
    toRun.swap (flushedEvents);

    for (auto& event : toRun)
        sender.sendEvent (event);

    // Hands the emptied storage back, so that the next flush can fill it without allocating.
    toRun.clear();
    flushedEvents.swap (toRun);
}

//==============================================================================
void EngineCore::sendMidiEvent (int port, int status, int data1, int data2, MillisecondTime time)
{
    MidiEvent event;
    // An event may not lie before the current block, so an earlier time is raised to currentTime.
    event.time = std::max (time, currentTime);
    event.port = port;
    event.data = { static_cast<uint8_t> (status & 0xff), static_cast<uint8_t> (data1 & 0xff), static_cast<uint8_t> (data2 & 0xff) };
    event.length = MidiEvent::lengthForStatus (event.data[0]);
    insertOutgoingMidi (event);
}

void EngineCore::sendMidiEventList (int port, const list& bytes, MillisecondTime time)
{
    const auto eventTime = std::max (time, currentTime);

    // Cuts the bytes into events of at most three, without looking at status bytes: seven bytes
    // become events of 3, 3 and 1. All share one time and depend on insertOutgoingMidi to stay in
    // order.
    for (uint64_t first = 0; first < bytes.size(); first += 3)
    {
        MidiEvent event;
        event.time = eventTime;
        event.port = port;
        event.length = std::min<uint64_t> (3, bytes.size() - first);

        for (uint64_t i = 0; i < event.length; ++i)
            event.data[i] = toMidiByte (bytes[first + i]);

        insertOutgoingMidi (event);
    }
}

void EngineCore::insertOutgoingMidi (const MidiEvent& event)
{
    if (midiOutput != nullptr)
    {
        // upper_bound finds the place behind events of equal time, so messages sent for the same
        // instant keep the order in which they were sent.
        const auto position = std::upper_bound (midiOutput->begin(), midiOutput->end(), event.time,
                                                [] (MillisecondTime t, const MidiEvent& e) { return t < e.time; });
        midiOutput->insert (position, event);
    }

    // The interfaces get the event in any case; midiOutput is set only during a block whose host
    // passed a list.
    deliverEvent (event);
}

void EngineCore::sendOutlet (EngineLink* sender, OutletIndex index, ParameterValue value, SampleOffset offset)
{
    // The outlet's value is handled by the sender's parent, so a sender at the top level has
    // nobody to pass it to.
    if (sender == nullptr || sender->getParent() == nullptr)
        return;

    if (! inProcess)
    {
        sender->getParent()->processOutletAtOffset (sender, index, value);
        return;
    }

    // While audio is being computed, the value is put off by one full block, as the events of this
    // block have already run. With blocks of 64 frames at 48000 Hz, offset 10 becomes a delay of
    // 74 samples, about 1.54 ms, which is the same offset within the next block.
    const auto delay = static_cast<double> (static_cast<SampleOffset> (patcher->getMaxBlockSize()) + offset) * getPatcherMsPerSample();
    scheduleEvent (OutletEvent { currentTime + delay, sender, index, value, sender->getParent() });
}

void EngineCore::sendDataRefUpdated (DataRefIndex index)
{
    // During a dispatch the patcher hears of the update at once, stamped with the time of the
    // running event. Outside one, the update is queued for the next pass.
    if (dispatching)
        patcher->processDataViewUpdate (index, getEventTime (*dispatchContext.event));
    else
        scheduleEvent (DataRefEvent { index, currentTime, 1, patcher->getParent() });
}

void EngineCore::sendTempoEvent (double tempo)                  { deliverEvent (TempoEvent { currentTime, tempo }); }
void EngineCore::sendTransportEvent (int32_t state)             { deliverEvent (TransportEvent { currentTime, state }); }
void EngineCore::sendBeatTimeEvent (double beatTime)            { deliverEvent (BeatTimeEvent { currentTime, beatTime }); }

void EngineCore::sendTimeSignatureEvent (int32_t numerator, int32_t denominator)
{
    deliverEvent (TimeSignatureEvent { currentTime, numerator, denominator });
}

void EngineCore::sendNumberMessage (MessageTag tag, MessageTag objectId, ParameterValue number, MillisecondTime time)
{
    deliverEvent (MessageEvent { tag, objectId, time, MessageEvent::Number, number, nullptr, patcher->getParent() });
}

void EngineCore::sendListMessage (MessageTag tag, MessageTag objectId, const list& payload, MillisecondTime time)
{
    // An interface that keeps lists for another thread copies the numbers into storage of its
    // own; the others get a list of the pool, which they give back when they let go of it.
    for (auto* registered : registeredInterfaces)
        if (! registered->deliverListMessage (tag, objectId, time, payload))
            registered->deliverEvent (MessageEvent { tag, objectId, time, MessageEvent::List, 0.0,
                                                     takeListForMessage (payload), patcher->getParent() });
}

std::shared_ptr<list> EngineCore::takeListForMessage (const list& payload)
{
    for (auto& pooled : listMessagePool)
    {
        // A count of 1 means that only the pool holds the list, so no receiver can still be
        // reading it. Lists too small for the payload are passed over, since filling them would
        // allocate.
        if (pooled.use_count() != 1 || pooled->capacity() < payload.size())
            continue;

        // The receiver that let go last did so with a release; this pairs with it before the
        // list is written again.
        std::atomic_thread_fence (std::memory_order_acquire);

        pooled->clear();

        for (const auto value : payload)
            pooled->push (value);

        return pooled;
    }

    // Every pooled list is still held, or the payload is longer than they are made for.
    return std::make_shared<list> (payload);
}

void EngineCore::sendBangMessage (MessageTag tag, MessageTag objectId, MillisecondTime time)
{
    deliverEvent (MessageEvent { tag, objectId, time, MessageEvent::Bang, 0.0, nullptr, patcher->getParent() });
}

void EngineCore::deliverEvent (const EventVariant& event)
{
    for (auto* registered : registeredInterfaces)
        registered->deliverEvent (event);
}

//==============================================================================
void EngineCore::notifyParameterValueChanged (ParameterIndex index, ParameterValue value, bool ignoreValue)
{
    ParameterEvent origin;

    // A value that changes while a parameter event is dispatched carries that event along, so an
    // interface can tell where the change came from. The event's index may differ from the one
    // reported here, when setting one parameter makes the patcher change another.
    if (dispatching && ! ignoreValue)
        if (auto* dispatched = std::get_if<ParameterEvent> (dispatchContext.event))
            origin = *dispatched;

    for (auto* registered : registeredInterfaces)
    {
        // While a preset or initial state is being set, values go out directly, so they reach the
        // interfaces between the events that mark its beginning and end. At other times they pass
        // through the interface's queue.
        if (stateChanging)
            registered->deliverEvent (ParameterEvent { index, currentTime, value, origin.source, nullptr });
        else
            registered->queueParameterValue (index, value, origin);
    }
}

void EngineCore::scheduleParameterChange (ParameterIndex index, ParameterValue value, MillisecondTime delay)
{
    scheduleEvent (ParameterEvent { index, currentTime + delay, value, nullptr, nullptr });
}

void EngineCore::scheduleParameterBang (ParameterIndex index, MillisecondTime delay)
{
    scheduleEvent (ParameterBangEvent { index, currentTime + delay, nullptr });
}

void EngineCore::updateEventTarget (PatcherEventTarget* oldTarget, PatcherEventTarget* newTarget)
{
    if (oldTarget == nullptr)
        return;

    scheduledEvents.forEach ([=] (EventVariant& event) { retargetEvent (event, oldTarget, newTarget); });
}

void EngineCore::removeEventsForTarget (PatcherEventTarget* target)
{
    // Events without a target report null, so a null argument would otherwise remove all of those.
    if (target == nullptr)
        return;

    scheduledEvents.removeIf ([target] (const EventVariant& e) { return getEventTarget (e) == static_cast<const void*> (target); });
}

void EngineCore::presetTouched()
{
    // Values changed by loading a preset are no edit of it, so no touch is reported while one is
    // being applied.
    if (! stateChanging)
        deliverEvent (PresetEvent { currentTime, PresetEvent::Touched, nullptr, nullptr });
}

//==============================================================================
bool EngineCore::prepareToProcess (double sampleRate, size_t maxBlockSize, bool force)
{
    // An unusable rate leaves the previous sample period in force, though the patcher is still
    // given the rate as it came.
    if (std::isfinite (sampleRate) && sampleRate > 0.0)
        msPerSample = 1000.0 / sampleRate;

    // Room for the events of a busy patch, so that no block has to make more.
    scheduledEvents.reserve (preparedEventCapacity);
    // Reserved here, so that the events pulled in a block normally fit without the vector growing
    // on the audio thread.
    pulledEvents.reserve (preparedEventCapacity);

    patcher->prepareToProcess (sampleRate, maxBlockSize, force);
    return true;
}

void EngineCore::dropTargetedEvents()
{
    // Targets are objects belonging to the patcher that is about to be destroyed. Events without a
    // target remain valid and stay scheduled.
    scheduledEvents.removeIf ([] (const EventVariant& e) { return getEventTarget (e) != nullptr; });
}

// This version has no handshake with a running block, so the caller must keep process from running
// meanwhile. Unlike Engine::setPatcher, it does not hand the old patcher's state to the new one.
bool EngineCore::setPatcher (std::unique_ptr<PatcherInterface>&& newPatcher)
{
    std::unique_ptr<PatcherInterface> incoming = newPatcher != nullptr ? std::move (newPatcher)
                                                                        : std::make_unique<NullPatcher>();
    dropTargetedEvents();

    if (incoming.get() != patcher)
    {
        auto* old = patcher;
        // The new patcher is in place before the old one is destroyed, so anything that reaches
        // the engine during the destruction finds a live patcher.
        patcher = incoming.release();
        old->destroy();
    }

    patcher->setEngineAndParent (this, nullptr);

    scheduleEvent (PatcherInitEvent { currentTime, 0 });
    PatcherStateDummy state;
    patcher->initializeWithState (state);
    scheduleEvent (PatcherInitEvent { currentTime, 1 });
    resetChangeOrder();

    for (auto* registered : registeredInterfaces)
        registered->refreshParameterCache();

    return true;
}

void EngineCore::process (const SampleValue* const* inputs, size_t numInputs,
                          SampleValue* const* outputs, size_t numOutputs,
                          size_t frames,
                          const MidiEventList* midiInput, MidiEventList* midiOutputList)
{
    const auto end = currentTime + static_cast<double> (frames) * getPatcherMsPerSample();

    // midiOutput points to the caller's list, which may not exist after the call, so it is cleared
    // on every way out, the early return and exceptions included.
    auto finishBlock = makeScopeExit ([this]
    {
        inProcess = false;
        midiOutput = nullptr;
    });

    if (frames != patcher->getMaxBlockSize() && patcher->hasFixedVectorSize())
    {
        // A patcher tied to one block size cannot run a block of another, so the block is silent.
        // Time still moves on, pending events wait for the next block that runs, and this block's
        // MIDI input is not read.
        for (size_t channel = 0; channel < numOutputs; ++channel)
            std::fill (outputs[channel], outputs[channel] + frames, 0.0);

        currentTime = end;
        return;
    }

    beginProcessDataRefs();

    if (midiInput != nullptr)
        for (const auto& midi : *midiInput)
            insertEventByTime (scheduledEvents, midi);

    midiOutput = midiOutputList;

    for (auto* registered : registeredInterfaces)
    {
        // One vector serves all interfaces in turn, so it is emptied before each of them;
        // otherwise the moved-from events of the previous one would be inserted again.
        pulledEvents.clear();
        registered->pullIncomingEvents (pulledEvents, currentTime);

        for (auto& pulled : pulledEvents)
            insertEventByTime (scheduledEvents, std::move (pulled));
    }

    pulledEvents.clear();

    // All events of the block run before any of its audio is computed. For 64 frames at 48000 Hz
    // from 100 ms, that means everything due up to and including about 101.33 ms.
    processEventsUntil (end);

    // Raised around the patcher's audio only, since sendOutlet uses it to tell values sent from
    // the audio code from those sent by event handlers.
    inProcess = true;

    // The patcher is never told of more channels than the host passed or than it has itself,
    // signal parameters included. Host outputs beyond that are filled with silence below, so they
    // do not keep old samples.
    const auto patcherInputs = std::min (numInputs, patcher->getNumInputChannels() + static_cast<size_t> (patcher->getNumSignalInParameters()));
    const auto patcherOutputs = std::min (numOutputs, patcher->getNumOutputChannels() + static_cast<size_t> (patcher->getNumSignalOutParameters()));

    patcher->process (inputs, patcherInputs, outputs, patcherOutputs, frames);

    for (auto channel = patcherOutputs; channel < numOutputs; ++channel)
        std::fill (outputs[channel], outputs[channel] + frames, 0.0);

    inProcess = false;

    for (auto* registered : registeredInterfaces)
    {
        registered->pushOutgoingEvents (currentTime);
        registered->notifyHandler();
    }

    endProcessDataRefs();

    // Advanced last, so everything sent or pushed during the block is measured from its start.
    currentTime = end;
}

//==============================================================================
void EngineCore::applyPreset (PatcherState& preset, MillisecondTime time)
{
    // Set before the first event goes out, so parameter notifications from the patcher are
    // delivered directly and presetTouched stays quiet. The scope exit lowers it even if the
    // patcher throws.
    stateChanging = true;
    auto endSetting = makeScopeExit ([this] { stateChanging = false; });

    deliverEvent (PresetEvent { time, PresetEvent::SettingBegin, nullptr, nullptr });
    patcher->setPreset (time, preset);
    deliverEvent (PresetEvent { time, PresetEvent::SettingEnd, nullptr, nullptr });
}

// Only Set and Get requests are acted on. As they wait in the event list, a preset is set or
// captured at its place among the other events, and the callback runs on the thread that runs the
// pass.
void EngineCore::handlePresetEvent (PresetEvent& event)
{
    if (event.type == PresetEvent::Set && event.preset != nullptr)
    {
        applyPreset (*event.preset, event.time);
    }
    else if (event.type == PresetEvent::Get && event.callback)
    {
        auto state = std::make_shared<PatcherState>();
        patcher->getPreset (*state);
        event.callback (state);
    }
}

bool EngineCore::setPreset (std::unique_ptr<PatcherState>&& preset)
{
    if (preset == nullptr)
        return false;

    // Taken over only after the null test. The local pointer then keeps the preset alive while it
    // is applied and frees it on return.
    const auto applied = std::move (preset);
    applyPreset (*applied, currentTime);
    return true;
}

std::shared_ptr<PatcherState> EngineCore::getPreset()
{
    auto state = std::make_shared<PatcherState>();
    patcher->getPreset (*state);
    return state;
}

//==============================================================================
ParameterIndex EngineCore::getNumParameters() const                                  { return patcher->getNumParameters(); }
// These queries hand the index on unchecked, so what an index out of range does is up to the
// patcher.
const char* EngineCore::getParameterName (ParameterIndex index) const                { return patcher->getParameterName (index); }
const char* EngineCore::getParameterId (ParameterIndex index) const                  { return patcher->getParameterId (index); }
void EngineCore::getParameterInfo (ParameterIndex index, ParameterInfo* info) const  { patcher->getParameterInfo (index, info); }
ParameterValue EngineCore::getParameterValue (ParameterIndex index)                  { return patcher->getParameterValue (index); }

ParameterValue EngineCore::convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const
{
    return patcher->convertToNormalizedParameterValue (index, value);
}

ParameterValue EngineCore::convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const
{
    return patcher->convertFromNormalizedParameterValue (index, normalizedValue);
}

ParameterValue EngineCore::constrainParameterValue (ParameterIndex index, ParameterValue value) const
{
    return patcher->constrainParameterValue (index, value);
}

} // namespace Tessera
