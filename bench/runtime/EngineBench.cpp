#include "TesseraEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

using namespace Tessera;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr size_t chunk = 32;

    /** Reports the real-time factor: processing time over the audio time processed. */
    void reportRealTimeFactor (benchmark::State& state, size_t framesPerIteration)
    {
        state.counters["rtf"] = benchmark::Counter (static_cast<double> (framesPerIteration) / sampleRate,
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    /** A patcher whose clock does nothing, so the benchmark measures the engine alone. */
    class SinkPatcher final : public PatcherInterfaceImpl
    {
    public:
        size_t getNumOutputChannels() const override  { return 2; }
        void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool) override  { rate = newSampleRate; block = newMaxBlockSize; }
        double getSampleRate() const override    { return rate; }
        size_t getMaxBlockSize() const override  { return block; }
        void processClockEvent (MillisecondTime, ClockId, bool, ParameterValue) override  { ++clocks; }

        double rate = 0.0;
        size_t block = 0;
        uint64_t clocks = 0;
    };
}

static void engineOverheadPerChunk (benchmark::State& state)
{
    Engine engine;
    engine.prepareToProcess (sampleRate, chunk, false);

    std::array<std::array<SampleValue, chunk>, 2> outputs {};
    std::array<SampleValue*, 2> pointers { outputs[0].data(), outputs[1].data() };

    for (auto _ : state)
    {
        engine.processBlock (nullptr, 0, pointers.data(), 2, chunk, nullptr, nullptr);
        benchmark::DoNotOptimize (outputs[0][0]);
    }

    reportRealTimeFactor (state, chunk);
}

BENCHMARK (engineOverheadPerChunk);

namespace
{
    /** An engine with the sink patcher installed and prepared at 48 kHz for 32-sample chunks. */
    struct SinkEngine
    {
        SinkEngine()
        {
            auto owned = std::make_unique<SinkPatcher>();
            sink = owned.get();
            engine.setPatcher (std::move (owned));
            engine.prepareToProcess (sampleRate, chunk, false);
        }

        void runChunk()
        {
            engine.processBlock (nullptr, 0, pointers.data(), 2, chunk, nullptr, nullptr);
        }

        Engine engine;
        SinkPatcher* sink = nullptr;
        std::array<std::array<SampleValue, chunk>, 2> outputs {};
        std::array<SampleValue*, 2> pointers { outputs[0].data(), outputs[1].data() };
    };

    constexpr double chunkMs = chunk * 1000.0 / sampleRate;

    /** Offsets within one chunk, in the order they are scheduled. */
    std::vector<double> offsetsWithinAChunk (int count, bool shuffled)
    {
        std::vector<double> offsets;

        // In reverse, so that every insertion lands before everything already pending.
        for (int i = count; --i >= 0;)
            offsets.push_back (chunkMs * i / count);

        if (shuffled)
            std::shuffle (offsets.begin(), offsets.end(), std::mt19937 (5));

        return offsets;
    }

    /** Each iteration schedules a clock event at every offset from now and runs the chunk that
        dispatches them; the events are the items processed. */
    void scheduleAndRunChunks (benchmark::State& state, SinkEngine& test, const std::vector<double>& offsets)
    {
        for (auto _ : state)
        {
            const auto now = test.engine.getCurrentTime();

            for (const auto offset : offsets)
                test.engine.scheduleClockEvent (test.sink, 1, now + offset);

            test.runChunk();
        }

        benchmark::DoNotOptimize (test.sink->clocks);
        state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (offsets.size()));
    }

    void scheduleThenDispatch (benchmark::State& state, bool shuffled)
    {
        const auto pending = static_cast<int> (state.range (0));
        SinkEngine test;
        const auto offsets = offsetsWithinAChunk (pending, shuffled);

        scheduleAndRunChunks (state, test, offsets);
    }
}

/** The given number of events scheduled, all pending at once, then dispatched by one chunk. */
static void scheduleAndDispatch (benchmark::State& state)           { scheduleThenDispatch (state, false); }
static void scheduleAndDispatchShuffled (benchmark::State& state)   { scheduleThenDispatch (state, true); }

BENCHMARK (scheduleAndDispatch)->Arg (10)->Arg (100)->Arg (1000)->Arg (10000);
BENCHMARK (scheduleAndDispatchShuffled)->Arg (10)->Arg (100)->Arg (1000)->Arg (10000);

/** 32 events scheduled at shuffled times within the next chunk and dispatched, while the given
    number of later events stays pending. */
static void scheduleAndDispatchAmongPending (benchmark::State& state)
{
    constexpr int perChunk = 32;
    const auto waiting = static_cast<int> (state.range (0));
    SinkEngine test;

    std::mt19937 random (3);
    std::uniform_real_distribution<double> later (1000.0, 1.0e6);

    for (int i = 0; i < waiting; ++i)
        test.engine.scheduleClockEvent (test.sink, 2, later (random));

    const auto offsets = offsetsWithinAChunk (perChunk, true);

    scheduleAndRunChunks (state, test, offsets);
}

BENCHMARK (scheduleAndDispatchAmongPending)->Arg (10)->Arg (100)->Arg (1000)->Arg (10000);

/** One clock re-armed later every chunk (stopped, then scheduled again), as a timeout that each
    new touch pushes back, while the given number of other clocks' events stays pending. */
static void rearmClockAmongPending (benchmark::State& state)
{
    const auto waiting = static_cast<int> (state.range (0));
    SinkEngine test;

    std::mt19937 random (3);
    std::uniform_real_distribution<double> later (1000.0, 1.0e6);

    for (int i = 0; i < waiting; ++i)
        test.engine.scheduleClockEvent (test.sink, 2, later (random));

    for (auto _ : state)
    {
        const auto now = test.engine.getCurrentTime();
        test.engine.flushClockEvents (test.sink, 1, false);
        test.engine.scheduleClockEvent (test.sink, 1, now + 500.0);
        test.runChunk();
    }

    benchmark::DoNotOptimize (test.sink->clocks);
    state.SetItemsProcessed (state.iterations());
}

BENCHMARK (rearmClockAmongPending)->Arg (10)->Arg (100)->Arg (1000)->Arg (10000);
