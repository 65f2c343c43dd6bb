#pragma once

#include "PatchHelpers.h"

#include "TesseraDataRef.h"
#include "TesseraDataViews.h"
#include "TesseraPatcherInterface.h"

#include <array>
#include <cstdint>
#include <initializer_list>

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
    // Sound: master gain and pan, group gains, the segment-ramp rules and the level reports

    /** Receives the "Global Gain" taper's output in dB and gives both master ramps their targets. */
    void setMasterGain (double gainDb);

    /** The inlets of the right and the left master gain ramp: [target, ms, target, ms, ...]. */
    void onMasterGainRamp1 (const list& targets);
    void onMasterGainRamp2 (const list& targets);

    /** Receives group g's taper output in dB and updates that group's player. */
    void setGroupPlayerGain (int group, double gainDb);

    /** Handles the clock of one of the nine level meters; answers false for any other clock. */
    bool processLevelClock (ClockId clockIndex, ParameterValue peak);

    /** The segment-ramp inlet: cuts the running segment at `now` (on the owner's sample counter)
        and appends the new targets, each over its own time or the ramp's ramp time. */
    static void receiveRampTargets (SegmentRamp& ramp, const list& targets, double now, uint64_t counter, double rate);

    /** Plays one block of a ramp into signal; answers whether its last segment ended in it. */
    static bool playRamp (SegmentRamp& ramp, double* signal, size_t frames, uint64_t counter);

    //==============================================================================
    // Set-up, transport and tempo map, trig points, inport messages and presets

    /** The start-up clock, which hands out the start-up list once after initialisation. */
    static constexpr ClockId startupClock = 0x35360389;

    void getPreset (PatcherStateInterface& preset) override;
    void setPreset (MillisecondTime time, PatcherStateInterface& preset) override;

    /** The tempo and the transport state (0 stopped, anything else playing) in force at a time
        of the current block; beyond the block, the last ones reported. */
    double getTempoAtTime (MillisecondTime time) const noexcept;
    double getTransportStateAtTime (MillisecondTime time) const noexcept;

    /** The beat position at a time: the anchor in force, extrapolated with the tempo while the
        transport runs. */
    double getBeatTimeAtTime (MillisecondTime time) const noexcept;

    /** A time signature as the host reports it, numerator over denominator. */
    struct TimeSignature
    {
        double numerator;
        double denominator;
    };

    TimeSignature getTimeSignatureAtTime (MillisecondTime time) const noexcept;

    /** Sizes the tempo and transport signals for the prepared maximum block size and fills them
        with the values in force when the rate or size changed or force is set. prepareToProcess
        calls it once it has stored the new sizes. */
    void prepareTransportSignals (bool force);

    /** The transport's end-of-block work: refills a changed signal with its last value and keeps
        only the anchor and the time signature in force. process calls it at the end of every
        block, zero-length blocks included. */
    void finishTransportBlock (size_t frames) noexcept;

    /** N trig-point positions from margin m to 1 - m, packed toward one end by the skew. */
    static void computeTrigPointPositions (double count, double margin, double skew, list& positions);

    /** Recomputes both trig-point lists from the stored count, margin and skew, and sends them. */
    void updateTrigPoints();

    /** Keep a list as the outport's, send it, and keep it for the crossing detection. */
    void sendLeftTrigPoints (const list& points);
    void sendRightTrigPoints (const list& points);

    /** Hands the start-up list to the trig-point count, the crossing count, the shake index
        base and the COUNTB trigger index. */
    void distributeStartupList();

    /** One of the patch's number boxes: the value it shows and its display format, 6 keeping
        values as they come, 0 to 5 truncating them toward zero. */
    struct NumberBox
    {
        MessageTag objectId = 0;
        double value = 0.0;
        int format = 6;
    };

    /** One of the patch's message boxes and the list it shows. */
    struct MessageBox
    {
        MessageTag objectId = 0;
        list content;
    };

    /** The box takes a value by its format and reports it with "valout"; answers the value. */
    double takeNumberBoxValue (NumberBox& box, double v);

    /** The fader logic's entry for each new fader position. */
    void processFaderValue (double v);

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

    //==============================================================================
    // Sound: block buffers, master gain, meters, scopes and level reports

    // Block buffers. One group at a time owns groupSignals: its player writes them and its
    // filter works on them in place before they are added into the running mix.
    bool buffersAllocated = false;
    size_t bufferFrames = 0;
    std::array<double*, 2> groupSignals {};
    std::array<double*, 2> mixSignals {};
    std::array<double*, 2> masterGainSignals {};
    double* faderRampSignal = nullptr;
    double* discardSignal = nullptr;

    // The fader looper's signals that the scopes watch, written by the looper's block steps.
    double* smoothedFaderSignal = nullptr;
    double* recordFlagSignal = nullptr;
    double* looperReadSignal = nullptr;

    /** Linear master gain of the last "Global Gain" value. */
    double masterGain = 0.0;

    /** The one-value list that gain and pan changes hand to the master ramps. */
    list masterRampInput;

    // The right ramp is fed by onMasterGainRamp1, the left by onMasterGainRamp2.
    SegmentRamp masterGainRampLeft { {}, 10.0, 0.0, {}, 0.0 };
    SegmentRamp masterGainRampRight { {}, 10.0, 0.0, {}, 0.0 };
    SegmentRamp faderRamp { {}, 0.0, 0.0, {}, 1.0 };

    /** The weights of the two-channel means that the meters measure. */
    double outputMixWeight = 0.5;
    std::array<double, numGroups> groupMixWeights { 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5 };

    /** The largest magnitude of a signal over 50 ms, reported as "peak" and as a level clock. */
    struct PeakMeter
    {
        void setUp (double rate) noexcept;
        void measure (const double* a, const double* b, double weight, size_t frames) noexcept;
        void report (KestrivelPatch& patch, size_t frames);

        MessageTag objectId = 0;
        ClockId levelClock = 0;
        int64_t interval = 0;
        int64_t remaining = 0;
        double peak = 0.0;
        bool setUpDone = false;
    };

    /** Meters of groups 1 to 8, then the output after the master gain. */
    static constexpr size_t outputMeter = numGroups;
    std::array<PeakMeter, numGroups + 1> peakMeters {{
        { messageTag ("meter~_obj-333"), 457945199 },
        { messageTag ("meter~_obj-292"), -1731533588 },
        { messageTag ("meter~_obj-283"), 1861604205 },
        { messageTag ("meter~_obj-296"), -1029704085 },
        { messageTag ("meter~_obj-301"), -327874582 },
        { messageTag ("meter~_obj-305"), 373954921 },
        { messageTag ("meter~_obj-309"), 1075784424 },
        { messageTag ("meter~_obj-315"), 1777613927 },
        { messageTag ("meter~_obj-222"), 1159774702 },
    }};

    /** Collects the signed peak of every 256 samples of a signal and reports them 128 at a time. */
    struct SignalScope
    {
        void setUp (KestrivelPatch& patch);
        void watch (KestrivelPatch& patch, const double* signal, size_t frames);

        MessageTag objectId = 0;
        double mode = 0.0;
        int64_t countdown = 0;
        double runningPeak = 0.0;
        double sign = 1.0;
        list values {};
        bool setUpDone = false;
    };

    std::array<SignalScope, 4> signalScopes {{
        { messageTag ("scope~_obj-218") },
        { messageTag ("scope~_obj-374") },
        { messageTag ("scope~_obj-1") },
        { messageTag ("scope~_obj-223") },
    }};

    /** Turns one meter's peaks into the display level sent on "GroupRms". */
    struct LevelMeterChain
    {
        double smoothedLevel = 0.0;
        double lastLevel = 0.0;
    };

    std::array<LevelMeterChain, numGroups + 1> levelChains {};
    list groupLevelList;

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

    //==============================================================================
    // Set-up, transport and tempo map, trig points, inport messages and presets

    // The host's tempo and play state as signals of the current block, with the values in
    // force after it; a refill flag marks a signal that changed during the block.
    double* tempoSignal = nullptr;
    double* transportStateSignal = nullptr;
    size_t transportSignalFrames = 0;
    bool transportSignalsAllocated = false;
    double lastTempo = 120.0;
    double lastTransportState = 0.0;
    bool tempoRefill = false;
    bool transportRefill = false;
    bool transportSetUpDone = false;
    double transportSetUpSampleRate = 0.0;
    size_t transportSetUpBlockSize = 0;

    /** Beat anchors (beat position, time) and time signatures (numerator, denominator, time). */
    list beatTimeChanges;
    list timeSignatureChanges;

    /** Frequency in Hz of one four-beat bar at the tempo in force. */
    double barFrequency = 0.5;

    // Trig points and the start-up list that sets their count
    double trigPointCount = 1.0;
    list startupList;
    double startupMultiplier = 2.0;
    double crossingCount = 8.0;
    double shakeIndexBase = 8.0;
    double countBTriggerIndex = 15.0;
    list leftTrigPoints;
    list rightTrigPoints;
    list leftTrigPositions;
    list rightTrigPositions;
    list trigPointScratch;

    /** Per trigger index: the group that plays it, its gain in dB, pan and pitch in semitones. */
    list kitGroupList;
    list kitGainList;
    list kitPanList;
    list kitPitchList;

    /** Which source drives the fader logic: 1 the Fader parameter, 2 the looper, else neither. */
    double looperGate = 0.0;

    NumberBox faderLogicBox { messageTag ("number_obj-209") };
    NumberBox looperGateBox { messageTag ("number_obj-210") };
    NumberBox faderHandBox { messageTag ("number_obj-211") };
    NumberBox looperReplayBox { messageTag ("number_obj-212") };
    NumberBox idleFactorBox { messageTag ("number_obj-370") };
    MessageBox shakeMessageBox { messageTag ("message_obj-50"), {} };
    MessageBox crossingMessageBox { messageTag ("message_obj-64"), {} };

    //==============================================================================
    // The fader looper: the smoothed fader is recorded into the "looper" buffer along a loop
    // locked to the host's bars, and the loop is read back as a looper sample every 5 ms

    /** The clock that carries each looper sample into the next block's event handling. */
    static constexpr ClockId looperSampleClock = 1646922831;

    /** Smooths the fader into smoothedFaderSignal and takes this block's record flag. */
    void smoothFaderTarget (size_t frames);

    /** Follows the bar phase and the 16-bar cycle to the loop position of every sample,
        records or keeps each position passed, and reads them into looperReadSignal. */
    void recordAndReadLoop (size_t frames);

    /** Schedules a looper sample for every 5 ms point of the block's read-out. */
    void sampleLoopReadOut (size_t frames);

    /** The DSP set-up of the 16-bar cycle: it restarts from 0 at the bar phase it meets next. */
    void resetLooperCycle() noexcept;

    /** The record flag: 0 while the fader moves (the looper records), 1 once the grace delay
        has run out (the loop is kept). Taken into looperRecordFlag once at the start of each
        block, so a change by one of the block's events holds for the whole block. */
    double looperGateLevel = 0.0;
    double looperRecordFlag = 0.0;

    // The smoothing's last output, the bar phase held while the transport is stopped, the
    // 16-bar cycle, and where the 5 ms looper samples fall on the count of processed samples.
    double faderSmoothValue = 0.0;
    double faderSlideTimeMs = 2.0;
    double barPhaseLast = 0.0;
    double cyclePhase = 0.0;
    double cycleInputMemory = 0.0;
    double cycleStepFactor = 1.0;
    double cycleRateMarker = 1.0;
    bool looperCycleSetUpDone = false;
    double looperSampleIntervalMs = 5.0;
    double nextLooperCapture = 0.0;
    int64_t looperCaptureCounter = 0;

    //==============================================================================
    // The fader road: the looper gate and its grace delay, the crossing, counter and shake hits
    // that fader positions make, and the routing of every hit that leaves the quantiser

    /** Fires GraceTime after the last Fader change: the fader then counts as idle. */
    static constexpr ClockId graceDelayClock = -1357044121;

    void onLooperEnableChanged (ParameterValue v);

    /** The grace delay has run out: the looper keeps its loop and, when enabled, takes over. */
    void onGraceDelayClock();

    /** One looper sample: number_obj-212 shows it, and while the gate is 2 it moves the fader. */
    void onLooperSampleClock (double v);

    /** A crossing hit: echoed by message_obj-64, handed to the quantiser, then counted. */
    void sendCrossingTrigger (const list& trigger);

    /** A shake hit: echoed by message_obj-50 and handed to the quantiser. */
    void sendShakeTrigger (const list& trigger);

    /** One step of the COUNTA counter; answers the trigger index of the step's sample. */
    double stepCountACounter();

    /** A counter hit as [velocity, index]: turned round in place and handed to the quantiser. */
    void sendCounterTrigger (list& trigger);

    /** The quantiser's hit inlet: the hit passes at once, waits for the grid or is dropped,
        as the quantiser's mode says. */
    void quantizerTriggerIn (const list& trigger);

    /** Hands a hit list [group, slot, gain, pan, pitch, velocity] to its group's player. */
    void routeTriggerToGroup (const list& hit);

    /** The fader road's state as initialisation leaves it. */
    void initializeFaderRoad();

    // The gate: looperEnableValue x looperGateFactor + looperGateOffset
    double graceDelayTime = 500.0;
    double looperGateFactor = 0.0;
    double looperGateOffset = 1.0;

    // Crossings, counters and shakes
    double faderRangeLow = 0.0;
    double faderRangeHigh = 1.0;
    double lastFaderValue = 0.0;
    double shakeExtreme = -1.0;
    double shakeDirection = 0.0;
    double shakeSetSelect = 0.0;
    double countATriggerIndex = 0.0;
    double countACounter = 0.0;
    double countBCounter = 0.0;
    double countAOffset = 20.0;
    double countBOffset = 24.0;

    /** The trig-enable parameters by point A to H, and the lists the crossings read. */
    std::array<double, 8> rightEnableFlags {};
    std::array<double, 8> leftEnableFlags {};
    list rightTrigEnables;
    list leftTrigEnables;

    // Lists kept for every hit, so that a fader move needs no new storage
    list triggerScratch;
    list counterTrigger;
    list faderRampInput;

    /** The six values of the last hit list, each kept until a later hit replaces it. */
    list hitListSlots;
    list routedHit;

    /** The group number each of the eight players answers to. */
    std::array<double, numGroups> groupRouteValues { 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0 };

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

    // Set-up, transport, trig points and inport messages
    void createDataRefs();
    void initializeObjectState();
    void bindDataRefs();
    void announceObjects();
    void allocateStorage();
    void startClocks();
    void scheduleParameterBangs();
    static void setList (list& target, std::initializer_list<double> values);

    size_t transportSignalLength() const noexcept;
    size_t transportFrameAt (MillisecondTime time) const noexcept;
    void releaseTransportSignals() noexcept;

    void listIn (MessageTag tag, MessageTag objectId, const double* values, uint64_t count);
    NumberBox* findNumberBox (MessageTag objectId) noexcept;
    void numberBoxValueIn (MessageTag objectId, double v);
    void numberBoxFormatIn (MessageTag objectId, double v);
    MessageBox* findMessageBox (MessageTag objectId) noexcept;
    void messageBoxContentIn (MessageTag objectId, const double* values, uint64_t count);
    static void kitListIn (list& target, const double* values, uint64_t count, double (*readValue) (double));

    /** Copies a list into another, reusing the target's storage when it is large enough. */
    static void copyListInPlace (list& target, const list& source);

    // Sound
    void refreshMasterGainRamps();
    void setUpMetersAndScopes (bool force, bool changed);
    void processSubpatcher (size_t slot, size_t frames);
    void processGroupSound (int group, size_t frames);
    void reportGroupLevels (int firstGroup, int lastGroup, size_t frames);
};

} // namespace Tessera
