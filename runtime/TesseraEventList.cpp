#include "TesseraEventList.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

namespace
{
    constexpr size_t initialNumEvents = 256;
}

EventList::EventList()
{
    nodes.resize (1);
    std::fill (std::begin (nodes[head].next), std::end (nodes[head].next), none);
    nodes[head].height = maxLevels;
    clockChains.fill (none);
    grow (initialNumEvents);
}

void EventList::reserve (size_t numEvents)
{
    if (numEvents > capacity())
        grow (numEvents - capacity());
}

void EventList::grow (size_t numNodes)
{
    const auto first = nodes.size();
    nodes.resize (first + numNodes);

    // Linked in reverse, so that the pool hands out its nodes in storage order.
    for (auto index = nodes.size(); index-- > first;)
    {
        nodes[index].next[0] = firstFree;
        firstFree = static_cast<uint32_t> (index);
    }
}

uint32_t EventList::acquire()
{
    if (firstFree == none)
    {
        // More events are pending than the pool was made for: growing allocates, but losing an
        // event would stop whatever it was meant to start.
        ++growths;
        grow (capacity());
    }

    const auto index = firstFree;
    firstFree = nodes[index].next[0];
    return index;
}

void EventList::release (uint32_t index) noexcept
{
    auto& node = nodes[index];
    unchain (index);
    node.event.emplace<0>();
    node.height = 0;
    node.next[0] = firstFree;
    firstFree = index;
    --count;
}

void EventList::unlink (uint32_t index) noexcept
{
    const auto& node = nodes[index];
    auto at = head;

    for (auto level = levels; level-- > 0;)
    {
        // The last event of an earlier time on this level comes before the node...
        for (auto next = nodes[at].next[level]; next != none && nodes[next].time < node.time; next = nodes[at].next[level])
            at = next;

        if (level >= node.height)
            continue;

        // ...and between them lie only events of its own time.
        auto before = at;

        while (nodes[before].next[level] != index)
            before = nodes[before].next[level];

        nodes[before].next[level] = node.next[level];
    }
}

uint32_t EventList::clockChainOf (const EventTarget* target, ClockId clockIndex) noexcept
{
    auto key = static_cast<uint64_t> (reinterpret_cast<uintptr_t> (target)) ^ (static_cast<uint64_t> (clockIndex) * 0x9e3779b97f4a7c15ull);
    key ^= key >> 29;
    key *= 0xbf58476d1ce4e5b9ull;
    return static_cast<uint32_t> (key >> 56) % numClockChains;
}

void EventList::chainClock (uint32_t index) noexcept
{
    auto& node = nodes[index];
    const auto* clock = std::get_if<ClockEvent> (&node.event);

    if (clock == nullptr)
        return;

    node.chain = clockChainOf (clock->target, clock->clockIndex);
    node.previousInChain = none;
    node.nextInChain = clockChains[node.chain];

    if (node.nextInChain != none)
        nodes[node.nextInChain].previousInChain = index;

    clockChains[node.chain] = index;
}

void EventList::unchain (uint32_t index) noexcept
{
    auto& node = nodes[index];

    if (node.chain == none)
        return;

    if (node.previousInChain != none)
        nodes[node.previousInChain].nextInChain = node.nextInChain;
    else
        clockChains[node.chain] = node.nextInChain;

    if (node.nextInChain != none)
        nodes[node.nextInChain].previousInChain = node.previousInChain;

    node.chain = node.previousInChain = node.nextInChain = none;
}

void EventList::rechainClocks() noexcept
{
    clockChains.fill (none);

    for (auto index = nodes[head].next[0]; index != none; index = nodes[index].next[0])
    {
        nodes[index].chain = none;
        chainClock (index);
    }
}

uint32_t EventList::pickHeight() noexcept
{
    // xorshift32: cheap, and the same sequence for every list, so runs are repeatable.
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;

    uint32_t height = 1;

    for (auto bits = randomState; height < maxLevels && (bits & 3u) == 0; bits >>= 2)
        ++height;

    return height;
}

void EventList::trimLevels() noexcept
{
    while (levels > 1 && nodes[head].next[levels - 1] == none)
        --levels;
}

bool EventList::insert (EventVariant event)
{
    if (event.valueless_by_exception())
        return false;

    const auto time = getEventTime (event);

    if (! std::isfinite (time))
        return false;

    const auto index = acquire();
    const auto height = pickHeight();

    uint32_t before[maxLevels];
    auto at = head;

    for (auto level = std::max (levels, height); level-- > 0;)
    {
        // After every event of an equal or earlier time, so equal times keep their order.
        for (auto next = nodes[at].next[level]; next != none && nodes[next].time <= time; next = nodes[at].next[level])
            at = next;

        before[level] = at;
    }

    auto& node = nodes[index];
    node.time = time;
    node.height = height;
    node.event = std::move (event);
    chainClock (index);

    for (uint32_t level = 0; level < height; ++level)
    {
        node.next[level] = nodes[before[level]].next[level];
        nodes[before[level]].next[level] = index;
    }

    levels = std::max (levels, height);
    ++count;
    return true;
}

EventVariant EventList::takeFirst()
{
    const auto index = nodes[head].next[0];
    auto& node = nodes[index];

    // The first event is the first one on every level it reaches.
    for (uint32_t level = 0; level < node.height; ++level)
        nodes[head].next[level] = node.next[level];

    auto event = std::move (node.event);
    release (index);
    trimLevels();
    return event;
}

void EventList::clear()
{
    removeIf ([] (const EventVariant&) { return true; });
}

} // namespace Tessera
