/*
 * Exercises parameter interfaces end to end: a change set through an asynchronous interface is
 * queued, applied by a later block, reported by the patcher, swept out about every 15 ms and
 * handed to a handler by drainEvents. TestPatcher records what reaches its setter,
 * RecordingHandler records what comes back, and OrderEngine combines several interfaces with
 * helper threads. An interface also keeps its own reading of a value, its shadow, which can run
 * ahead of the patcher until a report settles it. Tests therefore run blocks before checking the
 * patcher, and drain before checking what such a handler heard.
 */
#include "AllocationCounter.h"
#include "TesseraEngine.h"
#include "TesseraParameterInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace Tessera;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr size_t blockSize = 32;

    // At 48 kHz one 32-sample block lasts 2/3 ms, so a 15 ms sweep falls on every 23rd block.
    constexpr int blocksPerPush = 23;

    /** Drains the interface as a message thread would, on a thread of its own, until the blocks
        are done, and then once more.
    */
    std::thread drainOnAThreadOfItsOwn (ParameterEventInterface& shared, const std::atomic<bool>& blocksDone)
    {
        // The thread holds references to the interface and the flag, so the caller has to set the
        // flag and join before either goes out of scope.
        return std::thread ([&shared, &blocksDone]
        {
            while (! blocksDone.load())
            {
                shared.drainEvents();
                std::this_thread::yield();
            }

            // Events may have been queued between the last drain in the loop and the moment the
            // flag was seen; this call picks them up.
            shared.drainEvents();
        });
    }

    // With steps at 0 the value is continuous. Any positive number makes TestPatcher round to a
    // whole number; the count itself is not used.
    struct ParameterSpec
    {
        std::string id;
        double minimum = 0.0;
        double maximum = 1.0;
        int32_t steps = 0;
    };

    enum StandardParameter : ParameterIndex
    {
        level = 0,    // 0..1
        drive = 1,    // 0..10
        mode = 2      // 0..4 in five steps: the patcher rounds what the interfaces only clamp
    };

    // The order has to match StandardParameter, whose values are used as indices into this list.
    std::vector<ParameterSpec> standardParameters()
    {
        return { { "level", 0.0, 1.0, 0 }, { "drive", 0.0, 10.0, 0 }, { "mode", 0.0, 4.0, 5 } };
    }

    //==============================================================================
    /** Behaves towards the engine like a generated patch: its setter clamps, rounds stepped
        values, stores and reports the stored value. A number message makes the patcher change
        the parameter named by the message's tag itself. */
    class TestPatcher : public PatcherInterfaceImpl
    {
    public:
        // The sizes of values and arrivals are taken from specs after the move into it. That works
        // because specs is declared before them and members are initialised in declaration order.
        explicit TestPatcher (std::vector<ParameterSpec> specsToUse)
            : specs (std::move (specsToUse)),
              values (specs.size(), 0.0),
              arrivals (specs.size())
        {
        }

        ParameterIndex getNumParameters() const override  { return static_cast<ParameterIndex> (specs.size()); }
        const char* getParameterName (ParameterIndex index) const override  { return isKnown (index) ? spec (index).id.c_str() : ""; }
        const char* getParameterId (ParameterIndex index) const override    { return getParameterName (index); }
        ParameterValue getParameterValue (ParameterIndex index) override    { return isKnown (index) ? values[static_cast<size_t> (index)] : 0.0; }

        void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime) override
        {
            // Unknown indices have to be turned away before the vectors below are indexed.
            if (! isKnown (index))
                return;

            // Clamping comes first and rounding second: drive 20.0 is stored as 10.0, mode 2.4 as
            // 2.0 and mode 3.6 as 4.0. Interfaces do only the first part, which is why their
            // reading can differ from the patcher's.
            auto stored = constrainParameterValue (index, value);

            if (spec (index).steps > 0)
                stored = std::round (stored);

            auto& arrival = arrivals[static_cast<size_t> (index)];

            // Meaningful only in tests that send rising values: a value equal to or below the
            // previous one then arrived late. The first arrival has nothing to be compared with.
            if (arrival.count > 0 && stored <= arrival.last)
                ++arrival.outOfOrder;

            ++arrival.count;
            arrival.last = stored;

            // Has to be worked out before the store on the next line, after which the two would be
            // equal in every case.
            const auto unchanged = values[static_cast<size_t> (index)] == stored;
            values[static_cast<size_t> (index)] = stored;

            // The stored value is reported, not the one asked for, so an interface that set mode
            // to 2.4 learns that 2.0 was kept.
            if (reportsUnchangedValues || ! unchanged)
                getEngine()->notifyParameterValueChanged (index, stored, false);
        }

        ParameterValue constrainParameterValue (ParameterIndex index, ParameterValue value) const override
        {
            return isKnown (index) ? std::clamp (value, spec (index).minimum, spec (index).maximum) : value;
        }

        ParameterValue convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const override
        {
            // The value is clamped first, so the result lies between 0 and 1: drive 5.0 gives 0.5
            // and drive 20.0 gives 1.0. The maximum must lie above the minimum, or this divides by
            // zero.
            return isKnown (index) ? (constrainParameterValue (index, value) - spec (index).minimum) / (spec (index).maximum - spec (index).minimum) : 0.0;
        }

        ParameterValue convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalized) const override
        {
            return isKnown (index) ? spec (index).minimum + std::clamp (normalized, 0.0, 1.0) * (spec (index).maximum - spec (index).minimum) : 0.0;
        }

        // Uses the engine, so it can run only once the patcher has been handed to one.
        // initialChanges must be filled before setPatcher is called.
        void initialize() override
        {
            for (auto& change : initialChanges)
                getEngine()->scheduleParameterChange (change.first, change.second, 0.0);
        }

        // Scheduled changes go through the same setter as direct ones, so both are clamped,
        // rounded, counted and reported alike.
        void processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time) override
        {
            setParameterValue (index, value, time);
        }

        // Treats the tag as a parameter index. TestEngine::patchSets relies on this to make a
        // change that comes from no interface.
        void processNumberMessage (MessageTag tag, MessageTag, MillisecondTime time, ParameterValue number) override
        {
            setParameterValue (static_cast<ParameterIndex> (tag), number, time);
        }

        void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool) override
        {
            preparedSampleRate = newSampleRate;
            preparedBlockSize = newMaxBlockSize;
        }

        double getSampleRate() const override    { return preparedSampleRate; }
        size_t getMaxBlockSize() const override  { return preparedBlockSize; }

        /** What reached the setter of one parameter; written on the audio thread, read once it stopped. */
        struct Arrivals
        {
            uint64_t count = 0;
            uint64_t outOfOrder = 0;
            double last = 0.0;
        };

        std::vector<ParameterSpec> specs;
        std::vector<double> values;
        std::vector<Arrivals> arrivals;
        std::vector<std::pair<ParameterIndex, double>> initialChanges;

        // Generated patches report every value they store; a patcher may also keep quiet about
        // a value it already held.
        bool reportsUnchangedValues = true;

    private:
        // Both bounds are checked in the type of the index itself, before any conversion to
        // size_t, so negative and very large indices are recognised as unknown.
        bool isKnown (ParameterIndex index) const noexcept       { return index >= 0 && index < getNumParameters(); }
        const ParameterSpec& spec (ParameterIndex index) const   { return specs[static_cast<size_t> (index)]; }

        double preparedSampleRate = 0.0;
        size_t preparedBlockSize = 0;
    };

    //==============================================================================
    /** Keeps every parameter change it is handed and counts its wake-ups. */
    class RecordingHandler : public EventHandler
    {
    public:
        // The wake-up counter is atomic because wake-ups may come from the thread running blocks
        // while another one drains. The recorded changes are a plain vector, so a test with
        // threads may read them only after joining the thread that drains.
        void eventsAvailable() override                                { wakeUps.fetch_add (1); }
        void handleParameterEvent (const ParameterEvent& event) override  { changes.push_back (event); }
        void handlePatcherInitEvent (const PatcherInitEvent&) override  { ++patcherInitEvents; }

        // Returns the values in the order they were handed over, which lets tests check order as
        // well as content. A parameter that was not heard gives an empty vector.
        std::vector<double> valuesOf (ParameterIndex index) const
        {
            std::vector<double> result;

            for (auto& change : changes)
                if (change.index == index)
                    result.push_back (change.value);

            return result;
        }

        std::atomic<int> wakeUps { 0 };
        std::vector<ParameterEvent> changes;
        int patcherInitEvents = 0;
    };

    //==============================================================================
    /** An engine running a TestPatcher at 48 kHz in 32-sample blocks. */
    struct TestEngine
    {
        // The engine owns the patcher and this struct keeps a bare pointer for inspection. A test
        // that gives the engine another patcher has to replace that pointer before using it again.
        explicit TestEngine (std::vector<ParameterSpec> specs = standardParameters())
            : engine (std::make_unique<Engine>())
        {
            auto made = std::make_unique<TestPatcher> (std::move (specs));
            patcher = made.get();
            engine->setPatcher (std::move (made));
            engine->prepareToProcess (sampleRate, blockSize, false);
        }

        void runBlocks (int count)
        {
            // Blocks carry no audio channels at all; only events and parameter changes matter
            // here. Each one moves time on by 32 samples.
            for (int i = 0; i < count; ++i)
                engine->process (nullptr, 0, nullptr, 0, blockSize, nullptr, nullptr);
        }

        /** The patcher changes a parameter itself, in the next block. */
        void patchSets (ParameterIndex index, double value)
        {
            // Time 0.0 asks for the change as soon as possible. It arrives as a number message, so
            // to the interfaces it looks like a change the patcher made by itself.
            engine->scheduleEvent (MessageEvent { static_cast<MessageTag> (index), 0, 0.0, MessageEvent::Number, value, nullptr, nullptr });
        }

        std::unique_ptr<ParameterEventInterface> create (ParameterEventInterface::Type type, EventHandler* handler)
        {
            return engine->createParameterInterface (type, handler);
        }

        // Counts the interfaces the engine currently works with. Asynchronous ones enter and leave
        // this list at a block start, so the number can lag behind creation and destruction.
        size_t numRegistered()  { return engine->getRegisteredInterfaces().size(); }

        std::unique_ptr<Engine> engine;
        TestPatcher* patcher = nullptr;
    };
}

