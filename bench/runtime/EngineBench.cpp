#include "TesseraEngine.h"

#include <benchmark/benchmark.h>

#include <array>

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

static void scheduleAndDispatch (benchmark::State& state)
{
    const auto pending = static_cast<int> (state.range (0));
    Engine engine;
    auto owned = std::make_unique<SinkPatcher>();
    auto* sink = owned.get();
    engine.setPatcher (std::move (owned));
    engine.prepareToProcess (sampleRate, chunk, false);

    std::array<std::array<SampleValue, chunk>, 2> outputs {};
    std::array<SampleValue*, 2> pointers { outputs[0].data(), outputs[1].data() };
    const auto chunkMs = chunk * 1000.0 / sampleRate;

    for (auto _ : state)
    {
        const auto now = engine.getCurrentTime();

        // Spread over the chunk in reverse, so every insertion searches the list.
        for (int i = pending; --i >= 0;)
            engine.scheduleClockEvent (sink, 1, now + chunkMs * i / pending);

        engine.processBlock (nullptr, 0, pointers.data(), 2, chunk, nullptr, nullptr);
    }

    benchmark::DoNotOptimize (sink->clocks);
    state.SetItemsProcessed (state.iterations() * pending);
}

BENCHMARK (scheduleAndDispatch)->Arg (10)->Arg (100)->Arg (1000)->Arg (10000);
