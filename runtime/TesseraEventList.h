#pragma once

#include "TesseraEvents.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

namespace Tessera
{

/** The engine's pending events, kept in time order; events of equal time stay in the order in
    which they were inserted. A skip list over a pool of nodes: inserting an event and taking the
    earliest one cost time logarithmic in the number pending, and the pool is reserved ahead, so
    neither allocates while the pool has room. Clock events are also chained by their target and
    clock, so that the clock a patcher stops is found among its own kind rather than among all. */
class EventList
{
public:
    EventList();

    EventList (const EventList&) = delete;
    EventList& operator= (const EventList&) = delete;

    /** Makes room for this many events in all; off the audio thread. */
    void reserve (size_t numEvents);

    size_t size() const noexcept      { return count; }
    bool empty() const noexcept       { return count == 0; }
    size_t capacity() const noexcept  { return nodes.size() - 1; }

    /** How often the pool had to grow because more events were pending than it had room for. */
    uint64_t getNumGrowths() const noexcept  { return growths; }

    /** Inserts an event after every event whose time is earlier than or equal to its own. An
        event whose time is not finite is refused, since it would hold back every later one. */
    bool insert (EventVariant event);

    /** The time of the earliest event; the list must not be empty. */
    MillisecondTime getFirstTime() const noexcept  { return nodes[nodes[head].next[0]].time; }

    /** Moves the earliest event out of the list; the list must not be empty. */
    EventVariant takeFirst();

    /** Removes every event for which the predicate holds, keeping the order of the rest. */
    template <typename Predicate>
    void removeIf (Predicate&& shouldRemove)
    {
        extractIf (shouldRemove, [] (EventVariant&&) {});
    }

    /** Removes every event for which the predicate holds and hands each, in list order, to take. */
    template <typename Predicate, typename Taker>
    void extractIf (Predicate&& shouldRemove, Taker&& take)
    {
        uint32_t last[maxLevels];

        for (auto& l : last)
            l = head;

        for (auto index = nodes[head].next[0]; index != none;)
        {
            auto& node = nodes[index];
            const auto following = node.next[0];

            if (shouldRemove (static_cast<const EventVariant&> (nodes[index].event)))
            {
                for (uint32_t level = 0; level < node.height; ++level)
                    nodes[last[level]].next[level] = node.next[level];

                take (std::move (nodes[index].event));
                release (index);
            }
            else
            {
                for (uint32_t level = 0; level < node.height; ++level)
                    last[level] = index;
            }

            index = following;
        }

        trimLevels();
    }

    /** Removes the clock events of this target and clock (with this value, when one is given)
        and hands each, in list order, to take. It looks only at the clock events chained with
        theirs, unless more than one of them matches. */
    template <typename Taker>
    void extractClocks (const EventTarget* target, ClockId clockIndex, const ParameterValue* value, Taker&& take)
    {
        auto matches = [=] (const EventVariant& e)
        {
            auto* clock = std::get_if<ClockEvent> (&e);
            return clock != nullptr && clock->target == target && clock->clockIndex == clockIndex
                   && (value == nullptr || clock->value == *value);
        };

        auto found = none;

        for (auto index = clockChains[clockChainOf (target, clockIndex)]; index != none; index = nodes[index].nextInChain)
        {
            if (! matches (nodes[index].event))
                continue;

            // Several to take must leave in list order, which only the list itself knows.
            if (found != none)
            {
                extractIf (matches, take);
                return;
            }

            found = index;
        }

        if (found == none)
            return;

        unlink (found);
        take (std::move (nodes[found].event));
        release (found);
        trimLevels();
    }

    /** Calls the function on every event in list order; it may change anything but the time. */
    template <typename Function>
    void forEach (Function&& function)
    {
        for (auto index = nodes[head].next[0]; index != none; index = nodes[index].next[0])
            function (nodes[index].event);

        // The function may have given a clock another target, or made it another event.
        rechainClocks();
    }

    /** Destroys every event; the pool keeps its room. */
    void clear();

    //==============================================================================
    /** Walks the events in list order. */
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = EventVariant;
        using difference_type = std::ptrdiff_t;
        using pointer = const EventVariant*;
        using reference = const EventVariant&;

        const_iterator (const EventList& listToWalk, uint32_t startIndex) noexcept : list (&listToWalk), index (startIndex) {}

        reference operator*() const noexcept   { return list->nodes[index].event; }
        pointer operator->() const noexcept    { return &list->nodes[index].event; }
        const_iterator& operator++() noexcept  { index = list->nodes[index].next[0]; return *this; }
        const_iterator operator++ (int) noexcept  { auto before = *this; ++*this; return before; }

        bool operator== (const const_iterator& other) const noexcept  { return index == other.index; }
        bool operator!= (const const_iterator& other) const noexcept  { return index != other.index; }

    private:
        const EventList* list;
        uint32_t index;
    };

    const_iterator begin() const noexcept  { return { *this, nodes[head].next[0] }; }
    const_iterator end() const noexcept    { return { *this, none }; }

private:
    // With one node in four reaching up a level, twelve levels keep searches short far beyond
    // any number of events a patch keeps pending.
    static constexpr uint32_t maxLevels = 12;
    static constexpr uint32_t none = 0xffffffffu;
    static constexpr uint32_t head = 0;

    // Enough chains that a few clocks, each perhaps with many events pending, rarely share one.
    static constexpr uint32_t numClockChains = 256;

    struct Node
    {
        MillisecondTime time = 0.0;
        uint32_t next[maxLevels];
        uint32_t height = 0;

        // The node's place in the chain of its clock, when it holds a clock event.
        uint32_t chain = none;
        uint32_t previousInChain = none;
        uint32_t nextInChain = none;

        EventVariant event;
    };

    static uint32_t clockChainOf (const EventTarget* target, ClockId clockIndex) noexcept;

    uint32_t acquire();
    void release (uint32_t index) noexcept;
    void unlink (uint32_t index) noexcept;
    void chainClock (uint32_t index) noexcept;
    void unchain (uint32_t index) noexcept;
    void rechainClocks() noexcept;
    void grow (size_t numNodes);
    uint32_t pickHeight() noexcept;
    void trimLevels() noexcept;

    std::vector<Node> nodes;
    std::array<uint32_t, numClockChains> clockChains;
    uint32_t firstFree = none;
    uint32_t levels = 1;
    size_t count = 0;
    uint64_t growths = 0;
    uint32_t randomState = 0x9e3779b9u;
};

} // namespace Tessera