//==============================================================================
TEST (ParameterInterfaceThreads, FourProducersEachHaveTheirChangesAppliedInOrder)
{
    constexpr int numProducers = 4;
    constexpr int valuesPerProducer = 10000;

    std::vector<ParameterSpec> specs;

    // The range reaches up to the largest value sent, so nothing is clamped and every value
    // arrives as it was set.
    for (int i = 0; i < numProducers; ++i)
        specs.push_back ({ "p" + std::to_string (i), 0.0, double (valuesPerProducer), 0 });

    TestEngine test (specs);
    RecordingHandler handler;
    auto shared = test.create (ParameterEventInterface::MultiProducer, &handler);

    std::atomic<int> producersDone { 0 };
    std::atomic<bool> audioDone { false };

    std::thread audio ([&]
    {
        // Keeps applying changes while the producers write. The 46 blocks that follow last about
        // 30.7 ms, which is enough for a complete sweep after the last change.
        while (producersDone.load() < numProducers)
            test.runBlocks (1);

        // Let the last changes be pulled, applied and swept out to the handler.
        test.runBlocks (2 * blocksPerPush);
        audioDone.store (true);
    });

    auto drain = drainOnAThreadOfItsOwn (*shared, audioDone);

    // A reader on yet another thread, like a host polling its parameters, only ever sees whole
    // values that one of the writers stored.
    std::atomic<int> brokenReads { 0 };

    std::thread reader ([&]
    {
        while (! audioDone.load())
        {
            for (int p = 0; p < numProducers; ++p)
            {
                const auto value = shared->getParameterValue (p);

                // The writers store only whole numbers from 1 to 10000, and the start value is 0.
                // A fraction or a value outside that range could only come from a read that mixed
                // two writes.
                if (value != std::floor (value) || value < 0.0 || value > valuesPerProducer)
                    brokenReads.fetch_add (1);
            }
        }
    });

    std::vector<std::thread> producers;

    for (int p = 0; p < numProducers; ++p)
    {
        producers.emplace_back ([&, p]
        {
            // Each producer writes to a parameter of its own, with rising values starting above
            // the initial 0, so the patcher's out-of-order counter applies to each producer
            // separately.
            for (int n = 1; n <= valuesPerProducer; ++n)
                shared->setParameterValue (p, n, 0.0);

            producersDone.fetch_add (1);
        });
    }

    // The joins follow the chain of flags: the audio thread waits for the producers, and the
    // draining and reading threads wait for the audio thread.
    for (auto& producer : producers)
        producer.join();

    audio.join();
    drain.join();
    reader.join();

    EXPECT_EQ (brokenReads.load(), 0);

    for (int p = 0; p < numProducers; ++p)
    {
        SCOPED_TRACE ("producer " + std::to_string (p));
        const auto& arrival = test.patcher->arrivals[static_cast<size_t> (p)];

        // Changes on their way in are not thinned out when nothing overrides them: all 10000 have
        // to reach the setter. Only the reports going back to handlers are reduced to the latest
        // value.
        EXPECT_EQ (arrival.count, uint64_t (valuesPerProducer));
        EXPECT_EQ (arrival.outOfOrder, 0u);
        EXPECT_EQ (arrival.last, double (valuesPerProducer));
        EXPECT_EQ (shared->getParameterValue (p), double (valuesPerProducer));
    }
}

TEST (ParameterInterfaceThreads, InterfacesComeAndGoWhileBlocksRun)
{
    TestEngine test;
    RecordingHandler handler;
    std::atomic<bool> hostDone { false };

    std::thread audio ([&]
    {
        while (! hostDone.load())
            test.runBlocks (1);

        // The last interface leaves at a block start. Without one more block after the flag, it
        // could still be registered when the count is checked.
        test.runBlocks (1);
    });

    for (int i = 0; i < 2000; ++i)
    {
        // Alternating the type by twos and the handler by threes gives all four combinations
        // within six rounds. The interface is destroyed at the end of each round while blocks keep
        // running.
        const auto type = i % 2 == 0 ? ParameterEventInterface::MultiProducer : ParameterEventInterface::SingleProducer;
        auto transient = test.create (type, i % 3 == 0 ? nullptr : &handler);

        // Creation reads the patcher's values on this thread, so the events sent here leave
        // them alone.
        transient->scheduleEvent (TempoEvent { 0.0, 120.0 });
        transient->drainEvents();
    }

    hostDone.store (true);
    audio.join();

    EXPECT_EQ (test.numRegistered(), 0u);
}

//==============================================================================
TEST (ParameterInterfacePush, HandlerHearsEachParameterOncePerFifteenMillisecondsWithItsLatestValue)
{
    TestEngine test;
    RecordingHandler handler;
    auto shared = test.create (ParameterEventInterface::MultiProducer, &handler);

    std::vector<int> blocksWithChanges;

    for (int block = 0; block < 70; ++block)
    {
        // The values encode the block number, so what the handler hears tells which block it comes
        // from: at block 23, level is 0.23 and drive is 2.3. An older value in a sweep would be
        // visible.
        test.patchSets (level, block / 100.0);
        test.patchSets (drive, block / 10.0);
        test.runBlocks (1);

        // Cleared before each drain, so what is found afterwards belongs to this block alone.
        handler.changes.clear();
        shared->drainEvents();

        if (handler.changes.empty())
            continue;

        SCOPED_TRACE ("block " + std::to_string (block));
        blocksWithChanges.push_back (block);

        // Both parameters changed in each block since the last sweep, yet each may appear only
        // once, in index order.
        ASSERT_EQ (handler.changes.size(), 2u);
        EXPECT_EQ (handler.changes[0].index, level);
        EXPECT_DOUBLE_EQ (handler.changes[0].value, block / 100.0);
        EXPECT_EQ (handler.changes[1].index, drive);
        EXPECT_DOUBLE_EQ (handler.changes[1].value, block / 10.0);
    }

    // 22 blocks last 14.67 ms and 23 last 15.33 ms, so the sweep falls due with every 23rd block,
    // counted from the very first.
    EXPECT_EQ (blocksWithChanges, (std::vector<int> { 0, 23, 46, 69 }));
    // One wake-up for each of the four sweeps, although each of them carries two changes.
    EXPECT_EQ (handler.wakeUps.load(), 4);
}

TEST (ParameterInterfacePush, FirstSweepAfterAPatcherChangeEndsTheFirstBlock)
{
    TestEngine test;
    RecordingHandler handler;
    auto shared = test.create (ParameterEventInterface::MultiProducer, &handler);

    // The first block sweeps, so the next sweep would normally be 23 blocks later. After only five
    // blocks a new patcher comes in, and hearing 0.25 after a single further block shows that the
    // interval starts afresh.
    test.runBlocks (5);
    shared->drainEvents();
    handler.changes.clear();

    auto replacement = std::make_unique<TestPatcher> (standardParameters());
    auto* patcher = replacement.get();
    test.engine->setPatcher (std::move (replacement));
    // The struct's pointer still refers to the replaced patcher and has to follow the new one.
    test.patcher = patcher;

    test.patchSets (level, 0.25);
    test.runBlocks (1);
    shared->drainEvents();

    EXPECT_EQ (handler.valuesOf (level), (std::vector<double> { 0.25 }));
}

