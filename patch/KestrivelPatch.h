#pragma once

#include "EventClock.h"
#include "FaderRoad.h"
#include "KitRouting.h"
#include "LoopRecorder.h"
#include "MasterSection.h"
#include "PatchHelpers.h"
#include "PatchMeters.h"
#include "PatchParameter.h"
#include "PatchTransport.h"
#include "TrigPointLists.h"
#include "WorkSignals.h"

#include "TesseraDataRef.h"
#include "TesseraPatcherInterface.h"

#include <array>
#include <cstdint>

namespace Tessera
{

/** The generated top-level patcher of Kestrivel MIDI: the 56 parameters of the whole system,
    the data references and message ports it offers the engine, and the 27 subpatchers it
    creates, feeds, prepares, processes and destroys. Its own state lives in named parts: the
    host's transport, the trig points, the fader road, the fader looper, the hit routing, the
    master section and the meters. */
class KestrivelPatch : public PatcherInterfaceImpl
{
public:
    class SubpatcherFrame;
    class TriggerQuantizer;
    class GroupSamplePlayer;
    class GroupFilter;
    class GainTaper;
    class SampleBufferStore;

    class Subpatcher_514; class Subpatcher_515; class Subpatcher_516; class Subpatcher_517;
    class Subpatcher_518; class Subpatcher_519; class Subpatcher_520; class Subpatcher_521;
    class Subpatcher_522; class Subpatcher_523; class Subpatcher_524; class Subpatcher_525;
    class Subpatcher_526; class Subpatcher_527; class Subpatcher_528; class Subpatcher_529;
    class Subpatcher_530; class Subpatcher_531; class Subpatcher_532; class Subpatcher_533;
    class Subpatcher_534; class Subpatcher_535; class Subpatcher_536; class Subpatcher_537;
    class Subpatcher_538; class Subpatcher_539; class Subpatcher_540;

    static constexpr uint64_t numOwnParameters = PatchParameter::numParameters;
    static constexpr size_t numSubpatchers = 27;
    static constexpr DataRefIndex numOwnDataRefs = 29;
    static constexpr int numGroups = PatchParameter::numGroups;

    /** The start-up clock, which hands out the start-up list once after initialisation. */
    static constexpr ClockId startupClock = 0x35360389;

    KestrivelPatch() noexcept;
    ~KestrivelPatch() override;

    KestrivelPatch (const KestrivelPatch&) = delete;
    KestrivelPatch& operator= (const KestrivelPatch&) = delete;

    //==============================================================================
    // Parameter description, normalisation and constraint
    ParameterIndex getNumParameters() const override;
    const char* getParameterName (ParameterIndex index) const override;
    const char* getParameterId (ParameterIndex index) const override;
    void getParameterInfo (ParameterIndex index, ParameterInfo* info) const override;
    ParameterValue getParameterValue (ParameterIndex index) override;
    void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    ParameterValue convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const override;
    ParameterValue convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const override;
    ParameterValue constrainParameterValue (ParameterIndex index, ParameterValue value) const override;

    /** The value the engine last heard of as a preset change for one of the patch's own
        parameters; 0 for any other index. */
    ParameterValue getLastNotifiedValue (ParameterIndex index) const noexcept;

    //==============================================================================
    // Set-up, ports and processing
    void initialize() override;
    size_t getNumMidiInputPorts() const override   { return 1; }
    size_t getNumMidiOutputPorts() const override  { return 1; }
    size_t getNumInputChannels() const override    { return 0; }
    size_t getNumOutputChannels() const override   { return 2; }

    void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool force) override;
    void process (const SampleValue* const* inputs, size_t numInputs,
                  SampleValue* const* outputs, size_t numOutputs,
                  size_t frames) override;

    //==============================================================================
    // Metadata
    DataRefIndex getNumDataRefs() const override  { return numOwnDataRefs; }
    DataRef* getDataRef (DataRefIndex index) override;
    ParameterIndex getNumSignalInParameters() const override   { return 0; }
    ParameterIndex getNumSignalOutParameters() const override  { return 0; }
    const char* resolveTag (MessageTag tag) const override;
    size_t getNumMessages() const override  { return 11; }
    const MessageInfo& getMessageInfo (size_t index) const override;
    size_t getMaxBlockSize() const override   { return clock.maxBlockSize; }
    double getSampleRate() const override     { return clock.sampleRate; }
    bool hasFixedVectorSize() const override  { return false; }
    void sendParameter (ParameterIndex index, bool ignoreValue) override;

