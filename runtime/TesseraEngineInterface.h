/*
 * Declares the pure virtual contract between patch code, an engine and its host, with calls
 * running in both directions. The patcher calls the scheduling, sending and notifying methods,
 * while the host installs a patcher, prepares the engine and runs blocks through process.
 * EngineCore implements the whole contract, with empty data ref steps that Engine fills in.
 */
#pragma once

#include "TesseraParameterEventInterface.h"
#include "TesseraPatcherInterface.h"

#include <memory>

namespace Tessera
{

// A forward declaration is enough because presets are only passed by smart pointer here; code that
// destroys a unique_ptr to one needs the full definition.
class PatcherState;

/** The services patch code calls on its engine, and the operations a host drives it with. */
class EngineInterface
{
public:
    virtual ~EngineInterface() = default;

    virtual void scheduleClockEvent (EventTarget* target, ClockId clockIndex, MillisecondTime time) = 0;
    virtual void scheduleClockEventWithValue (EventTarget* target, ClockId clockIndex, MillisecondTime time, ParameterValue value) = 0;
    virtual void flushClockEvents (EventTarget* target, ClockId clockIndex, bool execute) = 0;
    virtual void flushClockEventsWithValue (EventTarget* target, ClockId clockIndex, ParameterValue value, bool execute) = 0;

    virtual void sendMidiEvent (int port, int status, int data1, int data2, MillisecondTime time) = 0;
    virtual void sendMidiEventList (int port, const list& bytes, MillisecondTime time) = 0;
    virtual void sendOutlet (EngineLink* sender, OutletIndex index, ParameterValue value, SampleOffset offset) = 0;
    virtual void sendDataRefUpdated (DataRefIndex index) = 0;

    virtual void sendTempoEvent (double tempo) = 0;
    virtual void sendTransportEvent (int32_t state) = 0;
    virtual void sendBeatTimeEvent (double beatTime) = 0;
    virtual void sendTimeSignatureEvent (int32_t numerator, int32_t denominator) = 0;

    virtual void sendNumberMessage (MessageTag tag, MessageTag objectId, ParameterValue number, MillisecondTime time) = 0;
    // The payload is only borrowed, so an engine that delivers it after the call returns must keep
    // its own copy.
    virtual void sendListMessage (MessageTag tag, MessageTag objectId, const list& payload, MillisecondTime time) = 0;
    virtual void sendBangMessage (MessageTag tag, MessageTag objectId, MillisecondTime time) = 0;

    virtual void notifyParameterValueChanged (ParameterIndex index, ParameterValue value, bool ignoreValue) = 0;
    virtual void scheduleParameterChange (ParameterIndex index, ParameterValue value, MillisecondTime delay) = 0;
    virtual void scheduleParameterBang (ParameterIndex index, MillisecondTime delay) = 0;

    virtual void updateEventTarget (PatcherEventTarget* oldTarget, PatcherEventTarget* newTarget) = 0;
    // Clock events are scheduled with a raw target pointer, so a target's pending events must go
    // before it is destroyed, or dispatch would reach a dangling pointer.
    virtual void removeEventsForTarget (PatcherEventTarget* target) = 0;

    virtual MillisecondTime getCurrentTime() const = 0;
    virtual void presetTouched() = 0;

    virtual PatcherInterface& getPatcher() const = 0;
    virtual bool prepareToProcess (double sampleRate, size_t maxBlockSize, bool force) = 0;
    /** Installs a patcher; when the engine cannot take it, the caller keeps it. */
    virtual bool setPatcher (std::unique_ptr<PatcherInterface>&& patcher) = 0;
    virtual size_t getParameterInterfaceCapacity() const = 0;
    // The caller owns the returned interface; EngineCore's list of registered interfaces does not.
    virtual ParameterEventInterfaceUniquePtr createParameterInterface (ParameterEventInterface::Type type, EventHandler* handler) = 0;
    virtual void scheduleEvent (EventVariant event) = 0;

    virtual void process (const SampleValue* const* inputs, size_t numInputs,
                          SampleValue* const* outputs, size_t numOutputs,
                          size_t frames,
                          const MidiEventList* midiInput, MidiEventList* midiOutput) = 0;

    /** Applies a preset and answers true; when the engine cannot take it, the caller keeps it. */
    virtual bool setPreset (std::unique_ptr<PatcherState>&& preset) = 0;
    virtual std::shared_ptr<PatcherState> getPreset() = 0;

    // Engine empties its queue of handed-over blocks here, in order: if A and then B arrive for
    // one id, installing B gives A back through A's own release function.
    virtual void beginProcessDataRefs() = 0;
    virtual void endProcessDataRefs() = 0;
    // EngineCore keeps a single callback, so a later call replaces the earlier one.
    virtual void setScheduleCallback (ScheduleCallback callback) = 0;
};

} // namespace Tessera
