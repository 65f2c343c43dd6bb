/*
 * Delivers one event to the target method that matches its kind. The variant is visited once: the
 * event's time is adjusted against the sender's current time, a target is chosen, and the fields
 * of that kind are unpacked into a single call. A target named by the event itself wins over the
 * sender's defaults; with neither, the event is dropped silently. The sender holds plain pointers,
 * so the targets must stay alive during the call.
 */
#include "TesseraEventSender.h"

#include <type_traits>

namespace Tessera
{

void PatcherEventSender::sendEvent (const EventVariant& event) const
{
    // std::visit throws on a valueless variant, so one is ignored here.
    if (event.valueless_by_exception())
        return;

    std::visit ([this] (const auto& e)
    {
        using E = std::decay_t<decltype (e)>;
        // With a current time of 100, an event stamped 95 is delivered as 100, while one stamped
        // 105 keeps its time.
        const auto time = adjustEventTime (e.time);

        // These two kinds point to an EventTarget and the next group to a PatcherEventTarget, so
        // each falls back to the default of its own type.
        if constexpr (std::is_same_v<E, ClockEvent> || std::is_same_v<E, MidiEvent>)
        {
            auto* target = e.target != nullptr ? e.target : eventTarget;

            if (target == nullptr)
                return;

            // hasValue travels with the value, because a clock without one still holds 0.0.
            if constexpr (std::is_same_v<E, ClockEvent>)
                target->processClockEvent (time, e.clockIndex, e.hasValue, e.value);
            else
                target->processMidiEvent (time, e.port, e.data.data(), static_cast<size_t> (e.length));
        }
        else if constexpr (std::is_same_v<E, DataRefEvent> || std::is_same_v<E, OutletEvent>
                           || std::is_same_v<E, ParameterEvent> || std::is_same_v<E, MessageEvent>
                           || std::is_same_v<E, ParameterBangEvent>)
        {
            auto* target = e.target != nullptr ? e.target : patcherTarget;

            if (target == nullptr)
                return;

            if constexpr (std::is_same_v<E, DataRefEvent>)
            {
                // A data reference event of another type ends here without a call.
                if (e.type == 1)
                    target->processDataViewUpdate (e.index, time);
            }
            else if constexpr (std::is_same_v<E, OutletEvent>)
            {
                target->processOutletEvent (e.sender, e.index, e.value, time);
            }
            else if constexpr (std::is_same_v<E, ParameterEvent>)
            {
                target->processParameterEvent (e.index, e.value, time);
            }
            else if constexpr (std::is_same_v<E, ParameterBangEvent>)
            {
                target->processParameterBangEvent (e.index, time);
            }
            else
            {
                // The type is a plain int32_t, so it can hold numbers outside the enum; those
                // reach the default case and are ignored.
                switch (e.type)
                {
                    case MessageEvent::Number:
                        target->processNumberMessage (e.tag, e.objectId, time, e.number);
                        break;

                    case MessageEvent::List:
                        // A null list makes no call, since the payload is dereferenced.
                        if (auto payload = e.list)   // keeps the list alive during the call
                            target->processListMessage (e.tag, e.objectId, time, *payload);
                        break;

                    case MessageEvent::Bang:
                        target->processBangMessage (e.tag, e.objectId, time);
                        break;

                    default:
                        break;
                }
            }
        }
        else if constexpr (std::is_same_v<E, TempoEvent>)
        {
            // This kind and the four below have no target field, so they can only go to the
            // patcher.
            if (patcherTarget != nullptr)
                patcherTarget->processTempoEvent (time, e.tempo);
        }
        else if constexpr (std::is_same_v<E, TransportEvent>)
        {
            if (patcherTarget != nullptr)
                patcherTarget->processTransportEvent (time, e.state);
        }
        else if constexpr (std::is_same_v<E, BeatTimeEvent>)
        {
            if (patcherTarget != nullptr)
                patcherTarget->processBeatTimeEvent (time, e.beatTime);
        }
        else if constexpr (std::is_same_v<E, TimeSignatureEvent>)
        {
            if (patcherTarget != nullptr)
                patcherTarget->processTimeSignatureEvent (time, e.numerator, e.denominator);
        }
        else if constexpr (std::is_same_v<E, BBUEvent>)
        {
            if (patcherTarget != nullptr)
                patcherTarget->processBBUEvent (time, e.bars, e.beats, e.units);
        }
        // Preset and initialisation events are handled by the engine itself; reserved kinds carry nothing.
    },
    event);
}

} // namespace Tessera
