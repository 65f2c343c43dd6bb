#pragma once

#include "KestrivelPatch.h"

#include "EventClock.h"
#include "WorkSignals.h"

namespace Tessera
{

/** What all 27 subpatchers share: no parameters of their own, the links to the parent patch and
    its engine, an event clock, per-block scratch signals and the parent-driven life cycle. */
class KestrivelPatch::SubpatcherFrame : public PatcherInterfaceImpl
{
public:
    explicit SubpatcherFrame (const char* nameInPatch) noexcept;
    ~SubpatcherFrame() override;

    SubpatcherFrame (const SubpatcherFrame&) = delete;
    SubpatcherFrame& operator= (const SubpatcherFrame&) = delete;

    ParameterIndex getNumParameters() const override                                      { return 0; }
    const char* getParameterName (ParameterIndex) const override                          { return "bogus"; }
    const char* getParameterId (ParameterIndex) const override                            { return "bogus"; }
    void getParameterInfo (ParameterIndex, ParameterInfo*) const override                 {}
    ParameterValue getParameterValue (ParameterIndex) override                            { return 0.0; }
    void setParameterValue (ParameterIndex, ParameterValue, MillisecondTime) override     {}
    ParameterValue convertToNormalizedParameterValue (ParameterIndex, ParameterValue value) const override  { return value; }
    ParameterValue convertFromNormalizedParameterValue (ParameterIndex, ParameterValue normalizedValue) const override;
    ParameterValue constrainParameterValue (ParameterIndex, ParameterValue value) const override            { return value; }

    /** The frame's defaults; each family adds its own before or after calling this. */
    void initialize() override;

    void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool force) override;
    void process (const SampleValue* const* inputs, size_t numInputs,
                  SampleValue* const* outputs, size_t numOutputs,
                  size_t frames) override;

    /** Runs the next block as silent inputs would run it, when that is sure to make nothing but
        exact zeros (+0) and to change nothing but this object's clock and counters: then answers
        true, having read and written no signal. Otherwise answers false having done nothing,
        and the block must be processed; an object that cannot tell always answers false.
        `now` is the engine's time, which the block starts at. */
    virtual bool restThrough (size_t frames, MillisecondTime now);

    const char* resolveTag (MessageTag) const override  { return nullptr; }
    size_t getMaxBlockSize() const override   { return clock.maxBlockSize; }
    double getSampleRate() const override     { return clock.sampleRate; }
    void sendParameter (ParameterIndex index, bool ignoreValue) override;

    /** Whether this object's blocks are the frame's alone: its class leaves process() as the
        frame has it, which only starts the block. The patch then starts such a block itself,
        at the block's time that it holds already. */
    bool startsBlocksOnly() const noexcept  { return blocksAreTheFramesOnly; }

    /** The parent patch, or null before the parent has linked this object. */
    KestrivelPatch* getPatcher() const noexcept;

    void processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    void processParameterBangEvent (ParameterIndex index, MillisecondTime time) override;
    void processNormalizedParameterEvent (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time) override;
    void processOutletEvent (EngineLink* sender, OutletIndex index, ParameterValue value, MillisecondTime time) override;

    /** The key of this object's sub-state in a patch preset. */
    const char* getPatchName() const noexcept  { return patchName; }

    /** The event-clock step: the event's time becomes this object's event time and its sample
        offset in the object's current block. */
    void syncEventTime (MillisecondTime time) noexcept;

    MillisecondTime getEventTime() const noexcept  { return clock.eventTime; }
    SampleOffset getSampleOffset() const noexcept  { return clock.sampleOffset; }
    int64_t getBlockSize() const noexcept          { return clock.blockSize; }
    double getInverseSampleRate() const noexcept   { return clock.inverseSampleRate; }

    ParameterIndex getParameterOffset() const noexcept              { return parameterOffset; }
    void setParameterOffset (ParameterIndex newOffset) noexcept     { parameterOffset = newOffset; }

    /** Where an output that the caller leaves out goes: one of the two scratch signals. */
    double* getScratchSignal (size_t which) const noexcept  { return scratchSignals[which]; }

protected:
    /** Starts a block: its size becomes the block size and the engine's time the event time. */
    void startBlock (size_t frames) noexcept;

    /** The same, with the engine's time already at hand, which lies at the block's first frame. */
    void startBlockAt (size_t frames, MillisecondTime now) noexcept
    {
        clock.blockSize = static_cast<int64_t> (frames);
        clock.eventTime = now;
        clock.sampleOffset = 0;
    }

private:
    // The patch, which creates every object of the frame, tells from its class whether its blocks
    // are the frame's alone, and starts those blocks itself.
    friend class KestrivelPatch;

    EventClock clock;
    const char* const patchName;
    WorkSignals<2> scratchSignals;
    ParameterIndex parameterOffset = 0;
    bool blocksAreTheFramesOnly = false;
};

} // namespace Tessera
