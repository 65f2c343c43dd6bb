/*
 * Tests the EventList, which keeps events ordered by time and, for equal times, by insertion. The
 * randomised tests apply the same operations to the list and to a plain vector kept in order by a
 * stable sort, then compare both entry by entry. A serial number packed into each clock event
 * identifies it, in the clock index or, where that index is part of the search, in the value. The
 * remaining tests cover refused times, changes made in place, and reuse and growth of the list's
 * storage.
 */
#include "TesseraEventList.h"
#include "TesseraPatcherInterface.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

using namespace Tessera;

namespace
{
    /** An event that carries the order in which it was made, so a test can tell equal times apart. */
    EventVariant numbered (MillisecondTime time, int serial)
    {
        return ClockEvent { serial, time, 0.0, false, nullptr };
    }

    int serialOf (const EventVariant& event)
    {
        // Reads back what numbered stored in the clock index. std::get throws if the event is of
        // another kind, so this works for lists filled with clock events alone.
        return static_cast<int> (std::get<ClockEvent> (event).clockIndex);
    }

    struct Entry
    {
        MillisecondTime time;
        int serial;
    };

    std::vector<Entry> contentsOf (const EventList& list)
    {
        std::vector<Entry> found;

        for (const auto& event : list)
            found.push_back ({ getEventTime (event), serialOf (event) });

        return found;
    }

    /** What the list must hold: every entry in time order, equal times in the order made. */
    void expectSameOrder (const std::vector<Entry>& actual, std::vector<Entry> model)
    {
        // Comparing times alone is deliberate: the model lists entries in the order made, and a
        // stable sort keeps that order among equals. The model is a copy, so the caller's vector
        // is untouched.
        std::stable_sort (model.begin(), model.end(), [] (const Entry& a, const Entry& b) { return a.time < b.time; });
        // Must come before the loop, which indexes both vectors by the model's size. A failed
        // assertion leaves this helper but not the calling test, so a caller that has to stop
        // checks for it.
        ASSERT_EQ (actual.size(), model.size());

        for (size_t i = 0; i < model.size(); ++i)
        {
            ASSERT_EQ (actual[i].time, model[i].time) << "entry " << i;
            ASSERT_EQ (actual[i].serial, model[i].serial) << "entry " << i;
        }
    }
}

//==============================================================================
TEST (EventList, TakesEventsInTimeOrderAndEqualTimesInTheOrderInserted)
{
    // Few distinct times, so that most events share their time with many others.
    std::mt19937 random (7);
    std::uniform_int_distribution<int> coarseTime (0, 40);

    EventList list;
    std::vector<Entry> model;

    for (int serial = 0; serial < 3000; ++serial)
    {
        // Yields 41 times from -2.0 to 8.0, so 3000 events share each with about 72 others.
        // Multiples of 0.25 are exact in binary, which makes equal draws truly equal times.
        const auto time = coarseTime (random) * 0.25 - 2.0;
        ASSERT_TRUE (list.insert (numbered (time, serial)));
        model.push_back ({ time, serial });
    }

    expectSameOrder (contentsOf (list), model);

    std::vector<Entry> taken;

    while (! list.empty())
    {
        // Read before takeFirst removes the event it belongs to; the two must agree on which event
        // is first.
        const auto firstTime = list.getFirstTime();
        const auto event = list.takeFirst();
        EXPECT_EQ (getEventTime (event), firstTime);
        taken.push_back ({ firstTime, serialOf (event) });
    }

    expectSameOrder (taken, model);
    EXPECT_EQ (list.size(), 0u);
}

TEST (EventList, RefusesTimesThatAreNotFinite)
{
    EventList list;

    for (const auto time : { std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity() })
        EXPECT_FALSE (list.insert (numbered (time, 1)));

    EXPECT_TRUE (list.empty());
    // Very large negative times are still finite and must be accepted, so the refusal cannot rest
    // on a range limit. The size of 1 confirms that the refused events left nothing behind.
    EXPECT_TRUE (list.insert (numbered (-1.0e300, 2)));
    EXPECT_EQ (list.size(), 1u);
}

