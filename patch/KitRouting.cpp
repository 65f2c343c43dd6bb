/*
 * Turns a trigger index into a hit for one group's player by looking it up in the kit's four
 * lists. The setters replace those lists at any time; routeTrigger fills the six hit slots from
 * them and routeTriggerToGroup strips the group number and delivers the rest. initialize must run
 * before the first trigger, since it gives the slots their size.
 */
#include "KitRouting.h"

#include "GroupSamplePlayer.h"
#include "KestrivelPatch.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

namespace
{
    // Together these turn a kit pan of -1 to 1 into 0 to 1: -0.5 becomes (-0.5 + 1) * 0.5 = 0.25.
    constexpr double panOffset = 1.0;
    constexpr double panFactor = 0.5;

    /** The places of the hit list: group, sample slot, gain, pan, pitch, velocity. */
    enum HitSlot : uint64_t { groupSlot, indexSlot, gainSlot, panSlot, pitchSlot, velocitySlot };

    // Not limited to the existing groups: a 0 or 9 stays in the list and silences its index, as no
    // player answers to it.
    double kitGroupValue (double v) noexcept  { return std::isfinite (v) ? v : 1.0; }
    // The finite test comes first because clamp lets a NaN through. Infinity reads as 0 too, not
    // as the limit, while 100 becomes 24.
    double kitGainValue (double v) noexcept   { return std::isfinite (v) ? std::clamp (v, -72.0, 24.0) : 0.0; }
    double kitPanValue (double v) noexcept    { return std::isfinite (v) ? std::clamp (v, -1.0, 1.0) : 0.0; }
    double kitPitchValue (double v) noexcept  { return std::isfinite (v) ? std::clamp (v, -48.0, 48.0) : 0.0; }

    void kitListIn (list& target, const double* values, uint64_t count, double (*readValue) (double))
    {
        // Storage held from the start covers a whole kit, so a kit change allocates nothing.
        target.resize (count);

        for (uint64_t i = 0; i < count; ++i)
            target[i] = readValue (values[i]);
    }
}

//==============================================================================
void KitRouting::initialize()
{
    // Index 0 plays in group 1, index 15 in group 2, and 16 to 27 in groups 6 to 8, four each.
    setList (kitGroupList, { 1, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 2, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8 });

    for (auto* kitList : { &kitGainList, &kitPanList, &kitPitchList })
    {
        kitList->resize (28);
        std::fill (kitList->begin(), kitList->end(), 0.0);
    }

    hitListSlots.resize (6);
    std::fill (hitListSlots.begin(), hitListSlots.end(), 0.0);
    routedHit.reserve (8);

    for (int group = 1; group <= numGroups; ++group)
        groupRouteValues[static_cast<size_t> (group - 1)] = static_cast<double> (group);
}

void KitRouting::setKitGroups (const double* values, uint64_t count)   { kitListIn (kitGroupList, values, count, kitGroupValue); }
void KitRouting::setKitGains (const double* values, uint64_t count)    { kitListIn (kitGainList, values, count, kitGainValue); }
void KitRouting::setKitPans (const double* values, uint64_t count)     { kitListIn (kitPanList, values, count, kitPanValue); }
void KitRouting::setKitPitches (const double* values, uint64_t count)  { kitListIn (kitPitchList, values, count, kitPitchValue); }

//==============================================================================
void KitRouting::routeTrigger (const list& trigger)
{
    auto& slots = hitListSlots;

    // A trigger without a velocity plays with the one the last hit left in its slot.
    if (trigger.size() < 2)
    {
        if (trigger.empty())
            return;
    }
    else
    {
        slots[velocitySlot] = trigger[1];
    }

    // The fraction is dropped, so 3.7 looks up and plays slot 3.
    const auto index = std::trunc (trigger[0]);
    const auto position = roundHalfAwayFromZero (index);

    if (liesIn (kitPitchList, position))
        slots[pitchSlot] = kitPitchList[listPosition (position)];

    if (liesIn (kitPanList, position))
        slots[panSlot] = (kitPanList[listPosition (position)] + panOffset) * panFactor;

    if (liesIn (kitGainList, position))
        slots[gainSlot] = kitGainList[listPosition (position)];

    // Written even when the index has no group; then nothing is sent, but the changed slots stay
    // for later hits.
    slots[indexSlot] = index;

    if (liesIn (kitGroupList, position))
    {
        slots[groupSlot] = kitGroupList[listPosition (position)];
        // With the default kit, the trigger [1, 100] arrives here as [3, 1, 0, 0.5, 0, 100].
        routeTriggerToGroup (slots);
    }
}

void KitRouting::routeTriggerToGroup (const list& hit)
{
    if (hit.empty())
        return;

    const auto group = hit[0];

    // The hit must not be routedHit itself, which this would cut short before it is read.
    routedHit.resize (hit.size() - 1);

    for (uint64_t i = 1; i < hit.size(); ++i)
        routedHit[i - 1] = hit[i];

    for (int g = 1; g <= numGroups; ++g)
    {
        // An exact comparison, so 2.5 reaches nobody. The route values differ from each other, so
        // at most one player gets the hit.
        if (group != groupRouteValues[static_cast<size_t> (g - 1)])
            continue;

        auto& player = patch.getGroupPlayer (g);
        // The list carries no time of its own, so the player's event time has to be set before it
        // takes the hit.
        player.syncEventTime (patch.getEventTime());
        player.onTriggerList (routedHit);
    }
}

} // namespace Tessera
