#pragma once

#include "PatchHelpers.h"

#include "TesseraDataRef.h"
#include "TesseraDataViews.h"
#include "TesseraPatcherInterface.h"

#include <array>
#include <cstdint>

namespace Tessera
{

/** The generated top-level patcher of Kestrivel MIDI: the 56 parameters of the whole system,
    the data references and message ports it offers the engine, and the 27 subpatchers it
    creates, feeds, prepares, processes and destroys. */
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

    static constexpr uint64_t numOwnParameters = 56;
    static constexpr size_t numSubpatchers = 27;
    static constexpr DataRefIndex numOwnDataRefs = 29;
    static constexpr int numGroups = 8;

    /** Positions in the subpatcher table (class number - 514). */
    static constexpr size_t quantizerSlot = 0;
    static constexpr size_t globalGainTaperSlot = 1;
    static constexpr size_t bufferStoreSlot = 14;
    static constexpr std::array<size_t, numGroups> groupPlayerSlots { 2, 5, 8, 11, 15, 18, 21, 24 };
    static constexpr std::array<size_t, numGroups> groupFilterSlots { 3, 6, 9, 12, 16, 19, 22, 25 };
    static constexpr std::array<size_t, numGroups> groupTaperSlots  { 4, 7, 10, 13, 17, 20, 23, 26 };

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
    size_t getMaxBlockSize() const override   { return maxBlockSize; }
    double getSampleRate() const override     { return sampleRate; }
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

    //==============================================================================
    // Subpatchers
    /** 56 plus the parameter counts of the subpatchers before the given one; 0 for an object
        that is not one of them. */
    ParameterIndex getParameterOffset (const PatcherInterface* subpatcher) const;

    Subpatcher_514& getQuantizer() const noexcept;
    GainTaper& getGlobalGainTaper() const noexcept;
    SampleBufferStore& getBufferStore() const noexcept;
    GroupSamplePlayer& getGroupPlayer (int group) const noexcept;
    GroupFilter& getGroupFilter (int group) const noexcept;
    GainTaper& getGroupTaper (int group) const noexcept;

    //==============================================================================
    // List helpers
    void addInitialParameterBang (Index parameterIndex);
    static void sortListPair (indexlist& keys, indexlist& companion, int64_t first, int64_t last);
    static void exchangeListElements (indexlist& elements, int64_t i, int64_t j);

    //==============================================================================
    // Per-parameter setters: clamp (and round), store, report, mark the preset touched, hand on
    void setParameterFader (ParameterValue v);
    void setParameterLooperEnable (ParameterValue v);
    void setParameterGraceTime (ParameterValue v);
    void setParameterLooperBars (ParameterValue v);
    void setParameterSpread (ParameterValue v);
    void setParameterLooperClear (ParameterValue v);
    void setParameterSkew (ParameterValue v);
    void setParameterQuantize (ParameterValue v);
    void setParameterInvertSkew (ParameterValue v);
    void setParameterTrigARight (ParameterValue v);
    void setParameterTrigBRight (ParameterValue v);
    void setParameterTrigCRight (ParameterValue v);
    void setParameterTrigDRight (ParameterValue v);
    void setParameterTrigERight (ParameterValue v);
    void setParameterTrigFRight (ParameterValue v);
    void setParameterTrigGRight (ParameterValue v);
    void setParameterTrigHRight (ParameterValue v);
    void setParameterTrigALeft (ParameterValue v);
    void setParameterTrigBLeft (ParameterValue v);
    void setParameterTrigCLeft (ParameterValue v);
    void setParameterTrigDLeft (ParameterValue v);
    void setParameterTrigELeft (ParameterValue v);
    void setParameterTrigFLeft (ParameterValue v);
    void setParameterTrigGLeft (ParameterValue v);
    void setParameterTrigHLeft (ParameterValue v);
    void setParameterShaker (ParameterValue v);
    void setParameterShakeRight (ParameterValue v);
    void setParameterShakeLeft (ParameterValue v);
    void setParameterBaseNote (ParameterValue v);
    void setParameterGlobalGain (ParameterValue v);
    void setParameterGlobalPan (ParameterValue v);
    void setParameterGroup1Gain (ParameterValue v);
    void setParameterGroup2Gain (ParameterValue v);
    void setParameterGroup1Pitch (ParameterValue v);
    void setParameterGroup1Filter (ParameterValue v);
    void setParameterGlobalPitch (ParameterValue v);
    void setParameterGroup2Pitch (ParameterValue v);
    void setParameterGroup2Filter (ParameterValue v);
    void setParameterGroup3Gain (ParameterValue v);
    void setParameterGroup4Gain (ParameterValue v);
    void setParameterGroup3Pitch (ParameterValue v);
    void setParameterGroup3Filter (ParameterValue v);
    void setParameterGroup4Pitch (ParameterValue v);
    void setParameterGroup4Filter (ParameterValue v);
    void setParameterGroup5Gain (ParameterValue v);
    void setParameterGroup6Gain (ParameterValue v);
    void setParameterGroup5Pitch (ParameterValue v);
    void setParameterGroup5Filter (ParameterValue v);
    void setParameterGroup6Pitch (ParameterValue v);
    void setParameterGroup6Filter (ParameterValue v);
    void setParameterGroup7Gain (ParameterValue v);
    void setParameterGroup8Gain (ParameterValue v);
    void setParameterGroup7Pitch (ParameterValue v);
    void setParameterGroup7Filter (ParameterValue v);
    void setParameterGroup8Pitch (ParameterValue v);
    void setParameterGroup8Filter (ParameterValue v);