    //==============================================================================
    // Event entry
    void processMidiEvent (MillisecondTime time, int port, const uint8_t* data, size_t length) override;
    void* getProbe() override  { return nullptr; }
    void processDataViewUpdate (DataRefIndex index, MillisecondTime time) override;
    void processTempoEvent (MillisecondTime time, double tempo) override;
    void processTransportEvent (MillisecondTime time, int32_t state) override;
    void processBeatTimeEvent (MillisecondTime time, double beatTime) override;
    void processTimeSignatureEvent (MillisecondTime time, int32_t numerator, int32_t denominator) override;
    void processBBUEvent (MillisecondTime time, double bars, double beats, double units) override;
    void processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    void processParameterBangEvent (ParameterIndex index, MillisecondTime time) override;
    void processNormalizedParameterEvent (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time) override;
    void processClockEvent (MillisecondTime time, ClockId clockIndex, bool hasValue, ParameterValue value) override;
    void processOutletAtOffset (EngineLink* sender, OutletIndex index, ParameterValue value) override;
    void processOutletEvent (EngineLink* sender, OutletIndex index, ParameterValue value, MillisecondTime time) override;
    void processNumberMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, ParameterValue number) override;
    void processListMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& payload) override;
    void processBangMessage (MessageTag tag, MessageTag objectId, MillisecondTime time) override;

    void getPreset (PatcherStateInterface& preset) override;
    void setPreset (MillisecondTime time, PatcherStateInterface& preset) override;

    //==============================================================================
    // The event clock

    /** The event-clock step: the event's time becomes the patch's event time and its sample
        offset in the current block. */
    void syncEventTime (MillisecondTime time) noexcept;

    MillisecondTime getEventTime() const noexcept  { return clock.eventTime; }
    SampleOffset getSampleOffset() const noexcept  { return clock.sampleOffset; }
    int64_t getBlockSize() const noexcept          { return clock.blockSize; }

    /** Samples processed in earlier blocks; the ramps' segment ends count on it. */
    uint64_t getSampleCounter() const noexcept     { return sampleCounter; }

    /** The current event's position on the sample counter, where a ramp's new segment starts. */
    double getSampleTimeNow() const noexcept
    {
        return static_cast<double> (sampleCounter) + static_cast<double> (clock.sampleOffset);
    }

    //==============================================================================
    // The patch's parts
    PatchTransport& getTransport() noexcept               { return transport; }
    const PatchTransport& getTransport() const noexcept   { return transport; }
    TrigPointLists& getTrigPoints() noexcept                  { return trigPoints; }
    const TrigPointLists& getTrigPoints() const noexcept      { return trigPoints; }
    FaderRoad& getFaderRoad() noexcept                    { return faderRoad; }
    const FaderRoad& getFaderRoad() const noexcept        { return faderRoad; }
    LoopRecorder& getLooper() noexcept                    { return looper; }
    const LoopRecorder& getLooper() const noexcept        { return looper; }
    KitRouting& getKitRouting() noexcept                  { return kitRouting; }
    const KitRouting& getKitRouting() const noexcept      { return kitRouting; }
    MasterSection& getMaster() noexcept                   { return master; }
    const MasterSection& getMaster() const noexcept       { return master; }
    PatchMeters& getMeters() noexcept                     { return meters; }
    const PatchMeters& getMeters() const noexcept         { return meters; }

    //==============================================================================
    // Subpatchers
    /** 56 plus the parameter counts of the subpatchers before the given one; 0 for an object
        that is not one of them. */
    ParameterIndex getParameterOffset (const PatcherInterface* subpatcher) const;

    /** The subpatcher at a place in class order (class number - 514). */
    SubpatcherFrame& getSubpatcher (size_t slot) const noexcept  { return *subpatchers[slot]; }

    Subpatcher_514& getQuantizer() const noexcept;
    GainTaper& getGlobalGainTaper() const noexcept;
    SampleBufferStore& getBufferStore() const noexcept;
    GroupSamplePlayer& getGroupPlayer (int group) const noexcept;
    GroupFilter& getGroupFilter (int group) const noexcept;
    GainTaper& getGroupTaper (int group) const noexcept;

    /** "Group N Gain" in dB: through the group's taper to the group's player. */
    void setGroupGain (int group, double gainDb);

    //==============================================================================
    // List helpers
    void addInitialParameterBang (Index parameterIndex);
    static void sortListPair (indexlist& keys, indexlist& companion, int64_t first, int64_t last);
    static void exchangeListElements (indexlist& elements, int64_t i, int64_t j);

    /** The parameter bangs scheduled at start-up and the order in which they run. */
    const indexlist& getInitialBangIndices() const noexcept  { return initialBangIndices; }
    const indexlist& getInitialBangOrder() const noexcept    { return initialBangOrder; }