TEST (ParameterInterfacePush, ChangesDuringPatcherInitialisationAreHandedOverOneByOne)
{
    Engine engine;
    RecordingHandler handler;
    auto shared = engine.createParameterInterface (ParameterEventInterface::MultiProducer, &handler);

    auto initialising = std::make_unique<TestPatcher> (standardParameters());
    // Three changes to one parameter within the same initialisation. A sweep would keep only 0.3,
    // so hearing 0.1, 0.2 and 0.3 shows that these changes take the direct way.
    initialising->initialChanges = { { level, 0.1 }, { level, 0.2 }, { level, 0.3 } };
    engine.setPatcher (std::move (initialising));
    engine.prepareToProcess (sampleRate, blockSize, false);

    engine.process (nullptr, 0, nullptr, 0, blockSize, nullptr, nullptr);
    shared->drainEvents();

    EXPECT_EQ (handler.valuesOf (level), (std::vector<double> { 0.1, 0.2, 0.3 }));
    EXPECT_EQ (handler.patcherInitEvents, 2);
}

//==============================================================================
namespace
{
    enum class Setter
    {
        interfaceA,
        synchronous,
        patcher
    };

    // One change and what each of three handlers should hear of it. An empty optional means that
    // the handler must hear nothing about this parameter.
    struct EchoCase
    {
        const char* description;
        Setter setter;
        ParameterIndex index;
        double value;
        std::optional<double> heardByA;
        std::optional<double> heardByB;
        std::optional<double> heardBySynchronous;
    };

    // More than one change for the index is reported as a failure, but the last one is still
    // returned so that the comparison goes on.
    std::optional<double> onlyChangeOf (const RecordingHandler& handler, ParameterIndex index)
    {
        const auto heard = handler.valuesOf (index);
        EXPECT_LE (heard.size(), 1u);
        return heard.empty() ? std::nullopt : std::optional<double> (heard.back());
    }
}

TEST (ParameterInterfaceEcho, EachHandlerHearsTheChangesItDidNotMakeItself)
{
    // An interface is not told what it already knows. Setting drive to 20.0, A clamps to 10.0
    // itself and the patcher keeps 10.0, so A hears nothing. With mode 2.4, A still holds 2.4
    // while the patcher keeps 2.0, so A must be told. The synchronous handler hears its own new
    // values, but not one that leaves the parameter as it was.
    const EchoCase cases[] =
    {
        { "A's own value, kept by the patcher",                 Setter::interfaceA,  level, 0.25, std::nullopt, 0.25, 0.25 },
        { "A's own value, clamped by A",                        Setter::interfaceA,  drive, 20.0, std::nullopt, 10.0, 10.0 },
        { "A's own value, rounded by the patcher",              Setter::interfaceA,  mode,  2.4,  2.0,          2.0,  2.0 },
        { "a new value of the synchronous interface",           Setter::synchronous, level, 0.5,  0.5,          0.5,  0.5 },
        { "the synchronous interface's unchanged value",        Setter::synchronous, level, 0.0,  0.0,          0.0,  std::nullopt },
        { "a synchronous value rounded by the patcher",         Setter::synchronous, mode,  3.6,  4.0,          4.0,  4.0 },
        { "a change the patcher makes itself",                  Setter::patcher,     level, 0.75, 0.75,         0.75, 0.75 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);

        TestEngine test;
        RecordingHandler handlerA, handlerB, handlerS;
        auto a = test.create (ParameterEventInterface::MultiProducer, &handlerA);
        auto b = test.create (ParameterEventInterface::MultiProducer, &handlerB);
        auto s = test.create (ParameterEventInterface::Synchronous, &handlerS);

        // Lets the interfaces join and anything left from the start be swept out. The recordings
        // are cleared afterwards, so only the change under test is counted.
        test.runBlocks (blocksPerPush + 1);
        a->drainEvents();
        b->drainEvents();
        handlerA.changes.clear();
        handlerB.changes.clear();
        handlerS.changes.clear();

        switch (c.setter)
        {
            case Setter::interfaceA:   a->setParameterValue (c.index, c.value, 0.0); break;
            case Setter::synchronous:  s->setParameterValue (c.index, c.value, 0.0); break;
            case Setter::patcher:      test.patchSets (c.index, c.value); break;
        }

        // One block applies the change, and the 23 after it are sure to contain a sweep. The
        // synchronous interface is not drained, so its handler has to be called without that.
        test.runBlocks (blocksPerPush + 1);
        a->drainEvents();
        b->drainEvents();

        EXPECT_EQ (onlyChangeOf (handlerA, c.index), c.heardByA);
        EXPECT_EQ (onlyChangeOf (handlerB, c.index), c.heardByB);
        EXPECT_EQ (onlyChangeOf (handlerS, c.index), c.heardBySynchronous);

        // Whatever was or was not heard, both asynchronous interfaces must end on the value the
        // patcher kept.
        const auto patcherValue = test.patcher->getParameterValue (c.index);
        EXPECT_EQ (a->getParameterValue (c.index), patcherValue);
        EXPECT_EQ (b->getParameterValue (c.index), patcherValue);
    }
}

TEST (ParameterInterfaceEcho, ShadowEndsOnTheValueThePatcherKeptAfterEveryOwnChange)
{
    // Values set one after the other, each answered before the next, and the value that patcher
    // and interface must agree on at the end.
    struct Sequence
    {
        const char* description;
        std::vector<double> valuesSet;
        double kept;
    };

    // In the second sequence the patcher already holds 2.0 when 2.4 is set again, so its value
    // does not change, but the interface's shadow has moved to 2.4. Only a repeated report of 2.0
    // brings it back. In the third, the report of 2.0 must not linger once 3.0 has been kept.
    const Sequence sequences[] =
    {
        { "a rounded value right after a kept one", { 3.0, 2.4 }, 2.0 },
        { "the same off-grid value twice",          { 2.4, 2.4 }, 2.0 },
        { "a kept value right after a rounded one", { 2.4, 3.0 }, 3.0 },
    };

    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (sequence.description);

        TestEngine test;
        RecordingHandler handler;
        auto shared = test.create (ParameterEventInterface::MultiProducer, &handler);

        for (auto value : sequence.valuesSet)
        {
            // Every change makes the full round trip of applying, sweeping and draining before the
            // next one, so at most one is under way at a time.
            shared->setParameterValue (mode, value, 0.0);
            test.runBlocks (blocksPerPush + 1);
            shared->drainEvents();
        }

        EXPECT_EQ (test.patcher->getParameterValue (mode), sequence.kept);
        EXPECT_EQ (shared->getParameterValue (mode), sequence.kept);
    }
}

TEST (ParameterInterfaceEcho, ScheduledChangeIsConstrainedLikeASetValue)
{
    struct Case
    {
        const char* description;
        bool asEvent;
        ParameterIndex index;
        double value;
        double constrained;
    };

    const Case cases[] =
    {
        { "value above the range, set",        false, drive, 25.0, 10.0 },
        { "value above the range, scheduled",  true,  drive, 25.0, 10.0 },
        { "value below the range, set",        false, level, -1.0, 0.0 },
        { "value below the range, scheduled",  true,  level, -1.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);

        TestEngine test;
        RecordingHandler handler;
        auto shared = test.create (ParameterEventInterface::MultiProducer, &handler);
        // Moves the parameter away from 0 first. Otherwise the cases that clamp -1.0 to 0.0 would
        // pass without anything having been applied.
        test.patchSets (c.index, 0.5);
        test.runBlocks (blocksPerPush + 1);
        shared->drainEvents();
        handler.changes.clear();

        if (c.asEvent)
            shared->scheduleEvent (ParameterEvent { c.index, 0.0, c.value, nullptr, nullptr });
        else
            shared->setParameterValue (c.index, c.value, 0.0);

        // Read before any block has run, so the interface must have applied the range itself: 25.0
        // already reads as 10.0, whether it was set or scheduled.
        EXPECT_EQ (shared->getParameterValue (c.index), c.constrained);

        test.runBlocks (blocksPerPush + 1);
        shared->drainEvents();

        EXPECT_EQ (test.patcher->getParameterValue (c.index), c.constrained);
        EXPECT_EQ (shared->getParameterValue (c.index), c.constrained);
    }
}

