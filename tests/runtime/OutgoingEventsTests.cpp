/*
 * Checks the path by which events and lists leave the audio side for a slower reader. LatestList
 * hands over only the newest list written, while OutgoingEvents keeps a bounded queue in which
 * lists waiting for the reader are replaced or merged by index. Tests push from one side, drain
 * through a callback and compare short texts, so order and content are checked together. The
 * counters for dropped, replaced and merged items explain what did not arrive. Space is set by
 * Limits when the object is made, and the last test requires that writing allocates nothing
 * afterwards.
 */
#include "TesseraOutgoingEvents.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Tessera;

namespace
{
    list listOf (std::initializer_list<double> values)
    {
        list made;

        for (const auto v : values)
            made.push (v);

        return made;
    }

    /** One drained event written as a short text: "n7=2" (number message on tag 7 with 2),
        "l7/1:[0.5 1]" (list on tag 7 from object 1), "tempo". */
    std::string describe (const EventVariant& event)
    {
        if (auto* message = std::get_if<MessageEvent> (&event))
        {
            if (message->type == MessageEvent::Number)
                return "n" + std::to_string (message->tag) + "=" + std::to_string (static_cast<int> (message->number));

            std::string text = "l" + std::to_string (message->tag) + "/" + std::to_string (message->objectId) + ":[";

            // Keeps four characters of each value, so 0.5, printed as "0.500000", becomes "0.50"
            // and 1 becomes "1.00". Values that differ only in later digits look the same.
            for (const auto v : *message->list)
                text += (text.back() == '[' ? "" : " ") + std::to_string (v).substr (0, 4);

            return text + "]";
        }

        return std::holds_alternative<TempoEvent> (event) ? "tempo" : "other";
    }

    std::vector<std::string> drainAll (OutgoingEvents& events)
    {
        std::vector<std::string> found;
        // Each event is turned into text inside the callback, so the comparisons do not depend on
        // an event staying readable after the drain.
        events.drain ([&] (const EventVariant& e) { found.push_back (describe (e)); });
        return found;
    }

    EventVariant number (MessageTag tag, double value)
    {
        return MessageEvent { tag, 0, 0.0, MessageEvent::Number, value, nullptr, nullptr };
    }

    // Small enough for each limit to be reached in a few calls: 16 events, two tag and object
    // pairs for lists of up to 4 values, and one merged tag with indices 0 to 7 and lists of up to
    // 2 values.
    OutgoingEvents::Limits smallLimits()
    {
        OutgoingEvents::Limits limits;
        limits.numEvents = 16;
        limits.numListKeys = 2;
        limits.maxListLength = 4;
        limits.numMergeKeys = 1;
        limits.numMergeIndices = 8;
        limits.maxMergedListLength = 2;
        return limits;
    }
}

//==============================================================================
TEST (LatestList, TheReaderGetsTheNewestListOnce)
{
    LatestList latest;
    latest.allocate (3);
    LatestList::View view;

    EXPECT_FALSE (latest.take (view));

    const double first[] = { 1.0, 2.0 };
    // The result of write tells whether it replaced a list that nobody had taken. It is false here
    // and for the second list, as the first was taken in between, and true for the third.
    EXPECT_FALSE (latest.write (first, 2, 5.0, 1));
    ASSERT_TRUE (latest.take (view));
    EXPECT_EQ (std::vector<double> (view.values, view.values + view.length), (std::vector<double> { 1.0, 2.0 }));
    EXPECT_EQ (view.time, 5.0);
    EXPECT_FALSE (latest.take (view));

    const double second[] = { 3.0 };
    const double third[] = { 4.0, 5.0, 6.0 };
    EXPECT_FALSE (latest.write (second, 1, 6.0, 2));
    EXPECT_TRUE (latest.write (third, 3, 7.0, 3));
    ASSERT_TRUE (latest.take (view));
    EXPECT_EQ (std::vector<double> (view.values, view.values + view.length), (std::vector<double> { 4.0, 5.0, 6.0 }));
    EXPECT_EQ (view.sequence, 3u);
}

TEST (LatestListThreads, TheReaderNeverSeesAHalfWrittenListAndEndsOnTheLast)
{
    constexpr uint64_t numWrites = 200000;
    constexpr size_t length = 16;

    LatestList latest;
    latest.allocate (length);
    std::atomic<bool> done { false };

    std::thread writer ([&]
    {
        std::vector<double> values (length);

        for (uint64_t n = 1; n <= numWrites; ++n)
        {
            // All 16 values equal the sequence number, so a list mixed from two writes would
            // contain a value that differs from its own sequence.
            std::fill (values.begin(), values.end(), static_cast<double> (n));
            latest.write (values.data(), length, 0.0, n);
        }

        // Set only after the last write, so a reader that sees it can fetch the final list with
        // one more take.
        done.store (true);
    });

    uint64_t last = 0;
    int torn = 0, backwards = 0;
    LatestList::View view;

    auto check = [&]
    {
        for (size_t i = 0; i < view.length; ++i)
            if (view.values[i] != static_cast<double> (view.sequence))
                ++torn;

        // Equality counts too: the same list handed over twice is as wrong as an older one.
        if (view.sequence <= last)
            ++backwards;

        last = view.sequence;
    };

    while (! done.load())
        if (latest.take (view))
            check();

    // The loop above may see the flag before it has taken the last list. Without this take, the
    // final sequence could fall short of numWrites.
    if (latest.take (view))
        check();

    writer.join();

    EXPECT_EQ (torn, 0);
    EXPECT_EQ (backwards, 0);
    EXPECT_EQ (last, numWrites);
}

