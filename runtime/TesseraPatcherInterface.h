/*
 * Defines the contract between an engine and the patchers it drives, built up as abstract layers:
 * parameter access, then initialisation and counts, then block processing. PatcherInterface joins
 * that chain with the event target and the engine link, and adds state, presets, data refs and
 * messages. Audio goes through process, while timed events arrive by the separate process...Event
 * and message methods. PatcherInterfaceImpl gives the abstract methods inert bodies, so a patcher
 * overrides just what it supports. The engine and parent pointers are null until
 * setEngineAndParent runs, so that call has to come before code that uses them.
 */
#pragma once

#include "TesseraList.h"
#include "TesseraTypes.h"

#include <cstdint>
#include <memory>

namespace Tessera
{

// Incomplete types are enough here, because the declarations below use these by pointer or
// reference.
class EngineInterface;
class PatcherStateInterface;
struct DataRef;

// The underlying type is fixed, so the enum is four bytes wide wherever it is stored. The
// enumerators are unscoped and land in the namespace, hence their long prefixes.
enum ParameterType : int32_t
{
    ParameterTypeNumber = 0,
    ParameterTypeBang = 1,
    ParameterTypeList = 2,
    ParameterTypeSignal = 3
};

enum IOType : int32_t
{
    IOTypeInput = 0,
    IOTypeOutput = 1,
    IOTypeUndefined = 2
};

/** Describes one parameter of a patcher: range, initial value, steps, curve, texts, unit. */
struct ParameterInfo
{
    ParameterType type = ParameterTypeNumber;
    // Starts undefined, so a record nobody has filled in claims to be neither input nor output.
    IOType ioType = IOTypeUndefined;
    double minimum = 0.0;
    double maximum = 1.0;
    double initialValue = 0.0;
    double exponent = 1.0;
    int32_t steps = 0;
    bool debug = false;
    bool spareFlag1 = false;
    bool spareFlag2 = false;
    bool spareFlag3 = false;
    bool visible = false;
    // Borrowed array of borrowed C strings: the record frees neither, and copying it copies just
    // the pointer. The default is null, so test it before indexing.
    const char* const* enumValues = nullptr;
    const char* displayName = "";
    const char* unit = "";
    // The default has all 64 bits set, which keeps index 0 distinct from a record that was given
    // no index.
    uint64_t signalIndex = ~uint64_t (0);
};

enum MessageDirection : int32_t
{
    MessageDirectionInport = 0,
    MessageDirectionOutport = 1,
    MessageDirectionNone = 2
};

/** Describes one message port of a patcher. */
struct MessageInfo
{
    // Points at a literal by default rather than null. The record does not own the text, so
    // whatever it points to must outlive the record.
    const char* tag = "";
    MessageDirection direction = MessageDirectionNone;
};

/** The parameter operations every patcher, engine and parameter interface offers. */
class ParameterInterface
{
public:
    virtual ~ParameterInterface() = default;

    virtual ParameterIndex getNumParameters() const = 0;
    virtual const char* getParameterName (ParameterIndex index) const = 0;
    virtual const char* getParameterId (ParameterIndex index) const = 0;
    virtual void getParameterInfo (ParameterIndex index, ParameterInfo* info) const = 0;
    // Not const, unlike the other getters, so an implementation may change its own state while
    // answering. The normalized getter is non-const for the same reason.
    virtual ParameterValue getParameterValue (ParameterIndex index) = 0;
    virtual void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time) = 0;

    // Reads the plain value and then maps it, so a subclass gets this from its own two overrides.
    // With a linear mapping of 0 to 10, a stored 2.5 comes back as 0.25.
    virtual ParameterValue getNormalizedParameterValue (ParameterIndex index)
    {
        return convertToNormalizedParameterValue (index, getParameterValue (index));
    }

