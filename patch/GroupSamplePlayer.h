#pragma once

#include "SegmentRamp.h"
#include "SubpatcherFrame.h"

namespace Tessera
{

/** One group's sample player: a single voice that plays the kit sample of each hit routed to
    its group once through, declicked, on two output channels at the group's gain, pan and pitch. */
class KestrivelPatch::GroupSamplePlayer : public KestrivelPatch::SubpatcherFrame
{
public:
    using SubpatcherFrame::SubpatcherFrame;
    ~GroupSamplePlayer() override;

    static constexpr uint64_t numSampleSlots = 28;

    /** The index the player reports its own view under: not one of the parent's data references. */
    static constexpr DataRefIndex ownViewIndex = -1;

    static constexpr ClockId firstOutputRampClock = -1841075377;
    static constexpr ClockId secondOutputRampClock = -281953904;

    void initialize() override;
    size_t getNumOutputChannels() const override  { return 2; }
    void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool force) override;
    void process (const SampleValue* const* inputs, size_t numInputs,
                  SampleValue* const* outputs, size_t numOutputs,
                  size_t frames) override;
    void processClockEvent (MillisecondTime time, ClockId clockIndex, bool hasValue, ParameterValue value) override;
    void processDataViewUpdate (DataRefIndex index, MillisecondTime time) override;

    /** At rest while the voice has nothing to play, both declickers have settled and both gain
        ramps hold still at gains that keep silence: the next block is then exact zeros. */
    bool isAtRest() const noexcept;

    bool restThrough (size_t frames, MillisecondTime now) override;

    //==============================================================================
    // Inlets, run by the parent at its own event time

    /** A routed hit: sample slot, kit gain in dB, pan 0 to 1, kit pitch, velocity; a shorter
        list sets only what it reaches. */
    void onTriggerList (const list& trigger);

    /** The group's gain in dB, as its taper hands it on. */
    void setGroupGain (double gainDb, MillisecondTime time);

    /** The group's and the whole patch's pitch in semitones: stored only, each takes effect
        when the player next starts a sample. */
    void setGroupPitch (double semitones, MillisecondTime time);
    void setGlobalPitch (double semitones, MillisecondTime time);

    /** The 4-point read at a fractional frame position; every index wraps to the buffer. */
    static double readInterpolated (const Float32MultiBuffer& view, uint64_t channel, double position, uint64_t frames) noexcept;

    //==============================================================================
    /** The last hit's sample slot, kit gain in dB, pan, kit pitch and velocity. */
    double getSlotIndex() const noexcept     { return slotIndex; }
    double getTriggerGain() const noexcept   { return triggerGain; }
    double getPan() const noexcept           { return pan; }
    double getTriggerPitch() const noexcept  { return triggerPitch; }
    double getVelocity() const noexcept      { return velocity; }

    /** The group gain in dB and the two pitch inputs in semitones that the parent handed in. */
    double getGroupGainInput() const noexcept    { return groupGainInput; }
    double getGroupPitchInput() const noexcept   { return groupPitchInput; }
    double getGlobalPitchInput() const noexcept  { return globalPitchInput; }

    /** The linear gain the ramps were last given, before the pan weights. */
    double getAppliedGain() const noexcept  { return appliedGain; }

    /** The velocity's linear factor, 10^(-24 dB x (1 - velocity) / 20). */
    double getVelocityFactor() const noexcept  { return velocityFactor; }

    /** The rate the voice reads at, 1 being the buffer's own, and where it reads now. */
    double getPlaybackRate() const noexcept  { return playbackRate; }
    double getReadPosition() const noexcept  { return readPosition; }
    bool isPlaying() const noexcept          { return playing; }

    /** The kit slot, 0 to 27, that the voice plays from. */
    uint64_t getCurrentSlot() const noexcept  { return sampleSet.current; }

    /** Whether a hit's sample waits to start at the hit's sample of the block. */
    bool isStartPending() const noexcept  { return startPending; }

private:
    friend class PatchTestAccess;

    /** The velocity stage: velocity 0 to 1 onto -24 to 0 dB. */
    void onScaledInput (const list& velocities);

    /** The player's linear gain, spread over its two outputs by its pan position. */
    void setGain (double linearGainToApply);
    void updatePan();

    /** Targets for the second output's gain ramp: [target, ms, target, ms, ...]. */
    void onGainRamp1 (const list& targets);

    /** Targets for the first output's gain ramp. */
    void onGainRamp2 (const list& targets);

    void bindCurrentSlot();
    void runVoice (size_t frames);