//==============================================================================
TEST (ParameterInterfaceBounds, UnknownIndicesReadZeroAndChangeNothing)
{
    const ParameterEventInterface::Type types[] =
    {
        ParameterEventInterface::SingleProducer,
        ParameterEventInterface::MultiProducer,
        ParameterEventInterface::Synchronous,
        ParameterEventInterface::Trigger
    };

    for (auto type : types)
    {
        SCOPED_TRACE ("interface type " + std::to_string (type));

        TestEngine test;
        RecordingHandler handler;
        auto parameters = test.create (type, &handler);
        // Joins the asynchronous interfaces before the unknown indices are used, so the changes
        // below meet an interface that is already taking part in blocks.
        test.runBlocks (1);

        // One index below the range, the first one past it, and one whose low 32 bits are all
        // zero: cut down to 32 bits it would turn into 0 and reach the level parameter.
        for (ParameterIndex index : { ParameterIndex (-1), ParameterIndex (3), ParameterIndex (1) << 40 })
        {
            EXPECT_EQ (parameters->getParameterValue (index), 0.0);
            parameters->setParameterValue (index, 1.0, 0.0);
            parameters->scheduleEvent (ParameterEvent { index, 0.0, 1.0, nullptr, nullptr });
            EXPECT_EQ (parameters->getParameterValue (index), 0.0);
        }

        test.runBlocks (blocksPerPush + 1);
        parameters->drainEvents();

        EXPECT_TRUE (handler.changes.empty());

        // The valid parameters must still hold their initial 0.0, which shows that no unknown
        // index was redirected to one of them.
        for (ParameterIndex index = 0; index < 3; ++index)
            EXPECT_EQ (parameters->getParameterValue (index), 0.0);
    }
}

TEST (ParameterInterfaceBounds, ChangeOfAParameterTheNewPatcherLacksIsDropped)
{
    auto specs = standardParameters();
    specs.push_back ({ "extra", 0.0, 1.0, 0 });

    TestEngine test (specs);
    RecordingHandler handler;
    auto shared = test.create (ParameterEventInterface::MultiProducer, &handler);

    // Index 3 is the extra parameter that only the first patcher has. The first block ends with a
    // sweep, so one block is enough to get the change into the outgoing queue.
    test.patchSets (3, 0.5);
    test.runBlocks (1);

    // The change waits in the outgoing queue while a patcher with fewer parameters comes in.
    test.engine->setPatcher (std::make_unique<TestPatcher> (standardParameters()));
    // The waiting change names an index that no longer exists. It must be dropped, neither handed
    // to the handler nor stored in the interface.
    shared->drainEvents();

    EXPECT_TRUE (handler.valuesOf (3).empty());
    EXPECT_EQ (shared->getNumParameters(), 3);
    EXPECT_EQ (shared->getParameterValue (3), 0.0);
}

//==============================================================================
TEST (ParameterInterfaceLifetime, AsynchronousInterfaceJoinsAtTheNextBlockStart)
{
    TestEngine test;
    test.runBlocks (1);

    auto late = test.create (ParameterEventInterface::MultiProducer, nullptr);
    late->setParameterValue (level, 0.5, 0.0);

    // Until a block starts the engine does not know the interface, yet the interface already
    // answers with its own 0.5 while the patcher stays at 0.0.
    EXPECT_EQ (test.numRegistered(), 0u);
    EXPECT_EQ (late->getParameterValue (level), 0.5);
    EXPECT_EQ (test.patcher->getParameterValue (level), 0.0);

    // A single block has to do both: take the interface in and apply the change that was queued
    // before it joined.
    test.runBlocks (1);

    EXPECT_EQ (test.numRegistered(), 1u);
    EXPECT_EQ (test.patcher->getParameterValue (level), 0.5);
}

TEST (ParameterInterfaceLifetime, AsynchronousInterfaceLeavesAtTheNextBlockStartWithoutApplyingItsLastValues)
{
    TestEngine test;
    auto leaving = test.create (ParameterEventInterface::MultiProducer, nullptr);
    test.runBlocks (1);

    leaving->setParameterValue (level, 0.5, 0.0);
    // Destroying the handle does not remove the interface at once. It stays registered until the
    // next block start, and the change still queued in it is discarded there, so the patcher keeps
    // 0.0.
    leaving.reset();

    EXPECT_EQ (test.numRegistered(), 1u);

    test.runBlocks (1);

    EXPECT_EQ (test.numRegistered(), 0u);
    EXPECT_EQ (test.patcher->getParameterValue (level), 0.0);
}

TEST (ParameterInterfaceLifetime, DepartedImplementationIsReleasedAtTheNextCreationNotOnTheAudioThread)
{
    TestEngine test;
    auto leaving = test.create (ParameterEventInterface::MultiProducer, nullptr);
    test.runBlocks (1);

    // A message still queued in the departed interface keeps this list alive until it is freed.
    auto payload = std::make_shared<list>();
    std::weak_ptr<list> watch = payload;
    // Moving the pointer in leaves the queued event as the owner of the list. The weak pointer
    // then tells when the departed interface has really been freed.
    leaving->scheduleEvent (MessageEvent { 0, 0, 0.0, MessageEvent::List, 0.0, std::move (payload), nullptr });
    leaving.reset();

    // The interface leaves at the first of these blocks, but none of them may free it, because
    // releasing memory does not belong on the audio thread. The next creation, on the calling
    // thread, does that.
    test.runBlocks (3);
    EXPECT_FALSE (watch.expired());

    auto next = test.create (ParameterEventInterface::MultiProducer, nullptr);
    EXPECT_TRUE (watch.expired());
}

TEST (ParameterInterfaceLifetime, SynchronousInterfaceJoinsAndLeavesAtOnce)
{
    TestEngine test;
    // Unlike the asynchronous kinds, it is registered without any block having run, and it is gone
    // as soon as its handle is destroyed.
    auto synchronous = test.create (ParameterEventInterface::Synchronous, nullptr);

    EXPECT_EQ (test.numRegistered(), 1u);

    synchronous.reset();

    EXPECT_EQ (test.numRegistered(), 0u);
}

TEST (ParameterInterfaceLifetime, HandleDestroyedAfterTheEngineLeavesItAlone)
{
    struct Case
    {
        const char* description;
        ParameterEventInterface::Type type;
        bool joined;
    };

    const Case cases[] =
    {
        { "multi-producer, never joined",               ParameterEventInterface::MultiProducer,  false },
        { "multi-producer, joined with events queued",  ParameterEventInterface::MultiProducer,  true },
        { "single-producer, never joined",              ParameterEventInterface::SingleProducer, false },
        { "single-producer, joined with events queued", ParameterEventInterface::SingleProducer, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);

        RecordingHandler handler;
        auto test = std::make_unique<TestEngine>();
        auto survivor = test->create (c.type, &handler);

        // The joined cases leave work behind: a value set through the interface has been applied,
        // and a change made by the patcher waits in the outgoing queue, undrained.
        if (c.joined)
        {
            survivor->setParameterValue (level, 0.5, 0.0);
            test->patchSets (drive, 5.0);
            test->runBlocks (1);
        }

        // The engine goes first while the handle lives on. The handle must still answer from its
        // own values, 0.5 if a change was set and 0.0 if not, and its destruction must not reach
        // for the engine.
        test.reset();

        EXPECT_EQ (survivor->getParameterValue (level), c.joined ? 0.5 : 0.0);
        survivor.reset();
    }
}

//==============================================================================
namespace
{
    /** A patcher that does, in each of its blocks, whatever a test hands it: setting its one
        parameter itself, sending messages and lists. */
    class EmittingPatcher : public PatcherInterfaceImpl
    {
    public:
        ParameterIndex getNumParameters() const override                       { return 1; }
        const char* getParameterName (ParameterIndex) const override          { return "count"; }
        const char* getParameterId (ParameterIndex) const override            { return "count"; }
        ParameterValue getParameterValue (ParameterIndex index) override      { return index == 0 ? value : 0.0; }
        // Values are not limited, so counters can rise as far as a test needs.
        ParameterValue constrainParameterValue (ParameterIndex, ParameterValue v) const override  { return v; }

        void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool) override
        {
            preparedSampleRate = newSampleRate;
            preparedBlockSize = newMaxBlockSize;
        }

        double getSampleRate() const override    { return preparedSampleRate; }
        size_t getMaxBlockSize() const override  { return preparedBlockSize; }

        // Runs the hook on whichever thread runs the block. An empty hook does nothing, and the
        // hook may be replaced only while no block is running.
        void process (const SampleValue* const*, size_t, SampleValue* const*, size_t, size_t) override
        {
            if (onBlock)
                onBlock (*this, *getEngine());
        }