    // Converts first, so setParameterValue receives plain values whichever setter was called, and
    // the time passes through unchanged. constrainParameterValue is not called on the way;
    // limiting is left to the overrides.
    virtual void setNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time)
    {
        setParameterValue (index, convertFromNormalizedParameterValue (index, normalizedValue), time);
    }

    // The two conversions must undo each other, or a value set through the normalized setter will
    // not read back the same through the normalized getter.
    virtual ParameterValue convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const = 0;
    virtual ParameterValue convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const = 0;
    virtual ParameterValue constrainParameterValue (ParameterIndex index, ParameterValue value) const = 0;
};

/** Adds initialisation and the port and channel counts. */
class BaseInterface : public ParameterInterface
{
public:
    virtual void initialize() = 0;
    virtual size_t getNumMidiInputPorts() const = 0;
    virtual size_t getNumMidiOutputPorts() const = 0;
    virtual size_t getNumInputChannels() const = 0;
    virtual size_t getNumOutputChannels() const = 0;
};

/** Adds block preparation and processing. */
class ProcessInterface : public BaseInterface
{
public:
    virtual void prepareToProcess (double sampleRate, size_t maxBlockSize, bool force) = 0;
    // Both arguments are arrays of channel pointers. The const placement lets an implementation
    // write output samples, but neither change input samples nor swap a channel pointer.
    virtual void process (const SampleValue* const* inputs, size_t numInputs,
                          SampleValue* const* outputs, size_t numOutputs,
                          size_t frames) = 0;
};

/** Receives MIDI and clock events. */
class EventTarget
{
public:
    virtual ~EventTarget() = default;

    // The bytes are passed as a pointer with a separate length, so nothing here relies on a
    // terminator.
    virtual void processMidiEvent (MillisecondTime time, int port, const uint8_t* data, size_t length) = 0;
    // The separate flag lets an event without a value be told apart from one that carries 0.0.
    virtual void processClockEvent (MillisecondTime time, ClockId clockIndex, bool hasValue, ParameterValue value) = 0;
};

// Declared ahead because the two classes refer to each other: the event target takes a link as
// sender, and the link stores an event target as parent.
class EngineLink;

/** Receives every other kind of dispatched event. */
class PatcherEventTarget : public EventTarget
{
public:
    // Separate from processParameterEvent, and the default bodies do not forward one to the other,
    // so a patcher that handles both must convert the value itself.
    virtual void processNormalizedParameterEvent (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time) = 0;
    virtual void processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time) = 0;
    virtual void processOutletEvent (EngineLink* sender, OutletIndex index, ParameterValue value, MillisecondTime time) = 0;
    // Has no time argument, unlike processOutletEvent, so the receiver must get its timing from
    // elsewhere.
    virtual void processOutletAtOffset (EngineLink* sender, OutletIndex index, ParameterValue value) = 0;
    virtual void processDataViewUpdate (DataRefIndex index, MillisecondTime time) = 0;
    virtual void processNumberMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, ParameterValue number) = 0;
    // The payload is a const reference; a receiver that needs the list after returning should copy
    // it.
    virtual void processListMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& payload) = 0;
    virtual void processBangMessage (MessageTag tag, MessageTag objectId, MillisecondTime time) = 0;
    virtual void processTempoEvent (MillisecondTime time, double tempo) = 0;
    virtual void processTransportEvent (MillisecondTime time, int32_t state) = 0;
    virtual void processBeatTimeEvent (MillisecondTime time, double beatTime) = 0;
    virtual void processTimeSignatureEvent (MillisecondTime time, int32_t numerator, int32_t denominator) = 0;
    virtual void processBBUEvent (MillisecondTime time, double bars, double beats, double units) = 0;
    virtual void processParameterBangEvent (ParameterIndex index, MillisecondTime time) = 0;
};

/** A patcher's link to its engine and to the patcher that contains it. */
class EngineLink
{
public:
    virtual ~EngineLink() = default;

