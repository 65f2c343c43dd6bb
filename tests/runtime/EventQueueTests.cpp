/*
 * Checks how queues of EventVariant behave when they grow, fill up, are destroyed with events
 * inside or are shared by two producers. Events carry their sequence number in the time field, so
 * getEventTime is enough to check order. The growing and fixed queues are driven from one thread,
 * while the last test reads on its own thread as two others write.
 */
#include "TesseraEventQueue.h"
#include "TesseraEvents.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Tessera;

namespace
{
    // The producer becomes the tag and the sequence the time; the number itself stays 0.0 because
    // no test reads it.
    EventVariant numbered (int producer, int sequence)
    {
        return MessageEvent { static_cast<MessageTag> (producer), 0, static_cast<double> (sequence), MessageEvent::Number, 0.0, nullptr, nullptr };
    }
}

TEST (EventQueue, SingleProducerKeepsOrderAcrossGrowth)
{
    SingleProducerQueue<EventVariant> queue;

    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE (queue.enqueue (numbered (0, i)));

    EventVariant event;

    for (int i = 0; i < 300; ++i)
    {
        ASSERT_TRUE (queue.tryDequeue (event));
        EXPECT_EQ (getEventTime (event), i);
    }

    const EventVariant untouched = TempoEvent { 7.0, 99.0 };
    // The output is preset to another event type with time 7.0, so a failed dequeue that wrote to
    // it would show in the index or the time.
    event = untouched;
    EXPECT_FALSE (queue.tryDequeue (event));
    EXPECT_EQ (event.index(), untouched.index());
    EXPECT_EQ (getEventTime (event), 7.0);
}

TEST (EventQueue, FixedQueueRefusesWhenFullAndCountsTheLoss)
{
    SingleProducerQueue<EventVariant> queue (4, QueueGrowth::fixed);
    int accepted = 0;

    for (int i = 0; i < 10; ++i)
        accepted += queue.enqueue (numbered (0, i)) ? 1 : 0;

    // A request for 4 may be rounded up, so the test asks only for at least 4 accepted and at
    // least one of the 10 refused.
    EXPECT_GE (accepted, 4);
    EXPECT_LT (accepted, 10);
    EXPECT_EQ (queue.getNumDropped(), static_cast<uint64_t> (10 - accepted));

    EventVariant event;

    for (int i = 0; i < accepted; ++i)
    {
        ASSERT_TRUE (queue.tryDequeue (event));
        EXPECT_EQ (getEventTime (event), i);
    }

    EXPECT_FALSE (queue.tryDequeue (event));
}

TEST (EventQueue, QueuedListsAreReleasedWithTheQueue)
{
    auto payload = std::make_shared<list>();
    payload->push (1.0);

    {
        MultiProducerQueue<EventVariant> queue (0);
        queue.enqueue (MessageEvent { 1, 0, 0.0, MessageEvent::List, 0.0, payload, nullptr });
        // One reference is held here and one by the queued event. Nothing dequeues it, so the
        // count returns to 1 only if the queue destroys its remaining events.
        EXPECT_EQ (payload.use_count(), 2);
    }

    EXPECT_EQ (payload.use_count(), 1);
}

TEST (EventQueueThreads, TwoProducersEachKeepTheirOrder)
{
    MultiProducerQueue<EventVariant> queue (0);
    constexpr int perProducer = 300;

    auto produce = [&queue] (int producer)
    {
        for (int i = 0; i < perProducer; ++i)
            queue.enqueue (numbered (producer, i));
    };

    std::thread first (produce, 1);
    std::thread second (produce, 2);

    int next[3] = { 0, 0, 0 };
    int received = 0;
    EventVariant event;

    while (received < 2 * perProducer)
    {
        if (! queue.tryDequeue (event))
        {
            std::this_thread::yield();
            continue;
        }

        const auto& message = std::get<MessageEvent> (event);
        ASSERT_TRUE (message.tag == 1 || message.tag == 2);
        // Indexed by tag, so slot 0 stays unused. Each producer must deliver 0, 1, 2 and so on
        // without a gap, however the two interleave.
        EXPECT_EQ (getEventTime (event), next[message.tag]++);
        ++received;
    }

    first.join();
    second.join();
    EXPECT_EQ (next[1], perProducer);
    EXPECT_EQ (next[2], perProducer);
}