TEST (EventList, StaysOrderedThroughAnyMixOfInsertionsTakesAndRemovals)
{
    // A model of what the list must hold is kept beside it; after every operation the two must
    // agree entry for entry, which they cannot if a removal leaves a link of an upper level
    // behind.
    std::mt19937 random (11);
    std::uniform_int_distribution<int> operation (0, 999);
    std::uniform_int_distribution<int> time (0, 200);

    EventList list;
    std::vector<Entry> model;
    int serial = 0;

    auto stableSortedModel = [&model]
    {
        // Keeps the model in list order after each insertion. The new entry was appended, so the
        // stable sort places it behind those with the same time.
        std::stable_sort (model.begin(), model.end(), [] (const Entry& a, const Entry& b) { return a.time < b.time; });
    };

    for (int step = 0; step < 6000; ++step)
    {
        const auto choice = operation (random);

        // Out of 1000 draws 700 insert, 200 take the first event, 98 remove a group and 2 clear
        // the list. An empty model leads to an insertion too, so takeFirst is not called on an
        // empty list.
        if (choice < 700 || model.empty())
        {
            const auto t = time (random) * 0.5;
            list.insert (numbered (t, serial));
            model.push_back ({ t, serial++ });
            stableSortedModel();
        }
        else if (choice < 900)
        {
            ASSERT_EQ (serialOf (list.takeFirst()), model.front().serial);
            model.erase (model.begin());
        }
        else if (choice < 998)
        {
            // Remove the events whose serials leave one remainder, handing them out.
            const auto remainder = step % 23;
            // One rule serves both list and model. At step 50 the remainder is 4, so serials 4,
            // 27, 50 and so on go, scattered over the whole list.
            auto shouldGo = [remainder] (int s) { return s % 23 == remainder; };

            std::vector<int> extracted;
            list.extractIf ([&] (const EventVariant& e) { return shouldGo (serialOf (e)); },
                            [&] (EventVariant&& e) { extracted.push_back (serialOf (e)); });

            std::vector<int> expected;

            for (const auto& entry : model)
                if (shouldGo (entry.serial))
                    expected.push_back (entry.serial);

            // The model is sorted at this point, so equality also demands that extractIf hands the
            // events out in list order.
            ASSERT_EQ (extracted, expected);
            model.erase (std::remove_if (model.begin(), model.end(), [&] (const Entry& e) { return shouldGo (e.serial); }), model.end());
        }
        else
        {
            // Empties the list through the removal path, about 12 times in 6000 steps; the
            // insertions that follow must work on a list that has held events before.
            list.removeIf ([] (const EventVariant&) { return true; });
            model.clear();
        }

        ASSERT_EQ (list.size(), model.size()) << "step " << step;
        expectSameOrder (contentsOf (list), model);

        // An assertion that failed in expectSameOrder has returned from that helper alone. Without
        // this check the loop would go on and report the same damage at every later step.
        if (testing::Test::HasFatalFailure())
            return;
    }
}

namespace
{
    /** A clock's owner that is never called: the list only compares targets. */
    struct SilentTarget final : EventTarget
    {
        void processMidiEvent (MillisecondTime, int, const uint8_t*, size_t) override {}
        void processClockEvent (MillisecondTime, ClockId, bool, ParameterValue) override {}
    };

    // Target and clock index together form the key that extractClocks searches by, and many events
    // share one. The serial is therefore kept apart, to tell such events from each other.
    struct ClockEntry
    {
        MillisecondTime time;
        int serial;
        const EventTarget* target;
        ClockId clockIndex;
    };

    /** A clock event that carries its serial as its value. */
    EventVariant clockOf (const ClockEntry& entry)
    {
        // The cast is needed because the event holds a non-const pointer. The target is only
        // compared here, so nothing is changed through it.
        return ClockEvent { entry.clockIndex, entry.time, static_cast<double> (entry.serial), true, const_cast<EventTarget*> (entry.target) };
    }

    void expectSameClocks (const EventList& list, std::vector<ClockEntry> model)
    {
        std::stable_sort (model.begin(), model.end(), [] (const ClockEntry& a, const ClockEntry& b) { return a.time < b.time; });
        ASSERT_EQ (list.size(), model.size());
        size_t i = 0;

        for (const auto& event : list)
        {
            const auto& clock = std::get<ClockEvent> (event);
            ASSERT_EQ (clock.time, model[i].time) << "entry " << i;
            ASSERT_EQ (clock.value, static_cast<double> (model[i].serial)) << "entry " << i;
            ASSERT_EQ (clock.target, model[i].target) << "entry " << i;
            ASSERT_EQ (clock.clockIndex, model[i].clockIndex) << "entry " << i;
            ++i;
        }
    }
}

