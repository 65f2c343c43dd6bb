#include "KestrivelPatch.h"

#include "SubpatcherFrame.h"

namespace Tessera
{

// Every handler first makes the event's time the patch's event time and works out where in
// the block it falls; events the subpatchers also follow are then handed to all 27 of them,
// the quantiser first.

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

void KestrivelPatch::processTempoEvent (MillisecondTime time, double tempo)
{
    syncEventTime (*this, time);
    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processTempoEvent (time, tempo); });
}

void KestrivelPatch::processTransportEvent (MillisecondTime time, int32_t state)
{
    syncEventTime (*this, time);
    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processTransportEvent (time, state); });
}

void KestrivelPatch::processBeatTimeEvent (MillisecondTime time, double beatTime)
{
    syncEventTime (*this, time);
    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processBeatTimeEvent (time, beatTime); });
}

void KestrivelPatch::processTimeSignatureEvent (MillisecondTime time, int32_t numerator, int32_t denominator)
{
    syncEventTime (*this, time);
    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processTimeSignatureEvent (time, numerator, denominator); });
}

void KestrivelPatch::processBBUEvent (MillisecondTime time, double bars, double beats, double units)
{
    syncEventTime (*this, time);
    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processBBUEvent (time, bars, beats, units); });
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

void KestrivelPatch::processClockEvent (MillisecondTime time, ClockId, bool, ParameterValue)
{
    syncEventTime (*this, time);
}

void KestrivelPatch::processOutletAtOffset (EngineLink*, OutletIndex, ParameterValue)
{
}

void KestrivelPatch::processOutletEvent (EngineLink* sender, OutletIndex index, ParameterValue value, MillisecondTime time)
{
    syncEventTime (*this, time);
    processOutletAtOffset (sender, index, value);
}

void KestrivelPatch::processNumberMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, ParameterValue number)
{
    syncEventTime (*this, time);
    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processNumberMessage (tag, objectId, time, number); });
}

void KestrivelPatch::processListMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& payload)
{
    syncEventTime (*this, time);
    forEachSubpatcher ([&] (SubpatcherFrame& s) { s.processListMessage (tag, objectId, time, payload); });
}

void KestrivelPatch::processBangMessage (MessageTag tag, MessageTag objectId, MillisecondTime time)
{
    syncEventTime (*this, time);
    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processBangMessage (tag, objectId, time); });
}

} // namespace Tessera
