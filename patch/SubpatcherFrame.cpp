/*
 * Supplies what a subpatcher does when its class overrides nothing. Blocks and outlet events share
 * one clock: process() sets it to the engine's time at the block start, and an outlet event moves
 * it before its handler runs. Parameter events end in the object's own setters, while
 * sendParameter passes changes up to the parent patch. The engine must be linked before a block
 * starts or an event time is synced.
 */
#include "SubpatcherFrame.h"

#include "TesseraEngineInterface.h"

namespace Tessera
{

namespace
{
    /** What a subpatcher's clock counts with before it is prepared: 1 / 44100, as written. */
    constexpr double unpreparedInverseRate = 2.267573696e-5;
}

KestrivelPatch::SubpatcherFrame::SubpatcherFrame (const char* nameInPatch) noexcept
    : patchName (nameInPatch)
{
    clock.inverseSampleRate = unpreparedInverseRate;
}

KestrivelPatch::SubpatcherFrame::~SubpatcherFrame() = default;

ParameterValue KestrivelPatch::SubpatcherFrame::convertFromNormalizedParameterValue (ParameterIndex, ParameterValue normalizedValue) const
{
    // NaN fails both comparisons and comes back unchanged.
    if (normalizedValue < 0.0)
        return 0.0;

    if (normalizedValue > 1.0)
        return 1.0;

    return normalizedValue;
}

void KestrivelPatch::SubpatcherFrame::initialize()
{
    clock = EventClock {};
    // The fresh clock has lost the rate set by the constructor, so it is put in again.
    clock.inverseSampleRate = unpreparedInverseRate;
    scratchSignals.release();
    parameterOffset = 0;
}

void KestrivelPatch::SubpatcherFrame::prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool)
{
    // Growing needs the size from the previous preparation, so it comes before the clock is handed
    // the new one.
    scratchSignals.grow (clock.maxBlockSize, newMaxBlockSize);
    clock.prepare (newSampleRate, newMaxBlockSize);
}

void KestrivelPatch::SubpatcherFrame::process (const SampleValue* const*, size_t, SampleValue* const*, size_t, size_t frames)
{
    startBlock (frames);
}

bool KestrivelPatch::SubpatcherFrame::restThrough (size_t, MillisecondTime)
{
    return false;
}

void KestrivelPatch::SubpatcherFrame::startBlock (size_t frames) noexcept
{
    startBlockAt (frames, getEngine()->getCurrentTime());
}

void KestrivelPatch::SubpatcherFrame::syncEventTime (MillisecondTime time) noexcept
{
    clock.sync (time, getEngine()->getCurrentTime());
}

void KestrivelPatch::SubpatcherFrame::sendParameter (ParameterIndex index, bool ignoreValue)
{
    // The offset shifts a local index into the parent's numbering: with offset 12, index 3 goes up
    // as 15. With no parent linked, nothing is sent.
    if (auto* parent = getPatcher())
        parent->sendParameter (index + parameterOffset, ignoreValue);
}

KestrivelPatch* KestrivelPatch::SubpatcherFrame::getPatcher() const noexcept
{
    // The cast checks nothing at run time, so a linked parent must be a KestrivelPatch.
    return static_cast<KestrivelPatch*> (getParent());
}

void KestrivelPatch::SubpatcherFrame::processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    setParameterValue (index, value, time);
}

void KestrivelPatch::SubpatcherFrame::processParameterBangEvent (ParameterIndex index, MillisecondTime time)
{
    // A bang carries no value, so the current one is set again.
    setParameterValue (index, getParameterValue (index), time);
}

void KestrivelPatch::SubpatcherFrame::processNormalizedParameterEvent (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time)
{
    setNormalizedParameterValue (index, normalizedValue, time);
}

void KestrivelPatch::SubpatcherFrame::processOutletEvent (EngineLink* sender, OutletIndex index, ParameterValue value, MillisecondTime time)
{
    syncEventTime (time);
    processOutletAtOffset (sender, index, value);
}

} // namespace Tessera