TEST (EventList, StopsAClockExactlyAsAWalkOverEveryPendingEventWould)
{
    // Twelve clocks over few distinct times, so that chains hold many events, keys often have
    // one event pending or none, and the events taken out share their time with others on
    // upper levels. Every stop must take exactly the model's events, in list order.
    std::mt19937 random (5);
    std::uniform_int_distribution<int> operation (0, 999);
    std::uniform_int_distribution<int> coarseTime (0, 30);
    std::uniform_int_distribution<int> pick (0, 1 << 20);

    SilentTarget targets[3];
    EventList list;
    std::vector<ClockEntry> model;
    int serial = 0;

    auto sortModel = [&model]
    {
        std::stable_sort (model.begin(), model.end(), [] (const ClockEntry& a, const ClockEntry& b) { return a.time < b.time; });
    };

    for (int step = 0; step < 8000; ++step)
    {
        const auto choice = operation (random);

        if (choice < 550 || model.empty())
        {
            // Three targets times four indices make the twelve clocks. Braces evaluate their
            // initialisers from left to right, so the random draws happen in a fixed order.
            const ClockEntry entry { coarseTime (random) * 0.5, serial++, &targets[pick (random) % 3], pick (random) % 4 };
            ASSERT_TRUE (list.insert (clockOf (entry)));
            model.push_back (entry);
            sortModel();
        }
        else if (choice < 700)
        {
            ASSERT_EQ (std::get<ClockEvent> (list.takeFirst()).value, static_cast<double> (model.front().serial));
            model.erase (model.begin());
        }
        else if (choice < 995)
        {
            // A clock's events, all or only those with one value, often with none pending.
            const auto& like = model[static_cast<size_t> (pick (random)) % model.size()];
            // The draw also selects the kind of stop. With 701 every event of the clock of like
            // goes, at least one; with 770 target and index are drawn anew and a value is required
            // as well, which often matches nothing. Index 4 belongs to no inserted event.
            const auto* target = choice % 5 == 0 ? &targets[pick (random) % 3] : like.target;
            const auto clockIndex = choice % 7 == 0 ? static_cast<ClockId> (pick (random) % 5) : like.clockIndex;
            const auto value = static_cast<double> (like.serial);
            const auto* withValue = choice % 2 == 0 ? &value : nullptr;

            auto shouldGo = [&] (const ClockEntry& e)
            {
                // A null withValue stands for any value. Otherwise the serial must match too,
                // which leaves one event at most because serials are unique.
                return e.target == target && e.clockIndex == clockIndex && (withValue == nullptr || e.serial == like.serial);
            };

            std::vector<int> expected;

            for (const auto& entry : model)
                if (shouldGo (entry))
                    expected.push_back (entry.serial);

            std::vector<int> extracted;
            list.extractClocks (target, clockIndex, withValue,
                                [&] (EventVariant&& e) { extracted.push_back (static_cast<int> (std::get<ClockEvent> (e).value)); });

            ASSERT_EQ (extracted, expected) << "step " << step;
            model.erase (std::remove_if (model.begin(), model.end(), shouldGo), model.end());
        }
        else
        {
            // Some clocks change hands, and are then stopped under their new owner.
            list.forEach ([&] (EventVariant& e)
            {
                auto& clock = std::get<ClockEvent> (e);

                if (clock.target == &targets[0])
                    clock.target = &targets[1];
            });

            for (auto& entry : model)
                if (entry.target == &targets[0])
                    entry.target = &targets[1];
        }

        expectSameClocks (list, model);

        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST (EventList, ForEachReachesEveryEventOnceInOrder)
{
    EventList list;

    // 37 and 100 share no factor, so the times are the numbers 0 to 99 once each in scrambled
    // order: 0, 37, 74, 11 and so on.
    for (int serial = 0; serial < 100; ++serial)
        list.insert (numbered ((serial * 37) % 100, serial));

    std::vector<MillisecondTime> times;
    list.forEach ([&] (EventVariant& e)
    {
        times.push_back (getEventTime (e));
        // Written through the reference that forEach passes; the walk below proves that the stored
        // events were changed and not copies of them.
        std::get<ClockEvent> (e).value = 1.0;
    });

    EXPECT_EQ (times.size(), 100u);
    EXPECT_TRUE (std::is_sorted (times.begin(), times.end()));

    for (const auto& e : list)
        EXPECT_EQ (std::get<ClockEvent> (e).value, 1.0);
}

TEST (EventList, NeedsNoAllocationWithinItsRoomAndGrowsBeyondIt)
{
    EventList list;
    list.reserve (2000);
    ASSERT_GE (list.capacity(), 2000u);

    {
        AllocationCounter::Scope scope;

        for (int round = 0; round < 3; ++round)
        {
            for (int serial = 0; serial < 2000; ++serial)
                list.insert (numbered (2000 - serial, serial));

            while (! list.empty())
                list.takeFirst();
        }

        EXPECT_EQ (scope.getCount(), 0u);
    }

    EXPECT_EQ (list.getNumGrowths(), 0u);

    std::vector<Entry> model;

    // 5000 events exceed the reserved room, so the list must grow while it is in use. With 13
    // distinct times, long runs of equal ones have to keep their order across that growth.
    for (int serial = 0; serial < 5000; ++serial)
    {
        list.insert (numbered (serial % 13, serial));
        // The cast is required, since braces do not allow the implicit narrowing from int to
        // double.
        model.push_back ({ static_cast<double> (serial % 13), serial });
    }

    EXPECT_GT (list.getNumGrowths(), 0u);
    expectSameOrder (contentsOf (list), model);
}