    EngineInterface* getEngine() const noexcept      { return engine; }
    PatcherEventTarget* getParent() const noexcept   { return parent; }

    // Replaces both pointers together and deletes neither old target. Passing null for either puts
    // it back to its initial state.
    void setEngineAndParent (EngineInterface* newEngine, PatcherEventTarget* newParent) noexcept
    {
        engine = newEngine;
        parent = newParent;
    }

protected:
    // Non-owning pointers: the defaulted destructor leaves both targets alone, so their lifetime
    // has to be managed elsewhere.
    EngineInterface* engine = nullptr;
    PatcherEventTarget* parent = nullptr;
};

/** Answers a probe object for debugging hosts; no class of this system has one. */
class ProbingInterface
{
public:
    virtual ~ProbingInterface() = default;
    // The result is untyped, so a caller must already know the real type before casting, and must
    // expect null from the default body.
    virtual void* getProbe() = 0;
};

/** What the engine holds and drives: a patcher or subpatcher. */
class PatcherInterface : public ProcessInterface,
                         public PatcherEventTarget,
                         public EngineLink,
                         public ProbingInterface
{
public:
    /** The engine always disposes of a patcher this way. */
    virtual void destroy()  { delete this; }

    virtual void getState (PatcherStateInterface& state) = 0;
    virtual void initializeWithState (PatcherStateInterface& state) = 0;
    virtual void getPreset (PatcherStateInterface& preset) = 0;
    virtual void setPreset (MillisecondTime time, PatcherStateInterface& preset) = 0;

    virtual DataRefIndex getNumDataRefs() const = 0;
    virtual DataRef* getDataRef (DataRefIndex index) = 0;

    virtual ParameterIndex getNumSignalInParameters() const = 0;
    virtual ParameterIndex getNumSignalOutParameters() const = 0;

    virtual const char* resolveTag (MessageTag tag) const = 0;
    virtual size_t getNumMessages() const = 0;
    // Returns a reference, so an implementation must answer with a record that outlives the call,
    // even for an index out of range.
    virtual const MessageInfo& getMessageInfo (size_t index) const = 0;

    virtual size_t getMaxBlockSize() const = 0;
    virtual double getSampleRate() const = 0;
    virtual bool hasFixedVectorSize() const = 0;

    virtual void sendParameter (ParameterIndex index, bool ignoreValue) = 0;

    virtual ParameterValue getInstanceParameterValue (int64_t instance, ParameterIndex index) = 0;
    virtual void setInstanceParameterValue (int64_t instance, ParameterIndex index, ParameterValue value, MillisecondTime time) = 0;
};

/** The default bodies of the patcher contract; generated patchers override what they use. */
class PatcherInterfaceImpl : public PatcherInterface
{
public:
    ParameterIndex getNumParameters() const override                                            { return 0; }
    const char* getParameterName (ParameterIndex) const override                                { return ""; }
    const char* getParameterId (ParameterIndex) const override                                  { return ""; }
    // Leaves the record untouched, so the caller still sees whatever it held before the call.
    void getParameterInfo (ParameterIndex, ParameterInfo*) const override                       {}
    ParameterValue getParameterValue (ParameterIndex) override                                  { return 0.0; }
    void setParameterValue (ParameterIndex, ParameterValue, MillisecondTime) override           {}
    // Both conversions answer 0.0 whatever they are given. A subclass that overrides
    // setParameterValue but not these would receive 0.0 for a normalized 0.7, so override them
    // together.
    ParameterValue convertToNormalizedParameterValue (ParameterIndex, ParameterValue) const override    { return 0.0; }
    ParameterValue convertFromNormalizedParameterValue (ParameterIndex, ParameterValue) const override  { return 0.0; }
    // Applies no limits: 12.5 comes back as 12.5.
    ParameterValue constrainParameterValue (ParameterIndex, ParameterValue value) const override        { return value; }