//==============================================================================
TEST (OutgoingEvents, EventsAndListsLeaveInTheOrderWritten)
{
    OutgoingEvents events (smallLimits());

    events.push (number (1, 1));
    events.pushList (7, 1, 0.0, listOf ({ 0.5, 1 }), ListMessagePolicy::latestWins);
    events.push (TempoEvent { 0.0, 120.0 });
    events.pushList (7, 2, 0.0, listOf ({ 2 }), ListMessagePolicy::latestWins);
    events.push (number (1, 2));

    EXPECT_EQ (drainAll (events), (std::vector<std::string> { "n1=1", "l7/1:[0.50 1.00]", "tempo", "l7/2:[2.00]", "n1=2" }));
    EXPECT_TRUE (drainAll (events).empty());

    // Once handed over, a list of the same tag and object takes a new place.
    events.push (number (1, 3));
    events.pushList (7, 1, 0.0, listOf ({ 3 }), ListMessagePolicy::latestWins);

    EXPECT_EQ (drainAll (events), (std::vector<std::string> { "n1=3", "l7/1:[3.00]" }));
    // The first list of tag 7 and object 1 had already been drained when the second was pushed, so
    // nothing waiting was replaced.
    EXPECT_EQ (events.getCounts().replacedLists, 0u);
}

TEST (OutgoingEvents, ANewerListReplacesTheOneNotHandedOverInItsPlace)
{
    OutgoingEvents events (smallLimits());

    events.pushList (7, 1, 1.0, listOf ({ 1 }), ListMessagePolicy::latestWins);
    events.push (number (1, 1));
    events.pushList (7, 1, 2.0, listOf ({ 2, 2 }), ListMessagePolicy::latestWins);
    events.pushList (7, 1, 3.0, listOf ({ 3, 3, 3 }), ListMessagePolicy::latestWins);

    std::vector<MillisecondTime> times;
    events.drain ([&] (const EventVariant& e) { times.push_back (getEventTime (e)); });
    // The list keeps the place of its first push, ahead of the number with time 0.0, but carries
    // the content and time of its third. Two waiting versions were overwritten, hence the count of
    // 2.
    EXPECT_EQ (times, (std::vector<MillisecondTime> { 3.0, 0.0 }));
    EXPECT_EQ (events.getCounts().replacedLists, 2u);
}

TEST (OutgoingEvents, MergedListsKeepOnePerIndexInTheOrderOfTheirNewest)
{
    OutgoingEvents events (smallLimits());

    events.pushList (9, 0, 0.0, listOf ({ 3, 0.2 }), ListMessagePolicy::mergeIndices);
    events.push (number (1, 1));
    events.pushList (9, 0, 0.0, listOf ({ 5, 1.0 }), ListMessagePolicy::mergeIndices);
    events.pushList (9, 0, 0.0, listOf ({ 3, 0.7 }), ListMessagePolicy::mergeIndices);
    events.pushList (9, 0, 0.0, listOf ({ 0, 0.1 }), ListMessagePolicy::mergeIndices);

    // Indices arrive as 3, 5, 3, 0. The second 3 displaces the first and moves behind 5, leaving
    // 5, 3, 0, and all of them leave at the place of the first merged list, before the number.
    EXPECT_EQ (drainAll (events), (std::vector<std::string> { "l9/0:[5.00 1.00]", "l9/0:[3.00 0.70]", "l9/0:[0.00 0.10]", "n1=1" }));
    EXPECT_EQ (events.getCounts().mergedLists, 1u);

    events.pushList (9, 0, 0.0, listOf ({ 3, 0.9 }), ListMessagePolicy::mergeIndices);
    EXPECT_EQ (drainAll (events), (std::vector<std::string> { "l9/0:[3.00 0.90]" }));
}

