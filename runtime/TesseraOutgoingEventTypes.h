#pragma once

#include <cstdint>

namespace Tessera
{

/** How the list messages of one outport tag travel to a handler that takes them later. */
enum class ListMessagePolicy : uint8_t
{
    /** A newer list for the same tag and object replaces one the handler has not been given yet,
        in its place: a list that describes a state is only wanted in its newest form. */
    latestWins,

    /** Lists [index, values...] merge into the set of indices not handed over yet, each index
        keeping its newest values: a list that reports one of a few things happening. */
    mergeIndices
};

/** What an interface's outgoing events lost or folded together since it was made. */
struct OutgoingEventCounts
{
    uint64_t replacedLists = 0;     // latest-wins lists replaced before the handler got them
    uint64_t mergedLists = 0;       // merged lists whose index was still pending
    uint64_t droppedEvents = 0;     // events refused for lack of room
};

} // namespace Tessera