        // Stores the value before reporting it, so anyone who reads the patcher in response finds
        // the new one. No interface is involved, so all of them see it as the patcher's own
        // change.
        void set (double newValue)
        {
            value = newValue;
            getEngine()->notifyParameterValueChanged (0, value, false);
        }

        std::function<void (EmittingPatcher&, EngineInterface&)> onBlock;
        double value = 0.0;

    private:
        double preparedSampleRate = 0.0;
        size_t preparedBlockSize = 0;
    };

    /** Keeps the messages and parameter changes it is handed. */
    class MessageRecorder : public EventHandler
    {
    public:
        // Keeps only the value of a parameter change, which is enough because EmittingPatcher has
        // a single parameter.
        void handleParameterEvent (const ParameterEvent& event) override  { changes.push_back (event.value); }
        void handleMessageEvent (const MessageEvent& event) override      { messages.push_back (event); }

        std::vector<double> numbersTagged (MessageTag tag) const
        {
            std::vector<double> found;

            for (const auto& m : messages)
                if (m.tag == tag && m.type == MessageEvent::Number)
                    found.push_back (m.number);

            return found;
        }

        // Copies the contents of each list into a plain vector, in the order received, so that
        // whole sequences can be compared at once.
        std::vector<std::vector<double>> listsTagged (MessageTag tag) const
        {
            std::vector<std::vector<double>> found;

            for (const auto& m : messages)
                if (m.tag == tag && m.type == MessageEvent::List)
                    found.emplace_back (m.list->begin(), m.list->end());

            return found;
        }

        std::vector<double> changes;
        std::vector<MessageEvent> messages;
    };

    /** An engine running an EmittingPatcher at 48 kHz in 32-sample blocks. */
    struct EmittingEngine
    {
        EmittingEngine()
        {
            auto made = std::make_unique<EmittingPatcher>();
            patcher = made.get();
            engine.setPatcher (std::move (made));
            engine.prepareToProcess (sampleRate, blockSize, false);
        }

        void runBlocks (int count)
        {
            for (int i = 0; i < count; ++i)
                engine.process (nullptr, 0, nullptr, 0, blockSize, nullptr, nullptr);
        }

        Engine engine;
        EmittingPatcher* patcher = nullptr;
    };

    list listOf (std::initializer_list<double> values)
    {
        list made;

        for (const auto v : values)
            made.push (v);

        return made;
    }

    // Looks for neighbours that do not rise. Equal neighbours count as such, so a duplicate fails;
    // an empty or single-element vector passes.
    template <typename T>
    bool strictlyIncreasing (const std::vector<T>& values)
    {
        return std::adjacent_find (values.begin(), values.end(), [] (T a, T b) { return ! (a < b); }) == values.end();
    }
}

TEST (ParameterInterfaceThreads, BlocksOnAlternatingThreadsHandOverInTheOrderSent)
{
    constexpr int numBlocks = 4000;
    constexpr MessageTag counterTag = 1;

    EmittingEngine test;
    MessageRecorder handler;
    auto shared = test.engine.createParameterInterface (ParameterEventInterface::MultiProducer, &handler);

    int sent = 0;
    test.patcher->onBlock = [&] (EmittingPatcher& patcher, EngineInterface& engine)
    {
        // Stops the counting after 4000 blocks, so the extra ones run later to bring out the last
        // sweep send nothing new.
        if (sent == numBlocks)
            return;

        ++sent;
        // The same count goes out in two ways. The number messages must arrive in full, whereas
        // the parameter changes may be thinned out by the sweep but must still rise.
        patcher.set (sent);
        engine.sendNumberMessage (counterTag, 0, sent, engine.getCurrentTime());
    };

    // Two audio threads take turns block by block, as hosts with a pool of audio threads do.
    std::mutex turnLock;
    std::condition_variable turnTaken;
    int blocksRun = 0;

    auto audio = [&] (int parity)
    {
        for (;;)
        {
            std::unique_lock<std::mutex> lock (turnLock);
            // A thread wakes for its own turn, or when all blocks are done. Without the second
            // condition, the thread whose turn does not come again would wait for ever.
            turnTaken.wait (lock, [&] { return blocksRun >= numBlocks || blocksRun % 2 == parity; });

            if (blocksRun >= numBlocks)
                return;

            // The block runs without the lock. The other thread still cannot start one, because
            // the count that gives it the turn is raised only afterwards, and the lock around it
            // makes this block's writes visible to the next.
            lock.unlock();
            test.runBlocks (1);
            lock.lock();

            ++blocksRun;
            turnTaken.notify_all();
        }
    };

    std::atomic<bool> audioDone { false };

    auto drain = drainOnAThreadOfItsOwn (*shared, audioDone);

    std::thread even (audio, 0);
    std::thread odd (audio, 1);
    even.join();
    odd.join();

    // Let the last change be swept out.
    test.runBlocks (2 * blocksPerPush);
    audioDone.store (true);
    drain.join();
    shared->drainEvents();

    const auto numbers = handler.numbersTagged (counterTag);
    // All 4000 messages in rising order means nothing was lost, repeated or swapped when blocks
    // moved between threads. The recorded parameter changes are checked only for rising values,
    // since sweeps skip some.
    EXPECT_EQ (numbers.size(), size_t (numBlocks));
    EXPECT_TRUE (strictlyIncreasing (numbers));
    EXPECT_TRUE (strictlyIncreasing (handler.changes));
    EXPECT_EQ (test.patcher->value, double (numBlocks));
    EXPECT_EQ (shared->getParameterValue (0), double (numBlocks));
    EXPECT_EQ (shared->getOutgoingEventCounts().droppedEvents, 0u);
}

TEST (ParameterInterfaceMessages, ListsReachALaggingHandlerInTheirNewestFormAndHitsMergeByIndex)
{
    constexpr MessageTag stateTag = 7;
    constexpr MessageTag hitTag = 9;

    EmittingEngine test;
    // Only the hit tag is merged by index. The state tag keeps the default treatment, in which the
    // newest list replaces the one still waiting.
    test.engine.setListMessagePolicy (hitTag, ListMessagePolicy::mergeIndices);

    MessageRecorder handler;
    auto shared = test.engine.createParameterInterface (ParameterEventInterface::MultiProducer, &handler);

    int block = 0;
    test.patcher->onBlock = [&] (EmittingPatcher&, EngineInterface& engine)
    {
        // block is raised here, so the hit index below is taken from the next number: n = 96 goes
        // with index 97 % 4 = 1, and n = 99 with index 0. That is why the expected hits run 1, 2,
        // 3, 0.
        const auto n = static_cast<double> (block++);
        engine.sendListMessage (stateTag, 1, listOf ({ n, n }), engine.getCurrentTime());
        engine.sendListMessage (stateTag, 2, listOf ({ n }), engine.getCurrentTime());
        engine.sendListMessage (hitTag, 0, listOf ({ double (block % 4), n }), engine.getCurrentTime());
    };

    test.runBlocks (100);
    shared->drainEvents();

    // After 100 undrained blocks only the newest list of each object is left. The two objects
    // share a tag but are kept apart, so each has its own entry.
    EXPECT_EQ (handler.listsTagged (stateTag), (std::vector<std::vector<double>> { { 99, 99 }, { 99 } }));
    EXPECT_EQ (handler.listsTagged (hitTag), (std::vector<std::vector<double>> { { 1, 96 }, { 2, 97 }, { 3, 98 }, { 0, 99 } }));

    const auto counts = shared->getOutgoingEventCounts();
    // For each of the two objects, 99 of the 100 lists replaced a waiting one. Of the 100 hits, 4
    // found their index free and the other 96 replaced an older hit.
    EXPECT_EQ (counts.replacedLists, 2u * 99u);
    EXPECT_EQ (counts.mergedLists, 96u);
    EXPECT_EQ (counts.droppedEvents, 0u);

    // A handler that keeps up gets every list at its own place again.
    handler.messages.clear();
    test.runBlocks (1);
    shared->drainEvents();

    ASSERT_EQ (handler.messages.size(), 3u);
    EXPECT_EQ (handler.messages[0].objectId, 1u);
    EXPECT_EQ (handler.messages[1].objectId, 2u);
    EXPECT_EQ (handler.messages[2].tag, hitTag);
}

