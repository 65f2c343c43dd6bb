/*
 * Times parameter changes from the call that sets them to the end of the chunk that follows. A
 * stub patcher keeps the values in a plain array and answers each accepted change with a
 * notification to its engine, so little of the measured time is the patcher's own. Each iteration
 * sets a whole batch before it runs a single 32-sample chunk, so the cost of that chunk is spread
 * over the batch.
 */
#include "TesseraEngine.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace Tessera;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr size_t chunk = 32;
    constexpr ParameterIndex numParameters = 64;

    /** A patcher that stores each parameter value it is given and reports it, as a generated
        patch does, and does nothing else. */
    class ParameterSinkPatcher final : public PatcherInterfaceImpl
    {
    public:
        ParameterIndex getNumParameters() const override                     { return numParameters; }
        const char* getParameterName (ParameterIndex) const override        { return "p"; }
        const char* getParameterId (ParameterIndex) const override          { return "p"; }
        ParameterValue getParameterValue (ParameterIndex index) override    { return isKnown (index) ? values[static_cast<size_t> (index)] : 0.0; }
        // No clipping here, so the benchmark's steadily rising value stays different from one
        // change to the next.
        ParameterValue constrainParameterValue (ParameterIndex, ParameterValue value) const override  { return value; }

        void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime) override
        {
            if (! isKnown (index))
                return;

            values[static_cast<size_t> (index)] = value;
            // Stored before it is reported, so a read prompted by the notification finds the new
            // value. An unknown index has already returned and reports nothing.
            getEngine()->notifyParameterValueChanged (index, value, false);
        }

        void processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time) override
        {
            setParameterValue (index, value, time);
        }

        void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool) override  { rate = newSampleRate; block = newMaxBlockSize; }
        double getSampleRate() const override    { return rate; }
        size_t getMaxBlockSize() const override  { return block; }

    private:
        static bool isKnown (ParameterIndex index) noexcept  { return index >= 0 && index < numParameters; }

        std::array<double, static_cast<size_t> (numParameters)> values {};
        double rate = 0.0;
        size_t block = 0;
    };
}

/** The given number of parameter changes set through the many-producer interface, then taken in,
    applied and reported by one chunk: the road of a host's automation or a restore. */
static void parameterChangesThroughAnInterface (benchmark::State& state)
{
    const auto perChunk = static_cast<int> (state.range (0));

    Engine engine;
    engine.setPatcher (std::make_unique<ParameterSinkPatcher>());
    engine.prepareToProcess (sampleRate, chunk, false);

    // Declared after the engine, so it is destroyed before it.
    auto host = engine.createParameterInterface (ParameterEventInterface::MultiProducer, nullptr);

    std::array<std::array<SampleValue, chunk>, 2> outputs {};
    std::array<SampleValue*, 2> pointers { outputs[0].data(), outputs[1].data() };
    double value = 0.0;

    for (auto _ : state)
    {
        // Indices wrap at 64: a batch of 512 sets each parameter eight times before the chunk
        // runs, while a batch of 1 touches only parameter 0.
        for (int i = 0; i < perChunk; ++i)
            host->setParameterValue (i % numParameters, value += 0.001, 0.0);

        engine.processBlock (nullptr, 0, pointers.data(), 2, chunk, nullptr, nullptr);
    }

    benchmark::DoNotOptimize (host->getParameterValue (0));
    // Items are changes, not chunks, which makes the rates of different batch sizes comparable.
    state.SetItemsProcessed (state.iterations() * perChunk);
}

BENCHMARK (parameterChangesThroughAnInterface)->Arg (1)->Arg (64)->Arg (512);