TEST (OutgoingEvents, WhatDoesNotFitIsDroppedAndCounted)
{
    struct Case
    {
        const char* name;
        MessageTag tag;
        MessageTag objectId;
        std::vector<double> values;
        ListMessagePolicy policy;
    };

    const Case cases[] = {
        { "a list longer than the storage",     7, 1, { 1, 2, 3, 4, 5 }, ListMessagePolicy::latestWins },
        { "a third object beyond two keys",     7, 3, { 1 },             ListMessagePolicy::latestWins },
        { "a merged index past the last",       9, 0, { 8, 1 },          ListMessagePolicy::mergeIndices },
        { "a negative merged index",            9, 0, { -1, 1 },         ListMessagePolicy::mergeIndices },
        { "a merged index that is a fraction",  9, 0, { 2.5, 1 },        ListMessagePolicy::mergeIndices },
        { "an empty merged list",               9, 0, {},                ListMessagePolicy::mergeIndices },
        { "a merged list too long",             9, 0, { 1, 2, 3 },       ListMessagePolicy::mergeIndices },
        { "a second merged tag beyond one key", 10, 0, { 1, 1 },         ListMessagePolicy::mergeIndices },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Each case starts with both list keys taken by tag 7 and the only merge key taken by tag
        // 9. Keys stay taken after the drain, so a third object or a second merged tag has no room
        // although nothing is waiting.
        OutgoingEvents events (smallLimits());
        events.pushList (7, 1, 0.0, listOf ({ 1 }), ListMessagePolicy::latestWins);
        events.pushList (7, 2, 0.0, listOf ({ 1 }), ListMessagePolicy::latestWins);
        events.pushList (9, 0, 0.0, listOf ({ 1, 1 }), ListMessagePolicy::mergeIndices);
        drainAll (events);

        list values;

        for (const auto v : c.values)
            values.push (v);

        events.pushList (c.tag, c.objectId, 0.0, values, c.policy);

        EXPECT_TRUE (drainAll (events).empty());
        // Exactly one loss is expected, so the three preparing pushes must have fitted and the
        // refused list must be counted once.
        EXPECT_EQ (events.getCounts().droppedEvents, 1u);
    }
}

TEST (OutgoingEvents, AListThatFindsTheQueueFullGetsItsPlaceOnceThereIsRoom)
{
    OutgoingEvents events (smallLimits());
    int accepted = 0;

    // The loop ends on the first refusal, and that push is the single counted loss. The tryPush
    // that follows is refused as well but leaves the counter alone.
    while (events.push (number (1, accepted)))
        ++accepted;

    ASSERT_GE (accepted, 16);
    EXPECT_EQ (events.getCounts().droppedEvents, 1u);
    EXPECT_FALSE (events.tryPush (number (1, -1)));
    EXPECT_EQ (events.getCounts().droppedEvents, 1u);

    events.pushList (7, 1, 0.0, listOf ({ 1 }), ListMessagePolicy::latestWins);
    events.pushList (9, 0, 0.0, listOf ({ 2, 1 }), ListMessagePolicy::mergeIndices);
    // Replaces the list with value 1, which is stored but still has no place in the full queue.
    // That makes one replaced list, and only the 4 comes out.
    events.pushList (7, 1, 0.0, listOf ({ 4 }), ListMessagePolicy::latestWins);

    auto drained = drainAll (events);
    EXPECT_EQ (drained.size(), static_cast<size_t> (accepted));

    // Draining makes room, but the lists appear only once the writer settles the places it owes.
    // Tag 7 became owed before tag 9 and so comes out first.
    events.settleOwedPlaces();
    EXPECT_EQ (drainAll (events), (std::vector<std::string> { "l7/1:[4.00]", "l9/0:[2.00 1.00]" }));
    EXPECT_EQ (events.getCounts().droppedEvents, 1u);
    EXPECT_EQ (events.getCounts().replacedLists, 1u);
}

TEST (OutgoingEvents, TheWriterNeverAllocates)
{
    OutgoingEvents events (OutgoingEvents::Limits {});
    // Both lists are built before counting starts, because building them may itself allocate.
    const auto scope = listOf ({ 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    const auto hit = listOf ({ 4, 0.5 });
    uint64_t allocations = 0;

    for (int round = 0; round < 50; ++round)
    {
        {
            // Counts the writer's calls alone. The drain lies outside this scope, since collecting
            // texts allocates.
            AllocationCounter::Scope counter;

            for (int i = 0; i < 300; ++i)
            {
                events.push (number (1, i));
                events.pushList (7, static_cast<MessageTag> (i % 10), 0.0, scope, ListMessagePolicy::latestWins);
                events.pushList (9, 0, 0.0, hit, ListMessagePolicy::mergeIndices);
            }

            events.settleOwedPlaces();
            allocations += counter.getCount();
        }

        // The reader falls so far behind that the queue fills.
        if (round % 20 == 19)
            drainAll (events);
    }

    EXPECT_EQ (allocations, 0u);
    // Shows that the queue did fill up, so the zero above also covers the pushes that were
    // refused.
    EXPECT_GT (events.getCounts().droppedEvents, 0u);
}
