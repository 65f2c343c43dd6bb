#include "KestrivelPatch.h"

#include "SubpatcherFrame.h"

namespace Tessera
{

// Every handler first makes the event's time the patch's event time and works out where in
// the block it falls; events the subpatchers also follow are then handed to all 27 of them,
// the quantiser first. The inport messages and the bangs have their own file.

void KestrivelPatch::processMidiEvent (MillisecondTime time, int, const uint8_t* data, size_t length)
{
    syncEventTime (time);

    // All MIDI input is the quantiser's, whichever port it came in on.
    if (auto* quantizer = subpatchers[quantizerSlot])
        quantizer->processMidiEvent (clock.eventTime, 0, data, length);
}

void KestrivelPatch::processDataViewUpdate (DataRefIndex index, MillisecondTime time)
{
    syncEventTime (time);

    if (index == 0)
        looper.repointViews (dataRefs[0]);

    forEachSubpatcher ([index, this] (SubpatcherFrame& s) { s.processDataViewUpdate (index, clock.eventTime); });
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
    syncEventTime (time);

    if (clockIndex == startupClock)
        distributeStartupList();
    else if (clockIndex == FaderRoad::graceDelayClock)
        faderRoad.onGraceDelayClock();
    else if (clockIndex == LoopRecorder::looperSampleClock)
        faderRoad.onLooperSampleClock (value);
    else
        meters.processLevelClock (clockIndex, value);
}

void KestrivelPatch::processOutletAtOffset (EngineLink*, OutletIndex, ParameterValue)
{
}

void KestrivelPatch::processOutletEvent (EngineLink* sender, OutletIndex index, ParameterValue value, MillisecondTime time)
{
    syncEventTime (time);
    processOutletAtOffset (sender, index, value);
}

//==============================================================================
// The host's transport: the patch keeps its own tempo map and hands only changes on.

void KestrivelPatch::processTempoEvent (MillisecondTime time, double tempo)
{
    syncEventTime (time);

    if (transport.takeTempo (time, tempo))
        forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processTempoEvent (time, tempo); });
}

void KestrivelPatch::processTransportEvent (MillisecondTime time, int32_t state)
{
    syncEventTime (time);

    if (transport.takeTransportState (time, state))
        forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processTransportEvent (time, state); });
}

void KestrivelPatch::processBeatTimeEvent (MillisecondTime time, double beatTime)
{
    syncEventTime (time);

    if (transport.takeBeatTime (time, beatTime))
        forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processBeatTimeEvent (time, beatTime); });
}

void KestrivelPatch::processTimeSignatureEvent (MillisecondTime time, int32_t numerator, int32_t denominator)
{
    syncEventTime (time);

    if (transport.takeTimeSignature (time, numerator, denominator))
        forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processTimeSignatureEvent (time, numerator, denominator); });
}

void KestrivelPatch::processBBUEvent (MillisecondTime time, double bars, double beats, double units)
{
    syncEventTime (time);
    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processBBUEvent (time, bars, beats, units); });
}

} // namespace Tessera
