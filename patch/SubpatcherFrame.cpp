#include "SubpatcherFrame.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"

namespace Tessera
{

KestrivelPatch::SubpatcherFrame::SubpatcherFrame (const char* nameInPatch) noexcept
    : patchName (nameInPatch)
{
}

KestrivelPatch::SubpatcherFrame::~SubpatcherFrame()
{
    releaseScratchSignals();
}

ParameterValue KestrivelPatch::SubpatcherFrame::convertFromNormalizedParameterValue (ParameterIndex, ParameterValue normalizedValue) const
{
    if (normalizedValue < 0.0)
        return 0.0;

    if (normalizedValue > 1.0)
        return 1.0;

    return normalizedValue;
}

void KestrivelPatch::SubpatcherFrame::initialize()
{
    eventTime = 0.0;
    sampleOffset = 0;
    releaseScratchSignals();
    blockSize = 0;
    maxBlockSize = 0;
    sampleRate = 44100.0;
    inverseSampleRate = 2.267573696e-5;
    parameterOffset = 0;
}

void KestrivelPatch::SubpatcherFrame::prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool)
{
    if (maxBlockSize < newMaxBlockSize || ! scratchSignalsAllocated)
    {
        const auto keptFrames = scratchSignalsAllocated ? maxBlockSize : 0;
        growBlockBuffer (scratchSignal1, keptFrames, newMaxBlockSize);
        growBlockBuffer (scratchSignal2, keptFrames, newMaxBlockSize);
        scratchSignalsAllocated = true;
    }

    if (newSampleRate != sampleRate || newMaxBlockSize != maxBlockSize)
    {
        blockSize = static_cast<int64_t> (newMaxBlockSize);
        maxBlockSize = newMaxBlockSize;
        sampleRate = newSampleRate;
        inverseSampleRate = 1.0 / newSampleRate;
    }
}

void KestrivelPatch::SubpatcherFrame::process (const SampleValue* const*, size_t, SampleValue* const*, size_t, size_t frames)
{
    blockSize = static_cast<int64_t> (frames);
    syncEventTime (*this, getEngine()->getCurrentTime());
}

void KestrivelPatch::SubpatcherFrame::sendParameter (ParameterIndex index, bool ignoreValue)
{
    if (auto* parent = getPatcher())
        parent->sendParameter (index + parameterOffset, ignoreValue);
}

KestrivelPatch* KestrivelPatch::SubpatcherFrame::getPatcher() const noexcept
{
    return static_cast<KestrivelPatch*> (getParent());
}

void KestrivelPatch::SubpatcherFrame::processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    setParameterValue (index, value, time);
}

void KestrivelPatch::SubpatcherFrame::processParameterBangEvent (ParameterIndex index, MillisecondTime time)
{
    setParameterValue (index, getParameterValue (index), time);
}

void KestrivelPatch::SubpatcherFrame::processNormalizedParameterEvent (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time)
{
    setNormalizedParameterValue (index, normalizedValue, time);
}

void KestrivelPatch::SubpatcherFrame::processOutletEvent (EngineLink* sender, OutletIndex index, ParameterValue value, MillisecondTime time)
{
    syncEventTime (*this, time);
    processOutletAtOffset (sender, index, value);
}

void KestrivelPatch::SubpatcherFrame::releaseScratchSignals() noexcept
{
    for (auto** signal : { &scratchSignal1, &scratchSignal2 })
    {
        if (*signal != nullptr)
        {
            currentPlatform->free (*signal);
            *signal = nullptr;
        }
    }

    scratchSignalsAllocated = false;
}

} // namespace Tessera