    //==============================================================================
    // Change handlers the setters end in
    void onFaderChanged (ParameterValue v);
    void onLooperClearChanged (ParameterValue v);
    void setTrigPointMargin (double margin);
    void onQuantizeChanged (ParameterValue v);
    void onTrigARightChanged (ParameterValue v);
    void onTrigBRightChanged (ParameterValue v);
    void onTrigCRightChanged (ParameterValue v);
    void onTrigDRightChanged (ParameterValue v);
    void onTrigERightChanged (ParameterValue v);
    void onTrigFRightChanged (ParameterValue v);
    void onTrigGRightChanged (ParameterValue v);
    void onTrigHRightChanged (ParameterValue v);
    void onTrigALeftChanged (ParameterValue v);
    void onTrigBLeftChanged (ParameterValue v);
    void onTrigCLeftChanged (ParameterValue v);
    void onTrigDLeftChanged (ParameterValue v);
    void onTrigELeftChanged (ParameterValue v);
    void onTrigFLeftChanged (ParameterValue v);
    void onTrigGLeftChanged (ParameterValue v);
    void onTrigHLeftChanged (ParameterValue v);
    void onBaseNoteChanged (ParameterValue v);
    void onGlobalGainChanged (ParameterValue v);
    void onGlobalPanChanged();
    void onGlobalPitchChanged (ParameterValue v);
    void onGroup1GainChanged (ParameterValue v);
    void onGroup2GainChanged (ParameterValue v);
    void onGroup3GainChanged (ParameterValue v);
    void onGroup4GainChanged (ParameterValue v);
    void onGroup5GainChanged (ParameterValue v);
    void onGroup6GainChanged (ParameterValue v);
    void onGroup7GainChanged (ParameterValue v);
    void onGroup8GainChanged (ParameterValue v);
    void onGroup1FilterChanged (ParameterValue v);
    void onGroup2FilterChanged (ParameterValue v);
    void onGroup3FilterChanged (ParameterValue v);
    void onGroup4FilterChanged (ParameterValue v);
    void onGroup5FilterChanged (ParameterValue v);
    void onGroup6FilterChanged (ParameterValue v);
    void onGroup7FilterChanged (ParameterValue v);
    void onGroup8FilterChanged (ParameterValue v);

    //==============================================================================
    /** The value of one parameter and the value the engine last heard was a preset change. */
    struct ParameterSlot
    {
        ParameterValue value = 0.0;
        ParameterValue lastNotifiedValue = 0.0;
    };

    std::array<ParameterSlot, numOwnParameters> parameters {};

    // Event clock and block state
    MillisecondTime eventTime = 0.0;
    SampleOffset sampleOffset = 0;
    double sampleRate = 44100.0;
    double inverseSampleRate = 1.0 / 44100.0;
    int64_t blockSize = 0;
    size_t maxBlockSize = 0;
    uint64_t sampleCounter = 0;

    // Block buffers: each group's player output, consumed by its filter, and each group's
    // filtered stereo signal, kept for the output mix.
    bool buffersAllocated = false;
    size_t bufferFrames = 0;
    std::array<double*, 2> playerSignals {};
    std::array<std::array<double*, 2>, numGroups> groupSignals {};
    double* discardSignal = nullptr;

    // Data references: 0 is the looper's own buffer, 1 to 28 the kit sample slots
    std::array<DataRef, numOwnDataRefs> dataRefs;

    // The four objects that see the looper buffer: the block process's writer, the buffer
    // object that sizes it, the block process's reader and the "Looper Clear" filler.
    using Float64View = DataViewRef<double, Float64Buffer>;
    Float64View looperWriteView;
    Float64View looperSetupView;
    Float64View looperReadView;
    Float64View looperClearView;

    // The subpatchers in class order, Subpatcher_514 first
    std::array<SubpatcherFrame*, numSubpatchers> subpatchers {};

    // Parameter bangs scheduled at start-up and the order in which they run
    indexlist initialBangIndices;
    indexlist initialBangOrder;

    // State the setters write for the handlers and the block processing
    double faderSmoothTarget = 0.0;
    double looperEnableValue = 0.0;
    double idleDelaySetting = 0.0;
    double loopLength = 0.03125;
    double trigPointMargin = 0.0;
    double trigPointSkew = 0.0;
    double trigPointInvertSkew = 0.0;
    ScaleMap spreadMap { 0.0, 1.0, 0.25, 0.01, 1.0 };
    ScaleMap shakerMap { 0.0, 1.0, 0.99, 0.01, 1.0 };
    double shakeThreshold = 0.01;
    double shakeRightEnable = 1.0;
    double shakeLeftEnable = 1.0;
    double panPosition = 0.0;

private:
    /** The subpatcher that answers for a parameter index past the patch's own, with the index
        it knows the parameter by; null when none does. */
    SubpatcherFrame* findParameterOwner (ParameterIndex index, ParameterIndex& localIndex) const;

    void initializeParameterValues() noexcept;

    /** The setter steps shared by all 56: clamp, round when stepped, store, report the value,
        and tell the engine the preset was touched when the value moved; answers the value. */
    ParameterValue storeParameterValue (Index index, ParameterValue x);

    void onTrigEnableChanged (bool rightSide, int position, ParameterValue v);
    void onGroupGainChanged (int group, ParameterValue v);
    void onGroupFilterChanged (int group, ParameterValue v);
    void setGroupPitch (int group, ParameterValue v);

    template <typename Function>
    void forEachSubpatcher (Function&& function) const
    {
        for (auto* subpatcher : subpatchers)
            if (subpatcher != nullptr)
                function (*subpatcher);
    }

    void createSubpatchers();
    void releaseBlockBuffers() noexcept;
};

} // namespace Tessera
