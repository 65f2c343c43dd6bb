#include "TesseraEventList.h"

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
        std::stable_sort (model.begin(), model.end(), [] (const Entry& a, const Entry& b) { return a.time < b.time; });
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
        const auto time = coarseTime (random) * 0.25 - 2.0;
        ASSERT_TRUE (list.insert (numbered (time, serial)));
        model.push_back ({ time, serial });
    }

    expectSameOrder (contentsOf (list), model);

    std::vector<Entry> taken;

    while (! list.empty())
    {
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
        std::stable_sort (model.begin(), model.end(), [] (const Entry& a, const Entry& b) { return a.time < b.time; });
    };

    for (int step = 0; step < 6000; ++step)
    {
        const auto choice = operation (random);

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
            auto shouldGo = [remainder] (int s) { return s % 23 == remainder; };

            std::vector<int> extracted;
            list.extractIf ([&] (const EventVariant& e) { return shouldGo (serialOf (e)); },
                            [&] (EventVariant&& e) { extracted.push_back (serialOf (e)); });

            std::vector<int> expected;

            for (const auto& entry : model)
                if (shouldGo (entry.serial))
                    expected.push_back (entry.serial);

            ASSERT_EQ (extracted, expected);
            model.erase (std::remove_if (model.begin(), model.end(), [&] (const Entry& e) { return shouldGo (e.serial); }), model.end());
        }
        else
        {
            list.removeIf ([] (const EventVariant&) { return true; });
            model.clear();
        }

        ASSERT_EQ (list.size(), model.size()) << "step " << step;
        expectSameOrder (contentsOf (list), model);

        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST (EventList, ForEachReachesEveryEventOnceInOrder)
{
    EventList list;

    for (int serial = 0; serial < 100; ++serial)
        list.insert (numbered ((serial * 37) % 100, serial));

    std::vector<MillisecondTime> times;
    list.forEach ([&] (EventVariant& e)
    {
        times.push_back (getEventTime (e));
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

    for (int serial = 0; serial < 5000; ++serial)
    {
        list.insert (numbered (serial % 13, serial));
        model.push_back ({ static_cast<double> (serial % 13), serial });
    }

    EXPECT_GT (list.getNumGrowths(), 0u);
    expectSameOrder (contentsOf (list), model);
}