TEST (ParameterInterfacePush, AChangeThatFindsTheQueueFullWaitsForRoomInsteadOfBeingLost)
{
    EmittingEngine test;
    MessageRecorder handler;
    auto shared = test.engine.createParameterInterface (ParameterEventInterface::MultiProducer, &handler);

    // A patch that reports far more than a lagging handler can be kept for.
    bool flooding = true;
    test.patcher->onBlock = [&] (EmittingPatcher& patcher, EngineInterface& engine)
    {
        // The parameter changes in each block even during the flood, so a newer value keeps coming
        // while the outgoing queue has no room.
        patcher.set (patcher.value + 1.0);

        for (int i = 0; flooding && i < 50; ++i)
            engine.sendNumberMessage (1, 0, i, engine.getCurrentTime());
    };

    // 230 blocks of 50 messages each make 11500 events with no drain in between. The count below
    // confirms that the queue did overflow.
    test.runBlocks (10 * blocksPerPush);
    EXPECT_GT (shared->getOutgoingEventCounts().droppedEvents, 0u);

    // The order matters: room is made, one block without the flood makes the last change, and then
    // the patcher falls silent. The final value can reach the handler only because the engine held
    // on to it, not because a new change brought it along.
    flooding = false;
    shared->drainEvents();
    test.runBlocks (1);
    test.patcher->onBlock = nullptr;
    test.runBlocks (2 * blocksPerPush);
    shared->drainEvents();

    ASSERT_FALSE (handler.changes.empty());
    EXPECT_EQ (handler.changes.back(), test.patcher->value);
    EXPECT_EQ (shared->getParameterValue (0), test.patcher->value);
}

//==============================================================================
namespace
{
    /** Where a test makes a parameter change. */
    enum class Route
    {
        first,          // the first asynchronous interface, by value
        firstAsEvent,   // the first asynchronous interface, as a scheduled event
        second,         // an asynchronous interface registered after the first
        synchronous     // the synchronous interface, on the thread that runs the blocks
    };

    /** Which thread makes a change. The test's own thread also runs the blocks, like the
        message thread of a host that plays between its messages; another thread is made anew. */
    enum class Maker
    {
        thisThread,
        anotherThread
    };

    // The delay counts from the engine time at which OrderEngine::make is called. With 0 the
    // change carries no time of its own and applies with the next block.
    struct Change
    {
        ParameterIndex index;
        double value;
        MillisecondTime delay = 0.0;    // 0: as soon as possible
    };

    /** A TestEngine with two asynchronous interfaces and a synchronous one, all registered. The
        test's thread runs the blocks. */
    struct OrderEngine : TestEngine
    {
        // The first interface is registered before the second, and some cases depend on the engine
        // reading them in that order. The block at the end lets both asynchronous ones join before
        // a test makes changes.
        explicit OrderEngine (bool secondHasHandler = true)
        {
            first = create (ParameterEventInterface::MultiProducer, &firstHandler);
            second = create (ParameterEventInterface::MultiProducer, secondHasHandler ? &secondHandler : nullptr);
            synchronous = create (ParameterEventInterface::Synchronous, nullptr);
            runBlocks (1);
        }

        /** Makes the changes one after the other; another thread has ended when this returns,
            so whatever is made next is made after them. The synchronous interface belongs to
            the thread that runs the blocks, so its changes are always made on this one. */
        void make (Route route, Maker maker, std::initializer_list<Change> changes)
        {
            // Read once for the whole batch, so changes with the same delay get exactly the same
            // time.
            const auto now = engine->getCurrentTime();

            const auto makeAll = [&]
            {
                for (const auto& c : changes)
                {
                    const auto time = c.delay > 0.0 ? now + c.delay : 0.0;

                    switch (route)
                    {
                        case Route::first:         first->setParameterValue (c.index, c.value, time); break;
                        case Route::firstAsEvent:  first->scheduleEvent (ParameterEvent { c.index, time, c.value, nullptr, nullptr }); break;
                        case Route::second:        second->setParameterValue (c.index, c.value, time); break;
                        case Route::synchronous:   synchronous->setParameterValue (c.index, c.value, time); break;
                    }
                }
            };

            // A change through the synchronous interface ignores the requested maker, because that
            // interface may be used only on the thread that runs the blocks.
            if (route == Route::synchronous || maker == Maker::thisThread)
            {
                makeAll();
                return;
            }

            std::thread another (makeAll);
            another.join();
        }

        /** Runs long enough for every change to be applied and reported back, then drains.
            The blocks, which play the audio thread, allocate nothing. */
        void settle()
        {
            {
                // Only the blocks are counted. The drains stay outside this scope because the
                // recording handlers grow their vectors.
                const AllocationCounter::Scope blocks;
                runBlocks (2 * blocksPerPush);
                EXPECT_EQ (blocks.getCount(), 0u);
            }

            // A test may already have destroyed one of the interfaces, so an empty handle is
            // skipped.
            for (auto* async : { first.get(), second.get() })
                if (async != nullptr)
                    async->drainEvents();
        }

        // The handlers are declared before the interfaces, so they are destroyed after them, and
        // no interface outlives the handler it points to. The engine belongs to the base and goes
        // last.
        RecordingHandler firstHandler, secondHandler;
        std::unique_ptr<ParameterEventInterface> first, second, synchronous;
    };
}

TEST (ParameterInterfaceOrder, ChangesMadeOneAfterTheOtherOnTwoThreadsApplyInTheOrderMade)
{
    // A step says where a change is made and by which thread; a case holds two of them, the second
    // begun only after the first has returned.
    struct Step
    {
        Route route;
        Maker maker;
    };

    struct Case
    {
        const char* description;
        Step earlier;
        Step later;
        bool laterRestoresEveryParameter;
    };

    constexpr auto here = Maker::thisThread;
    constexpr auto there = Maker::anotherThread;

    const Case cases[] =
    {
        { "one interface: a change, then a restore of every parameter",       { Route::first, here },        { Route::first, there },        true },
        { "one interface: a change, then a restore, threads the other way",   { Route::first, there },       { Route::first, here },         true },
        { "one interface: one change each",                                    { Route::first, here },        { Route::first, there },        false },
        { "one interface: the restore scheduled as events",                    { Route::first, here },        { Route::firstAsEvent, there }, true },
        { "the later change through the interface the engine reads first",    { Route::second, here },       { Route::first, there },        false },
        { "the earlier change through the interface read first",              { Route::first, here },        { Route::second, there },       false },
        { "the later change through the synchronous interface",               { Route::first, there },       { Route::synchronous, here },   false },
        { "the earlier change through the synchronous interface",             { Route::synchronous, here },  { Route::first, there },        false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);

        OrderEngine test;
        // The earlier change sets 0.25 and the later one 0.75. If they were swapped on the way,
        // 0.25 would arrive after 0.75 and be counted as out of order.
        test.make (c.earlier.route, c.earlier.maker, { { level, 0.25 } });

        if (c.laterRestoresEveryParameter)
            test.make (c.later.route, c.later.maker, { { drive, 5.0 }, { level, 0.75 }, { mode, 2.0 } });
        else
            test.make (c.later.route, c.later.maker, { { level, 0.75 } });

        test.settle();

        EXPECT_EQ (test.patcher->getParameterValue (level), 0.75);
        // The earlier value may be skipped altogether when the later one overrides it. What must
        // not happen is that it arrives second.
        EXPECT_EQ (test.patcher->arrivals[level].outOfOrder, 0u) << "the earlier value reached the patcher after the later one";
        EXPECT_EQ (test.first->getParameterValue (level), 0.75);
        EXPECT_EQ (test.second->getParameterValue (level), 0.75);
    }
}

TEST (ParameterInterfaceOrder, AChangeAskedForALaterTimeAppliesThenWhateverWasMadeAfterIt)
{
    struct Case
    {
        const char* description;
        Route earlier;
        MillisecondTime earlierDelay;
        Route later;
        MillisecondTime laterDelay;
        double soon;        // after the next block
        double afterwards;  // once both times have passed
    };

    // The earlier change sets 0.25, the later one 0.75; the patcher starts at 0.
    const Case cases[] =
    {
        { "one interface: a change for later, then one for now",              Route::first,       5.0, Route::first,       0.0, 0.75, 0.25 },
        { "the synchronous interface: a change for later, then one for now", Route::synchronous, 5.0, Route::synchronous, 0.0, 0.75, 0.25 },
        { "two threads: a change for later, then one for now",               Route::second,      5.0, Route::first,       0.0, 0.75, 0.25 },
        { "two threads: a change for now, then one for later",               Route::second,      0.0, Route::first,       5.0, 0.25, 0.75 },
        { "two threads: both for the same later time",                       Route::second,      5.0, Route::first,       5.0, 0.0,  0.75 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);

        OrderEngine test;
        test.make (c.earlier, Maker::thisThread, { { level, 0.25, c.earlierDelay } });
        // No block runs between the two calls, so both start from the same engine time. Equal
        // delays therefore give equal times, and the order in which the changes were made has to
        // decide.
        test.make (c.later, Maker::anotherThread, { { level, 0.75, c.laterDelay } });

        // One block lasts 2/3 ms, far less than the 5 ms delay, so only a change without a delay
        // can have applied. When both are delayed the patcher still holds 0.0.
        test.runBlocks (1);
        EXPECT_EQ (test.patcher->getParameterValue (level), c.soon);

        // Settling runs 46 blocks, about 30.7 ms, so both times have passed. A delayed 0.25 then
        // replaces the 0.75 that applied at once, although it was made first.
        test.settle();
        EXPECT_EQ (test.patcher->getParameterValue (level), c.afterwards);
        EXPECT_EQ (test.first->getParameterValue (level), c.afterwards);
        EXPECT_EQ (test.second->getParameterValue (level), c.afterwards);
    }
}

