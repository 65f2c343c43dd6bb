#include "KestrivelPatch.h"

#include "SubpatcherFrame.h"

namespace Tessera
{

// Every handler first makes the event's time the patch's event time and works out where in
// the block it falls; events the subpatchers also follow are then handed to all 27 of them,
// the quantiser first. The host's transport, the inport messages and the bangs have their own
// files.

void KestrivelPatch::processMidiEvent (MillisecondTime time, int, const uint8_t* data, size_t length)
{
    syncEventTime (*this, time);

    // All MIDI input is the quantiser's, whichever port it came in on.
    if (auto* quantizer = subpatchers[quantizerSlot])
        quantizer->processMidiEvent (eventTime, 0, data, length);
}

void KestrivelPatch::processDataViewUpdate (DataRefIndex index, MillisecondTime time)
{
    syncEventTime (*this, time);

    if (index == 0)
    {
        auto* looper = &dataRefs[0];

        for (auto* view : { &looperWriteView, &looperSetupView, &looperReadView, &looperClearView })
            *view = Float64View (new Float64Buffer (looper));
    }

    forEachSubpatcher ([index, this] (SubpatcherFrame& s) { s.processDataViewUpdate (index, eventTime); });
}

void KestrivelPatch::processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    setParameterValue (index, value, time);
}

void KestrivelPatch::processParameterBangEvent (ParameterIndex index, MillisecondTime time)
{
    setParameterValue (index, getParameterValue (index), time);
}

void KestrivelPatch::processNormalizedParameterEvent (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time)
{
    setNormalizedParameterValue (index, normalizedValue, time);
}

void KestrivelPatch::processClockEvent (MillisecondTime time, ClockId clockIndex, bool, ParameterValue value)
{
    syncEventTime (*this, time);

    if (clockIndex == startupClock)
        distributeStartupList();
    else if (clockIndex == graceDelayClock)
        onGraceDelayClock();
    else if (clockIndex == looperSampleClock)
        onLooperSampleClock (value);
    else
        processLevelClock (clockIndex, value);
}

void KestrivelPatch::processOutletAtOffset (EngineLink*, OutletIndex, ParameterValue)
{
}

void KestrivelPatch::processOutletEvent (EngineLink* sender, OutletIndex index, ParameterValue value, MillisecondTime time)
{
    syncEventTime (*this, time);
    processOutletAtOffset (sender, index, value);
}

} // namespace Tessera
