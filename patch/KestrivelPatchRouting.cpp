#include "KestrivelPatch.h"

#include "GroupSamplePlayer.h"

namespace Tessera
{

// The one way from a hit to the sound: the hit list's group number picks the group's player,
// which takes the rest of the list. A group number that no player answers to is dropped
// silently; the hit has been reported and sent as a note already.

void KestrivelPatch::routeTriggerToGroup (const list& hit)
{
    if (hit.empty())
        return;

    const auto group = hit[0];

    routedHit.resize (hit.size() - 1);

    for (uint64_t i = 1; i < hit.size(); ++i)
        routedHit[i - 1] = hit[i];

    for (int g = 1; g <= numGroups; ++g)
    {
        if (group != groupRouteValues[static_cast<size_t> (g - 1)])
            continue;

        auto& player = getGroupPlayer (g);
        syncEventTime (player, eventTime);
        player.onTriggerList (routedHit);
    }
}

} // namespace Tessera