TEST (ParameterInterfaceOrder, AnInterfaceWhoseChangeWasOverriddenEndsOnThePatchersValue)
{
    // The later change asks for the value the patcher already holds, and this patcher does not
    // report a value it held already: nothing of the later change comes back to the interface
    // whose earlier change it overrode.
    for (const auto secondHasHandler : { true, false })
    {
        SCOPED_TRACE (secondHasHandler ? "with a handler" : "without a handler");

        OrderEngine test (secondHasHandler);
        test.patcher->reportsUnchangedValues = false;

        test.make (Route::second, Maker::thisThread, { { level, 0.25 } });
        test.make (Route::first, Maker::anotherThread, { { level, 0.0 } });
        test.settle();

        EXPECT_EQ (test.patcher->getParameterValue (level), 0.0);
        // The engine reads the first interface before the second, so it meets the later change
        // first and skips the earlier one. Only 0.0 reaches the setter, and it goes unreported
        // since the patcher holds it already.
        EXPECT_EQ (test.patcher->arrivals[level].count, 1u);
        // This interface still held 0.25 from its own change. Without an answer to the skipped
        // change it would stay there, although the patcher never took that value.
        EXPECT_EQ (test.second->getParameterValue (level), 0.0);
        EXPECT_EQ (test.first->getParameterValue (level), 0.0);
    }
}

TEST (ParameterInterfaceOrder, AnOverriddenChangeIsAnsweredByAReportThatWasStillWaitingForTheSweep)
{
    // The patcher's own report of the value is still waiting for the sweep when the later change
    // keeps that value, unreported, and overrides the earlier change: the waiting report is all
    // that comes back to the interface whose change was skipped.
    for (const auto secondHasHandler : { true, false })
    {
        SCOPED_TRACE (secondHasHandler ? "with a handler" : "without a handler");

        OrderEngine test (secondHasHandler);
        test.patcher->reportsUnchangedValues = false;
        // OrderEngine has already run the first block, which swept. The report of 0.5 made in this
        // block therefore waits for more than 20 further blocks, and the two changes below are
        // made in the meantime.
        test.patchSets (level, 0.5);
        test.runBlocks (1);

        test.make (Route::second, Maker::thisThread, { { level, 0.25 } });
        test.make (Route::first, Maker::anotherThread, { { level, 0.5 } });
        test.settle();

        EXPECT_EQ (test.patcher->getParameterValue (level), 0.5);
        // The skipped change left 0.25 in this interface, so the waiting report of 0.5 must be
        // accepted as the answer to it, not passed over as something older.
        EXPECT_EQ (test.second->getParameterValue (level), 0.5);
        EXPECT_EQ (test.first->getParameterValue (level), 0.5);
    }
}

TEST (ParameterInterfaceOrder, AnOverriddenChangeOfAnInterfaceThatHasLeftTouchesNothingOfIt)
{
    OrderEngine test;

    // Both changes are due at the same later time and are taken into the event list in one
    // block, the later one first; the earlier one's interface is gone before they are due.
    test.make (Route::second, Maker::thisThread, { { level, 0.25, 5.0 } });
    test.make (Route::first, Maker::anotherThread, { { level, 0.75, 5.0 } });
    test.runBlocks (1);

    // The handle goes now and the implementation leaves with the next block, while its change is
    // still waiting in the event list for a time about 5 ms after it was made.
    test.second.reset();
    test.runBlocks (1);

    // The engine lets go of the departed implementation when the next interface is made.
    auto third = test.create (ParameterEventInterface::MultiProducer, nullptr);
    // The due time passes during these blocks. The overridden change must be dropped without being
    // reported back to its interface, which no longer exists; settle skips the empty handle.
    test.settle();

    EXPECT_EQ (test.patcher->getParameterValue (level), 0.75);
    EXPECT_EQ (third->getParameterValue (level), 0.75);
    EXPECT_EQ (test.first->getParameterValue (level), 0.75);
}

TEST (ParameterInterfaceThreads, TwoThreadsTakingTurnsHaveTheirChangesAppliedInTheOrderMade)
{
    constexpr int numChanges = 20000;

    // The range ends at the number of changes, so no value is clamped and each one stays distinct.
    TestEngine test ({ { "count", 0.0, double (numChanges), 0 } });
    RecordingHandler handler;
    auto shared = test.create (ParameterEventInterface::MultiProducer, &handler);

    std::atomic<bool> makersDone { false };
    std::atomic<bool> audioDone { false };

    std::thread audio ([&]
    {
        while (! makersDone.load())
            test.runBlocks (1);

        test.runBlocks (2 * blocksPerPush);
        audioDone.store (true);
    });

    auto drain = drainOnAThreadOfItsOwn (*shared, audioDone);

    // Like a message thread and a host thread that hand over to each other: each change is made
    // after the other thread's previous one, and carries the next higher value.
    std::atomic<int> made { 0 };

    auto maker = [&] (int parity)
    {
        for (;;)
        {
            const auto n = made.load();

            if (n >= numChanges)
                return;

            // The parity of the count decides whose turn it is: the thread with parity 0 makes the
            // changes 1, 3, 5 and so on, the other one 2, 4, 6.
            if (n % 2 != parity)
            {
                std::this_thread::yield();
                continue;
            }

            // The change must be complete before the count is stored, since the store hands the
            // turn over. The other order would let both threads set values at once, and the order
            // made would be undefined.
            shared->setParameterValue (0, n + 1, 0.0);
            made.store (n + 1);
        }
    };

    std::thread even (maker, 0);
    std::thread odd (maker, 1);
    even.join();
    odd.join();

    makersDone.store (true);
    audio.join();
    drain.join();
    shared->drainEvents();

    const auto& arrival = test.patcher->arrivals[0];
    // The number of arrivals is left open, because an earlier change may be skipped when a later
    // one overrides it. The values that do arrive must rise and end on the last.
    EXPECT_EQ (arrival.outOfOrder, 0u);
    EXPECT_EQ (arrival.last, double (numChanges));
    EXPECT_EQ (shared->getParameterValue (0), double (numChanges));
}

//==============================================================================
namespace
{
    /** One step of a host's session with an interface of its own ("own") and others around it. */
    struct EchoStep
    {
        enum Action
        {
            ownWants,       // as a host's parameter does: set only when the interface reads another value
            otherSets,      // the other asynchronous interface
            synchronousSets,
            patchSets,
            block,          // one block
            sweep,          // blocks until what was applied has been swept out, no drain
            drain,
            newPatcher,
            expectShadow    // the own interface's value, read now
        };

        Action action;
        double value = 0.0;
        // Used by the steps that set a value through an interface. A patchSets step applies in the
        // next block whatever is given here.
        MillisecondTime delay = 0.0;
    };

    // ownHasHandler picks the interface under test: the first one has a handler and learns of
    // changes when drained, the second has none and learns of them from the sweep itself.
    struct EchoScript
    {
        const char* description;
        bool ownHasHandler;
        ParameterIndex index;
        std::vector<EchoStep> steps;
        double finalValue;
    };
}