    /** Whether the voice makes silence and a still position throughout the next block. */
    bool isVoiceSilent() const noexcept;

    /** Zeros in both channels and the position signal from the given sample to the block's end. */
    void silenceFrom (size_t first, size_t frames) noexcept;

    /** Plays the voice over samples first to end, in which no pending start fires; answers the
        sample at which the voice ran off its buffer, or end. */
    size_t playRun (size_t first, size_t end, double step) noexcept;

    template <bool directRead, uint64_t channelsRead>
    size_t readRun (size_t first, size_t end, double step) noexcept;

    /** Holds the last output over a jump of the position signal and fades the step out. */
    struct Declicker
    {
        double lastOutput = 0.0;
        double jump = 0.0;
        double fadeCount = 0.0;
        double previousPosition = 0.0;
        double previousStep = 0.0;

        /** With a still position at 0 and no fade under way, silence passes unchanged. */
        bool isSettled() const noexcept  { return previousPosition == 0.0 && previousStep == 0.0 && fadeCount <= 0.0; }

        /** Whether two declickers, driven by one position signal, take the same decisions. */
        bool followsTheSamePositionsAs (const Declicker& other) const noexcept;
    };

    static void declick (Declicker& state, const double* input, const double* position, double* output, size_t frames) noexcept;

    /** Whether the block is sure to start no fade in a declicker that has seen these positions;
        false for some blocks that would not start one either. */
    static bool runsSmoothly (const double* position, size_t frames, double previousPosition, double previousStep) noexcept;

    /** Both channels' declickers at once, when they follow the same positions. Answers true, having
        written no output, when the outputs would be the inputs unchanged. */
    static bool declickBoth (std::array<Declicker, 2>& states, const double* input1, const double* input2,
                             const double* position, double* output1, double* output2, size_t frames) noexcept;

    // Control fields
    double slotIndex = 0.0;
    double triggerGain = 0.0;
    double groupGainInput = 0.0;
    double summedGain = 0.0;
    double linearGain = 0.0;
    double velocity = 0.0;
    double velocityDb = 0.0;
    double velocityFactor = 0.0;
    double appliedGain = 0.0;
    double pan = 0.0;
    double triggerPitch = 0.0;
    double groupPitchInput = 0.0;
    double globalPitchInput = 0.0;
    double pitchOffset = 0.0;
    double playbackRate = 1.0;

    // Voice
    double readPosition = 0.0;
    bool playing = false;
    bool startPending = false;
    int64_t startCountdown = 0;

    std::array<Declicker, 2> declickers {};

    SegmentRamp firstOutputRamp;
    SegmentRamp secondOutputRamp;

    /** Samples processed in earlier blocks; the ramps' end positions count on it. */
    uint64_t sampleCounter = 0;

    /** The 28 kit slots (slot k is the parent's data reference k + 1), of which the current
        one is viewed. */
    DataRefSet sampleSet;
    DataViewRef<float, Float32MultiBuffer> sampleView;

    // One-value lists the inlets hand on, kept so that a hit needs no new storage.
    list scaledInput;
    list rampInput;

    enum Signal : size_t { channelSignal1, channelSignal2, positionSignal, declickedSignal1 };
    WorkSignals<4> workSignals;
};

//==============================================================================
/** The sample player of group 1. */
class KestrivelPatch::Subpatcher_516 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_516() noexcept : GroupSamplePlayer ("p_obj-149") {}
};

/** The sample player of group 2. */
class KestrivelPatch::Subpatcher_519 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_519() noexcept : GroupSamplePlayer ("p_obj-72") {}
};

/** The sample player of group 3. */
class KestrivelPatch::Subpatcher_522 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_522() noexcept : GroupSamplePlayer ("p_obj-83") {}
};

/** The sample player of group 4. */
class KestrivelPatch::Subpatcher_525 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_525() noexcept : GroupSamplePlayer ("p_obj-109") {}
};

/** The sample player of group 5. */
class KestrivelPatch::Subpatcher_529 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_529() noexcept : GroupSamplePlayer ("p_obj-133") {}
};

/** The sample player of group 6. */
class KestrivelPatch::Subpatcher_532 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_532() noexcept : GroupSamplePlayer ("p_obj-153") {}
};

/** The sample player of group 7. */
class KestrivelPatch::Subpatcher_535 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_535() noexcept : GroupSamplePlayer ("p_obj-170") {}
};

/** The sample player of group 8. */
class KestrivelPatch::Subpatcher_538 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_538() noexcept : GroupSamplePlayer ("p_obj-182") {}
};

} // namespace Tessera
