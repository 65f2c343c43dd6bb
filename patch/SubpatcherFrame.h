#pragma once

#include "KestrivelPatch.h"

namespace Tessera
{

/** What all 27 subpatchers share: no parameters of their own, the links to the parent patch and
    its engine, an event clock, per-block scratch buffers and the parent-driven life cycle. */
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

    const char* resolveTag (MessageTag) const override  { return nullptr; }
    size_t getMaxBlockSize() const override   { return maxBlockSize; }
    double getSampleRate() const override     { return sampleRate; }
    void sendParameter (ParameterIndex index, bool ignoreValue) override;

    /** The parent patch, or null before the parent has linked this object. */
    KestrivelPatch* getPatcher() const noexcept;

    void processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    void processParameterBangEvent (ParameterIndex index, MillisecondTime time) override;
    void processNormalizedParameterEvent (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time) override;
    void processOutletEvent (EngineLink* sender, OutletIndex index, ParameterValue value, MillisecondTime time) override;

    /** The key of this object's sub-state in a patch preset. */
    const char* const patchName;

    MillisecondTime eventTime = 0.0;
    SampleOffset sampleOffset = 0;
    double* scratchSignal1 = nullptr;
    double* scratchSignal2 = nullptr;
    bool scratchSignalsAllocated = false;
    int64_t blockSize = 0;
    size_t maxBlockSize = 0;
    double sampleRate = 44100.0;
    double inverseSampleRate = 2.267573696e-5;
    ParameterIndex parameterOffset = 0;

private:
    void releaseScratchSignals() noexcept;
};

} // namespace Tessera
