/*
 * Reads and changes the time and target of an event whatever kind the variant holds, and derives
 * MIDI message lengths. The accessors test for a valueless variant first, because std::visit would
 * throw and an exception leaving a noexcept function ends the program.
 */
#include "TesseraEvents.h"

#include <type_traits>

namespace Tessera
{

uint64_t MidiEvent::lengthForStatus (uint8_t status) noexcept
{
    // Program change and channel pressure carry one data byte on all 16 channels, so 0xC5 gives 2.
    if (status >= 0xC0 && status <= 0xDF)
        return 2;

    if (status == 0xF1 || status == 0xF3)
        return 2;

    if (status == 0xF6 || status >= 0xF8)
        return 1;

    return 3;
}

MillisecondTime getEventTime (const EventVariant& event) noexcept
{
    if (event.valueless_by_exception())
        return 0.0;

    return std::visit ([] (const auto& e) { return e.time; }, event);
}

void setEventTime (EventVariant& event, MillisecondTime time) noexcept
{
    if (! event.valueless_by_exception())
        std::visit ([time] (auto& e) { e.time = time; }, event);
}

namespace
{
    template <typename E, typename = void>
    struct HasTarget : std::false_type {};

    // Without a target member the decltype is ill-formed, which discards this specialisation and
    // leaves the false one.
    template <typename E>
    struct HasTarget<E, std::void_t<decltype (std::declval<E&>().target)>> : std::true_type {};
}

const void* getEventTarget (const EventVariant& event) noexcept
{
    if (event.valueless_by_exception())
        return nullptr;

    return std::visit ([] (const auto& e) -> const void*
                       {
                           if constexpr (HasTarget<std::decay_t<decltype (e)>>::value)
                               return e.target;
                           else
                               return nullptr;
                       },
                       event);
}

bool retargetEvent (EventVariant& event, const void* oldTarget, void* newTarget) noexcept
{
    if (event.valueless_by_exception())
        return false;

    return std::visit ([=] (auto& e)
                       {
                           if constexpr (HasTarget<std::decay_t<decltype (e)>>::value)
                           {
                               // An event without a target never matches, even when oldTarget is
                               // null, so it keeps using the sender's default.
                               if (e.target != nullptr && e.target == oldTarget)
                               {
                                   // A cast from void* adjusts no address, so newTarget must come
                                   // from a pointer of exactly this type.
                                   e.target = static_cast<decltype (e.target)> (newTarget);
                                   return true;
                               }
                           }

                           return false;
                       },
                       event);
}

} // namespace Tessera