private:
    friend class PatchTestAccess;

    /** Positions in the subpatcher table (class number - 514). */
    static constexpr size_t quantizerSlot = 0;
    static constexpr size_t globalGainTaperSlot = 1;
    static constexpr size_t bufferStoreSlot = 14;
    static constexpr std::array<size_t, numGroups> groupPlayerSlots { 2, 5, 8, 11, 15, 18, 21, 24 };
    static constexpr std::array<size_t, numGroups> groupFilterSlots { 3, 6, 9, 12, 16, 19, 22, 25 };
    static constexpr std::array<size_t, numGroups> groupTaperSlots  { 4, 7, 10, 13, 17, 20, 23, 26 };

    /** The subpatcher that answers for a parameter index past the patch's own, with the index
        it knows the parameter by; null when none does. */
    SubpatcherFrame* findParameterOwner (ParameterIndex index, ParameterIndex& localIndex) const;

    void initializeParameterValues() noexcept;

    /** The setter steps shared by all 56: clamp, round when stepped, store, report the value,
        and tell the engine the preset was touched when the value moved; answers the value. */
    ParameterValue storeParameterValue (Index index, ParameterValue x);

    template <typename Function>
    void forEachSubpatcher (Function&& function) const
    {
        for (auto* subpatcher : subpatchers)
            if (subpatcher != nullptr)
                function (*subpatcher);
    }

    // Set-up
    void createDataRefs();
    void initializeObjectState();
    void createSubpatchers();
    void bindDataRefs();
    void announceObjects();
    void allocateStorage();
    void startClocks();
    void scheduleParameterBangs();

    /** Hands the start-up list to the trig-point count, the crossing count, the shake index
        base and the COUNTB trigger index. */
    void distributeStartupList();

    void listIn (MessageTag tag, MessageTag objectId, const double* values, uint64_t count);

    // Blocks
    void processSubpatcher (size_t slot, size_t frames);
    void processGroupSound (int group, size_t frames);

    //==============================================================================
    /** The value of one parameter and the value the engine last heard was a preset change. */
    struct ParameterSlot
    {
        ParameterValue value = 0.0;
        ParameterValue lastNotifiedValue = 0.0;
    };

    std::array<ParameterSlot, numOwnParameters> parameters {};

    EventClock clock;
    uint64_t sampleCounter = 0;

    // Data references: 0 is the looper's own buffer, 1 to 28 the kit sample slots
    std::array<DataRef, numOwnDataRefs> dataRefs;

    // The subpatchers in class order, Subpatcher_514 first
    std::array<SubpatcherFrame*, numSubpatchers> subpatchers {};

    // Parameter bangs scheduled at start-up and the order in which they run
    indexlist initialBangIndices;
    indexlist initialBangOrder;

    // The start-up list that sets the trig-point count
    list startupList;
    double startupMultiplier = 2.0;

    PatchTransport transport;
    TrigPointLists trigPoints;
    FaderRoad faderRoad;
    LoopRecorder looper;
    KitRouting kitRouting;
    MasterSection master;
    PatchMeters meters;

    /** The signal the fader ramp plays into for its scope, and where an absent output goes. */
    enum BlockSignal : size_t { faderRampSignal, discardSignal };
    WorkSignals<2> blockSignals;
};

} // namespace Tessera
