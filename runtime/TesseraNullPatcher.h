#pragma once

#include "TesseraPatcherInterface.h"

namespace Tessera
{

/** The empty patcher the engine holds whenever no real one is installed: silence on two
    channels, and every event ignored. */
class NullPatcher final : public PatcherInterfaceImpl
{
public:
    size_t getNumOutputChannels() const override  { return 2; }

    void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool) override
    {
        sampleRate = newSampleRate;
        maxBlockSize = newMaxBlockSize;
    }

    void process (const SampleValue* const*, size_t, SampleValue* const* outputs, size_t numOutputs, size_t frames) override
    {
        for (size_t channel = 0; channel < numOutputs; ++channel)
            for (size_t i = 0; i < frames; ++i)
                outputs[channel][i] = 0.0;
    }

    size_t getMaxBlockSize() const override  { return maxBlockSize; }
    double getSampleRate() const override    { return sampleRate; }

private:
    double sampleRate = 0.0;
    size_t maxBlockSize = 0;
};

} // namespace Tessera