TEST (ParameterInterfaceEcho, AReportOlderThanTheInterfacesNewerChangeNeverOverwritesItsShadow)
{
    using S = EchoStep;

    // Most scripts let an older report return after a newer wish. Take 0.5, then 0.7, then a
    // drain: if the report of 0.5 overwrote the shadow, the last step, wanting 0.5, would find it
    // already there and set nothing, and the patcher would stay at 0.7. With mode, the shadow
    // reads 2.4 until the patcher's own 2.0 comes back.
    const EchoScript scripts[] =
    {
        { "its older change comes back after its newer one was made", true, level,
          { { S::ownWants, 0.5 }, { S::sweep }, { S::ownWants, 0.7 }, { S::drain }, { S::expectShadow, 0.7 },
            { S::ownWants, 0.5 } }, 0.5 },
        { "a change the patch made before its newer one comes back after it", true, level,
          { { S::patchSets, 0.5 }, { S::sweep }, { S::ownWants, 0.7 }, { S::drain }, { S::expectShadow, 0.7 },
            { S::ownWants, 0.5 } }, 0.5 },
        { "another interface's change made before its newer one comes back after it", true, level,
          { { S::otherSets, 0.5 }, { S::sweep }, { S::ownWants, 0.7 }, { S::drain }, { S::expectShadow, 0.7 },
            { S::ownWants, 0.5 } }, 0.5 },
        { "a synchronous change made before its newer one comes back after it", true, level,
          { { S::synchronousSets, 0.5 }, { S::sweep }, { S::ownWants, 0.7 }, { S::drain }, { S::expectShadow, 0.7 },
            { S::ownWants, 0.5 } }, 0.5 },
        { "several of its older changes come back after its newest one", true, level,
          { { S::ownWants, 0.25 }, { S::sweep }, { S::ownWants, 0.5 }, { S::sweep }, { S::ownWants, 0.75 },
            { S::drain }, { S::expectShadow, 0.75 }, { S::ownWants, 0.25 } }, 0.25 },
        { "the patch rounds its change", true, mode,
          { { S::ownWants, 2.4 }, { S::sweep }, { S::drain }, { S::expectShadow, 2.0 } }, 2.0 },
        { "the patch rounds its newer change while the older one is on its way back", true, mode,
          { { S::ownWants, 3.0 }, { S::sweep }, { S::ownWants, 2.4 }, { S::drain }, { S::expectShadow, 2.4 },
            { S::sweep }, { S::drain }, { S::expectShadow, 2.0 } }, 2.0 },
        { "another interface changes the value after its change", true, level,
          { { S::ownWants, 0.5 }, { S::sweep }, { S::otherSets, 0.7 }, { S::sweep }, { S::drain },
            { S::expectShadow, 0.7 }, { S::ownWants, 0.5 } }, 0.5 },
        { "the patch changes the value after its change", true, level,
          { { S::ownWants, 0.5 }, { S::sweep }, { S::patchSets, 0.7 }, { S::sweep }, { S::drain },
            { S::expectShadow, 0.7 }, { S::ownWants, 0.5 } }, 0.5 },
        { "another interface's change made after its newer one, both on their way back", true, level,
          { { S::ownWants, 0.5 }, { S::sweep }, { S::ownWants, 0.7 }, { S::otherSets, 0.3 }, { S::sweep },
            { S::drain }, { S::expectShadow, 0.3 }, { S::ownWants, 0.7 } }, 0.7 },
        { "a new patcher changes the value itself after its change to the old one", true, level,
          { { S::ownWants, 0.5 }, { S::sweep }, { S::drain }, { S::newPatcher }, { S::patchSets, 0.7 }, { S::sweep },
            { S::drain }, { S::expectShadow, 0.7 }, { S::ownWants, 0.5 } }, 0.5 },
        { "without a handler: its older change is swept while its newer one waits for its time", false, level,
          { { S::ownWants, 0.5 }, { S::block }, { S::ownWants, 0.7, 30.0 }, { S::sweep }, { S::expectShadow, 0.7 },
            { S::ownWants, 0.5, 60.0 } }, 0.5 },
        { "without a handler: the patch's change is swept while its newer one waits for its time", false, level,
          { { S::patchSets, 0.5 }, { S::ownWants, 0.7, 30.0 }, { S::sweep }, { S::expectShadow, 0.7 } }, 0.7 },
        { "without a handler: the patch changes the value after its change", false, level,
          { { S::ownWants, 0.5 }, { S::sweep }, { S::patchSets, 0.7 }, { S::sweep }, { S::expectShadow, 0.7 } }, 0.7 },
    };

    for (const auto& script : scripts)
    {
        SCOPED_TRACE (script.description);

        // The second interface is made without a handler, so a single setup serves both kinds of
        // script.
        OrderEngine test (false);
        auto* own = script.ownHasHandler ? test.first.get() : test.second.get();
        auto* other = script.ownHasHandler ? test.second.get() : test.first.get();
        const auto index = script.index;
        int stepNumber = 0;

        for (const auto& step : script.steps)
        {
            SCOPED_TRACE ("step " + std::to_string (++stepNumber));
            const auto time = step.delay > 0.0 ? test.engine->getCurrentTime() + step.delay : 0.0;

            switch (step.action)
            {
                case S::ownWants:
                    // A wrong shadow does not only fail a direct check; it also keeps this set
                    // from happening, which then shows in the script's final value.
                    if (own->getParameterValue (index) != step.value)
                        own->setParameterValue (index, step.value, time);
                    break;

                case S::otherSets:        other->setParameterValue (index, step.value, time); break;
                case S::synchronousSets:  test.synchronous->setParameterValue (index, step.value, time); break;
                case S::patchSets:        test.patchSets (index, step.value); break;
                case S::block:            test.runBlocks (1); break;
                // 23 blocks in a row are sure to contain a sweep. The report then waits in the
                // outgoing queue until a drain step takes it.
                case S::sweep:            test.runBlocks (blocksPerPush); break;
                // Only the first interface has a handler to hand events to, so it is the one
                // drained here.
                case S::drain:            test.first->drainEvents(); break;

                case S::newPatcher:
                {
                    auto replacement = std::make_unique<TestPatcher> (standardParameters());
                    // The pointer has to be taken before the move, which leaves the unique_ptr
                    // empty.
                    test.patcher = replacement.get();
                    test.engine->setPatcher (std::move (replacement));
                    break;
                }

                case S::expectShadow:     EXPECT_EQ (own->getParameterValue (index), step.value); break;
            }
        }

        // 100 blocks last about 66.7 ms, and the longest delay in the scripts is 60 ms.
        test.runBlocks (100);   // past every delay in the scripts
        test.settle();

        EXPECT_EQ (test.patcher->getParameterValue (index), script.finalValue);
        EXPECT_EQ (own->getParameterValue (index), script.finalValue);
        EXPECT_EQ (other->getParameterValue (index), script.finalValue);
    }
}

TEST (ParameterInterfaceThreads, AHostThatSetsOnlyNewValuesAlwaysReadsBackTheLastOneItSet)
{
    constexpr int numWants = 20000;

    TestEngine test;
    RecordingHandler handler;
    auto shared = test.create (ParameterEventInterface::MultiProducer, &handler);

    std::atomic<bool> hostDone { false };
    std::atomic<bool> audioDone { false };
    std::atomic<int> blocksRun { 0 };

    std::thread audio ([&]
    {
        while (! hostDone.load())
        {
            test.runBlocks (1);
            blocksRun.fetch_add (1);
        }

        test.runBlocks (2 * blocksPerPush);
        audioDone.store (true);
    });

    auto drain = drainOnAThreadOfItsOwn (*shared, audioDone);

    // Like a host's parameter, which compares with the value it reads before it sets one. Nothing
    // else changes the parameter, so what it reads must be what it set last, whatever is still
    // on its way back from the engine.
    const double values[] = { 0.25, 0.5, 0.75 };
    // A fixed start value gives the same sequence of wishes on each run. It must not be zero,
    // because shifts and exclusive-ors would then produce nothing but zeros.
    uint32_t random = 2463534242u;
    double lastSet = 0.0;
    int misreads = 0;

    for (int i = 0; i < numWants; ++i)
    {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        // With only three values, the wish often equals the value just read. No change is made
        // then, which is the case where an outdated reading would do harm.
        const auto wanted = values[random % 3];
        const auto read = shared->getParameterValue (level);

        // This thread is the only one that changes the parameter, so any other reading means that
        // a report of an older change overwrote a newer one.
        if (read != lastSet)
            ++misreads;

        if (read != wanted)
        {
            shared->setParameterValue (level, wanted, 0.0);
            lastSet = wanted;
        }

        // At least one block between two wants, so that echoes keep coming back meanwhile.
        for (const auto before = blocksRun.load(); blocksRun.load() == before;)
            std::this_thread::yield();
    }

    // Ends the block loop. The audio thread then runs 46 more blocks to apply and sweep the last
    // change before it lets the draining thread finish.
    hostDone.store (true);
    audio.join();
    drain.join();

    EXPECT_EQ (misreads, 0);
    EXPECT_EQ (test.patcher->getParameterValue (level), lastSet);
    EXPECT_EQ (shared->getParameterValue (level), lastSet);
}