    void initialize() override                       {}
    size_t getNumMidiInputPorts() const override     { return 0; }
    size_t getNumMidiOutputPorts() const override    { return 0; }
    size_t getNumInputChannels() const override      { return 0; }
    size_t getNumOutputChannels() const override     { return 0; }

    void prepareToProcess (double, size_t, bool) override {}
    // Writes nothing, so the output buffers keep their earlier contents; a patcher that should be
    // silent has to clear them in its override.
    void process (const SampleValue* const*, size_t, SampleValue* const*, size_t, size_t) override {}

    void processMidiEvent (MillisecondTime, int, const uint8_t*, size_t) override {}
    void processClockEvent (MillisecondTime, ClockId, bool, ParameterValue) override {}
    void processNormalizedParameterEvent (ParameterIndex, ParameterValue, MillisecondTime) override {}
    void processParameterEvent (ParameterIndex, ParameterValue, MillisecondTime) override {}
    void processOutletEvent (EngineLink*, OutletIndex, ParameterValue, MillisecondTime) override {}
    void processOutletAtOffset (EngineLink*, OutletIndex, ParameterValue) override {}
    void processDataViewUpdate (DataRefIndex, MillisecondTime) override {}
    void processNumberMessage (MessageTag, MessageTag, MillisecondTime, ParameterValue) override {}
    void processListMessage (MessageTag, MessageTag, MillisecondTime, const list&) override {}
    void processBangMessage (MessageTag, MessageTag, MillisecondTime) override {}
    void processTempoEvent (MillisecondTime, double) override {}
    void processTransportEvent (MillisecondTime, int32_t) override {}
    void processBeatTimeEvent (MillisecondTime, double) override {}
    void processTimeSignatureEvent (MillisecondTime, int32_t, int32_t) override {}
    void processBBUEvent (MillisecondTime, double, double, double) override {}
    void processParameterBangEvent (ParameterIndex, MillisecondTime) override {}

    void* getProbe() override  { return nullptr; }

    void getState (PatcherStateInterface&) override {}
    // Ignores the state and runs the plain initialisation. The call is virtual, so a subclass that
    // overrides just initialize still gets its own set-up; one that overrides this method must
    // call initialize itself if it needs it.
    void initializeWithState (PatcherStateInterface&) override  { initialize(); }
    void getPreset (PatcherStateInterface&) override {}
    void setPreset (MillisecondTime, PatcherStateInterface&) override {}

    // The count of 0 matches the null answer below. An override of one needs the other, or callers
    // looping up to the count would receive null.
    DataRefIndex getNumDataRefs() const override        { return 0; }
    DataRef* getDataRef (DataRefIndex) override         { return nullptr; }

    ParameterIndex getNumSignalInParameters() const override   { return 0; }
    ParameterIndex getNumSignalOutParameters() const override  { return 0; }

    const char* resolveTag (MessageTag) const override  { return ""; }
    size_t getNumMessages() const override              { return 0; }
    const MessageInfo& getMessageInfo (size_t) const override;

    size_t getMaxBlockSize() const override   { return 0; }
    double getSampleRate() const override     { return 0.0; }
    bool hasFixedVectorSize() const override  { return false; }

    void sendParameter (ParameterIndex, bool) override {}

    // Drops the instance number, so every instance shares one value: asking instance 3 for index 2
    // gives getParameterValue (2). Patchers with separate values per instance must override both
    // this and the setter.
    ParameterValue getInstanceParameterValue (int64_t, ParameterIndex index) override  { return getParameterValue (index); }

    void setInstanceParameterValue (int64_t, ParameterIndex index, ParameterValue value, MillisecondTime time) override
    {
        // Dispatches virtually, so a subclass's own setter runs here with the time unchanged.
        setParameterValue (index, value, time);
    }

    /** The record answered for a message index that does not exist: empty tag, no direction. */
    static const MessageInfo& emptyMessageInfo() noexcept;
};

} // namespace Tessera
