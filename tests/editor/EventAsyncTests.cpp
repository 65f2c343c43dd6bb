/*
 * Checks that posts to an EventAsync, from whatever thread they come, end as runs of its action on
 * the message thread, with posts close together sharing a run. The test body itself occupies the
 * message thread, so each test posts first and then runs the message loop for a while to let the
 * action happen. Waiting three periods after a run gives an unwanted second one time to show.
 */
#include "MessageLoop.h"

#include "EventAsync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

TEST (EventAsync, APostFromAnotherThreadRunsTheActionOnTheMessageThread)
{
    int runs = 0;
    bool ranOnMessageThread = false;

    EventAsync event ([&]
    {
        ++runs;
        ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    });

    // The join makes sure the post is over, yet nothing has run, since the message loop has not
    // been given a turn.
    std::thread ([&] { event.post(); }).join();
    EXPECT_EQ (runs, 0);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return runs == 1; }));
    EXPECT_TRUE (ranOnMessageThread);

    runMessageLoopFor (3 * EventAsync::periodMs);
    EXPECT_EQ (runs, 1);
}

TEST (EventAsync, PostsWithinOnePeriodCostOneRun)
{
    int runs = 0;
    EventAsync event ([&] { ++runs; });

    for (int i = 0; i < 50; ++i)
        event.post();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return runs == 1; }));
    runMessageLoopFor (3 * EventAsync::periodMs);
    EXPECT_EQ (runs, 1);
}

TEST (EventAsync, AHundredPostsASecondFromAnotherThreadRunAtMostOncePerPeriod)
{
    std::atomic<int> runs { 0 };
    EventAsync event ([&] { ++runs; });

    std::atomic<bool> done { false };
    const auto start = juce::Time::getMillisecondCounterHiRes();

    std::thread poster ([&]
    {
        // A hundred posts 10 ms apart take at least a second, so they spread over real time
        // instead of merging into one burst.
        for (int i = 0; i < 100; ++i)
        {
            event.post();
            juce::Thread::sleep (10);
        }

        done = true;
    });

    runMessageLoopUntil ([&] { return done.load(); });
    poster.join();
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - start;

    // One run per period at most; the framework's timer keeps its period to a millisecond or so.
    EXPECT_GE (runs.load(), 1);
    EXPECT_LE (runs.load(), (int) (elapsedMs / EventAsync::periodMs) + 2) << "in " << elapsedMs << " ms";
}

TEST (EventAsync, ARequestStillWaitingWhenTheInstanceGoesIsDropped)
{
    // The action shares ownership of the counter, so the count can still be read after the event
    // is gone.
    auto runs = std::make_shared<int> (0);
    auto event = std::make_unique<EventAsync> ([runs] { ++*runs; });

    event->post();
    event.reset();
    runMessageLoopFor (3 * EventAsync::periodMs);

    EXPECT_EQ (*runs, 0);
}

TEST (EventAsync, AnActionMayDeleteItsOwnInstanceAndEveryOther)
{
    std::unique_ptr<EventAsync> first, second;
    int secondRuns = 0;

    first = std::make_unique<EventAsync> ([&]
    {
        first.reset();
        second.reset();
    });
    second = std::make_unique<EventAsync> ([&] { ++secondRuns; });

    second->post();
    first->post();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return first == nullptr; }));

    // With the last instance gone, new ones still get their runs.
    int laterRuns = 0;
    EventAsync later ([&] { ++laterRuns; });
    later.post();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return laterRuns == 1; }));
    // The second event was posted first, so it may have run once before it was deleted, or not at
    // all.
    EXPECT_LE (secondRuns, 1);
}
