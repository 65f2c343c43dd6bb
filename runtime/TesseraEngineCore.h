#pragma once

#include "TesseraEngineInterface.h"
#include "TesseraEventList.h"
#include "TesseraEventSender.h"

#include <atomic>
#include <vector>

namespace Tessera
{

/** Inserts an event after every event whose time is earlier than or equal to its own, so that
    events of equal time keep the order in which they were inserted. */
void insertEventByTime (EventList& list, EventVariant event);

/** The complete single-threaded engine: it owns the patcher, keeps the engine clock and the
    time-sorted event lists, runs blocks, and offers the patcher its services. */
class EngineCore : public EngineInterface,
                   public ParameterEventInterface,
                   public ProbingInterface
{
public:
    EngineCore();
    ~EngineCore() override;

    EngineCore (const EngineCore&) = delete;
    EngineCore& operator= (const EngineCore&) = delete;

    // Services for the patcher
    void scheduleClockEvent (EventTarget* target, ClockId clockIndex, MillisecondTime time) override;
    void scheduleClockEventWithValue (EventTarget* target, ClockId clockIndex, MillisecondTime time, ParameterValue value) override;
    void flushClockEvents (EventTarget* target, ClockId clockIndex, bool execute) override;
    void flushClockEventsWithValue (EventTarget* target, ClockId clockIndex, ParameterValue value, bool execute) override;

    void sendMidiEvent (int port, int status, int data1, int data2, MillisecondTime time) override;
    void sendMidiEventList (int port, const list& bytes, MillisecondTime time) override;
    void sendOutlet (EngineLink* sender, OutletIndex index, ParameterValue value, SampleOffset offset) override;
    void sendDataRefUpdated (DataRefIndex index) override;

    void sendTempoEvent (double tempo) override;
    void sendTransportEvent (int32_t state) override;
    void sendBeatTimeEvent (double beatTime) override;
    void sendTimeSignatureEvent (int32_t numerator, int32_t denominator) override;

    void sendNumberMessage (MessageTag tag, MessageTag objectId, ParameterValue number, MillisecondTime time) override;
    void sendListMessage (MessageTag tag, MessageTag objectId, const list& payload, MillisecondTime time) override;
    void sendBangMessage (MessageTag tag, MessageTag objectId, MillisecondTime time) override;

    void notifyParameterValueChanged (ParameterIndex index, ParameterValue value, bool ignoreValue) override;
    void scheduleParameterChange (ParameterIndex index, ParameterValue value, MillisecondTime delay) override;
    void scheduleParameterBang (ParameterIndex index, MillisecondTime delay) override;

    void updateEventTarget (PatcherEventTarget* oldTarget, PatcherEventTarget* newTarget) override;
    void removeEventsForTarget (PatcherEventTarget* target) override;

    MillisecondTime getCurrentTime() const override  { return currentTime; }
    void presetTouched() override;

    // Host side
    PatcherInterface& getPatcher() const override  { return *patcher; }
    bool prepareToProcess (double sampleRate, size_t maxBlockSize, bool force) override;
    bool setPatcher (std::unique_ptr<PatcherInterface>&& newPatcher) override;
    size_t getParameterInterfaceCapacity() const override  { return 4; }
    ParameterEventInterfaceUniquePtr createParameterInterface (ParameterEventInterface::Type type, EventHandler* handler) override;
    void scheduleEvent (EventVariant event) override;

    void process (const SampleValue* const* inputs, size_t numInputs,
                  SampleValue* const* outputs, size_t numOutputs,
                  size_t frames,
                  const MidiEventList* midiInput, MidiEventList* midiOutput) override;

    bool setPreset (std::unique_ptr<PatcherState>&& preset) override;
    std::shared_ptr<PatcherState> getPreset() override;

    void beginProcessDataRefs() override {}
    void endProcessDataRefs() override {}
    void setScheduleCallback (ScheduleCallback callback) override  { scheduleCallback = std::move (callback); }
    void emptyEngineHook() {}

    /** Dispatches every pending event up to and including the given time. */
    void processEventsUntil (MillisecondTime time);

    /** The engine's own parameter face: metadata and values forwarded to the patcher. */
    ParameterIndex getNumParameters() const override;
    const char* getParameterName (ParameterIndex index) const override;
    const char* getParameterId (ParameterIndex index) const override;
    void getParameterInfo (ParameterIndex index, ParameterInfo* info) const override;
    ParameterValue getParameterValue (ParameterIndex index) override;
    void setParameterValue (ParameterIndex, ParameterValue, MillisecondTime) override {}
    ParameterValue convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const override;
    ParameterValue convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const override;
    ParameterValue constrainParameterValue (ParameterIndex index, ParameterValue value) const override;
    void setEventCallback (ScheduleCallback callback) override  { setScheduleCallback (std::move (callback)); }
    void drainEvents() override {}

    void* getProbe() override  { return patcher->getProbe(); }

    /** Registered parameter interfaces, in registration order; the interfaces are not owned. */
    std::vector<ParameterEventInterfaceImpl*>& getRegisteredInterfaces() noexcept  { return registeredInterfaces; }

    /** The sample period used for the engine's time arithmetic. */
    MillisecondTime getMsPerSample() const noexcept  { return msPerSample; }

    /** The number of events waiting for a later dispatch. */
    size_t getNumScheduledEvents() const noexcept  { return scheduledEvents.size(); }

    /** How many events the engine keeps room for from prepareToProcess on. */
    static constexpr size_t preparedEventCapacity = 1024;

    /** The next place in the order of parameter changes made through the interfaces: whichever
        thread takes a number after another has taken one gets the higher number. Any thread. */
    uint64_t takeChangeSequence() noexcept  { return changeSequence.fetch_add (1) + 1; }

    /** The number of the newest change made through an interface that the patcher has been given
        for the parameter: what the patcher reports of it now reflects every change up to that
        one. 0 when there was none since the patcher came in. Audio thread, or while no block runs. */
    uint64_t getLatestChangeSequence (ParameterIndex index) const noexcept;

protected:
    /** Hands a copy of the event to every registered interface, in registration order. */
    void deliverEvent (const EventVariant& event);

    /** Applies a preset with the given time around the patcher's own setPreset. */
    void applyPreset (PatcherState& preset, MillisecondTime time);

    void handlePresetEvent (PresetEvent& event);

    /** One period of the patcher's sample rate; a patcher that was never prepared counts as 44100 Hz. */
    MillisecondTime getPatcherMsPerSample() const noexcept;

    /** Drops every scheduled event that is addressed explicitly to an object. */
    void dropTargetedEvents();

    /** Forgets which changes the previous patcher was given, and makes room for the new one's. */
    void resetChangeOrder();

    PatcherInterface* patcher = nullptr;
    MillisecondTime currentTime = 0.0;

    /** Every pending event, also those due in a dispatch pass that is running. */
    EventList scheduledEvents;

    bool inProcess = false;
    std::vector<ParameterEventInterfaceImpl*> registeredInterfaces;
    MillisecondTime msPerSample = defaultMsPerSample;

    struct DispatchContext
    {
        MillisecondTime until = 0.0;
        const EventVariant* event = nullptr;
    };

    bool dispatching = false;
    DispatchContext dispatchContext;
    bool stateChanging = false;
    MidiEventList* midiOutput = nullptr;
    ScheduleCallback scheduleCallback;

private:
    void insertOutgoingMidi (const MidiEvent& event);
    void flushClocks (EventTarget* target, ClockId clockIndex, const ParameterValue* value, bool execute);
    void keepClockApartFromItsLastRun (ClockEvent& clock) const noexcept;
    void noteDispatched (const EventVariant& event) noexcept;
    bool isOverriddenChange (const EventVariant& event) noexcept;
    void reportOverriddenChange (const ParameterEvent& change);

    std::vector<EventVariant> flushedEvents;

    /** What the interfaces pull at a block start, on its way into the event list. */
    std::vector<EventVariant> pulledEvents;

    /** The events dispatched so far in the running pass, newest last, for the clock guard. Only
        the latest ones matter, so a ring of fixed size keeps them. */
    struct DispatchedEvent
    {
        MillisecondTime time = 0.0;
        const EventTarget* clockTarget = nullptr;
        ClockId clockIndex = 0;
        bool isClock = false;
    };

    std::vector<DispatchedEvent> dispatched;
    size_t numDispatched = 0;

    /** Per parameter, the newest change made through an interface that the patcher was given.
        Changes from different threads can reach the event list out of the order they were made
        in; one made before it and not due after it is skipped, so it cannot undo the newer one. */
    struct LatestChange
    {
        uint64_t sequence = 0;
        MillisecondTime time = 0.0;
    };

    std::vector<LatestChange> latestChanges;

    // Taken on the audio thread too, by the synchronous interfaces.
    std::atomic<uint64_t> changeSequence { 0 };
    static_assert (std::atomic<uint64_t>::is_always_lock_free);

    /** Lists that list messages carry, reused once every receiver has let go of one, so that a
        message sent from the audio thread needs no new storage. */
    std::vector<std::shared_ptr<list>> listMessagePool;

    std::shared_ptr<list> takeListForMessage (const list& payload);
};

} // namespace Tessera
