#include "GroupSamplePlayer.h"
#include "KestrivelPatch.h"

#include "TesseraEngine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

using namespace Tessera;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr size_t chunk = 32;
    constexpr size_t chunksPerSecond = static_cast<size_t> (sampleRate) / chunk;

    /** Reports the real-time factor: processing time over the audio time processed. */
    void reportRealTimeFactor (benchmark::State& state, size_t framesPerIteration, double rate = sampleRate)
    {
        state.counters["rtf"] = benchmark::Counter (static_cast<double> (framesPerIteration) / rate,
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    /** A real engine running the whole patch, with every kit slot holding a stereo sample of
        two seconds recorded at 44.1 kHz, so that playing voices read through the interpolation. */
    class RunningPatch
    {
    public:
        explicit RunningPatch (double rate = sampleRate)
        {
            auto owned = std::make_unique<KestrivelPatch>();
            patch = owned.get();
            engine.setPatcher (std::move (owned));

            std::vector<float> samples (2 * 44100 * 2);

            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<float> ((i * 7919) % 2000) * 0.0005f - 0.5f;

            for (DataRefIndex slot = 1; slot <= 28; ++slot)
            {
                const auto bytes = samples.size() * sizeof (float);
                auto* block = new char[bytes];
                std::memcpy (block, samples.data(), bytes);
                engine.getExternalDataEvents().enqueue (ExternalDataEvent (patch->getDataRef (slot)->id, block, bytes,
                                                                           DataType { DataType::Float32Audio, 2, 44100.0 },
                                                                           ExternalDataEvent::Install,
                                                                           [] (const char*, char* data) { delete[] data; }));
            }

            engine.prepareToProcess (rate, chunk, false);
            renderChunk();
        }

        void renderChunk()
        {
            engine.processBlock (nullptr, 0, pointers.data(), 2, chunk, nullptr, nullptr);
        }

        /** Starts a sample on every group's voice, as the hit routing does for each hit. */
        void hitEveryGroup (int round)
        {
            for (int group = 1; group <= KestrivelPatch::numGroups; ++group)
            {
                hit.clear();

                for (const auto v : { static_cast<double> ((group * 3 + round) % 28), 0.0, 0.5, 0.0, 0.8 })
                    hit.push (v);

                auto& player = patch->getGroupPlayer (group);
                player.syncEventTime (engine.getCurrentTime());
                player.onTriggerList (hit);
            }
        }

        Engine engine;
        KestrivelPatch* patch = nullptr;
        list hit;
        std::array<std::array<SampleValue, chunk>, 2> outputs {};
        std::array<SampleValue*, 2> pointers { outputs[0].data(), outputs[1].data() };
    };
}

static void patchIdlePerSecond (benchmark::State& state)
{
    RunningPatch running;

    for (auto _ : state)
    {
        for (size_t i = 0; i < chunksPerSecond; ++i)
            running.renderChunk();

        benchmark::DoNotOptimize (running.outputs[0][0]);
    }

    reportRealTimeFactor (state, chunksPerSecond * chunk);
}

BENCHMARK (patchIdlePerSecond)->Unit (benchmark::kMillisecond);

static void patchAllGroupsPlayingPerSecond (benchmark::State& state)
{
    RunningPatch running;
    int round = 0;

    // Each second starts new samples, which last longer than the second, so all eight voices
    // play throughout.
    for (auto _ : state)
    {
        running.hitEveryGroup (round++);

        for (size_t i = 0; i < chunksPerSecond; ++i)
            running.renderChunk();

        benchmark::DoNotOptimize (running.outputs[0][0]);
    }

    reportRealTimeFactor (state, chunksPerSecond * chunk);
}

BENCHMARK (patchAllGroupsPlayingPerSecond)->Unit (benchmark::kMillisecond);

//==============================================================================
// The whole patch at both usual host rates, in the 32-sample chunks the plug-in runs it in.
// Each benchmark takes the sample rate as its argument and reports the real-time factor of one
// second of audio.

namespace
{
    constexpr ParameterIndex faderParameter = PatchParameter::fader;

    size_t chunksPerSecondAt (double rate)
    {
        return static_cast<size_t> (rate) / chunk;
    }

    void renderSecond (RunningPatch& running, double rate)
    {
        for (size_t i = 0, n = chunksPerSecondAt (rate); i < n; ++i)
            running.renderChunk();
    }
}

static void fullPatchIdle (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    RunningPatch running (rate);

    for (auto _ : state)
    {
        renderSecond (running, rate);
        benchmark::DoNotOptimize (running.outputs[0][0]);
    }

    reportRealTimeFactor (state, chunksPerSecondAt (rate) * chunk, rate);
}

BENCHMARK (fullPatchIdle)->Arg (44100)->Arg (48000)->Unit (benchmark::kMillisecond);

static void fullPatchIdleWithTheTransportPlaying (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    RunningPatch running (rate);

    // As in a host that plays: the looper follows the bars at every sample, and keeps the loop.
    running.engine.scheduleEvent (TempoEvent { running.engine.getCurrentTime(), 120.0 });
    running.engine.scheduleEvent (TransportEvent { running.engine.getCurrentTime(), 1 });

    for (auto _ : state)
    {
        renderSecond (running, rate);
        benchmark::DoNotOptimize (running.outputs[0][0]);
    }

    reportRealTimeFactor (state, chunksPerSecondAt (rate) * chunk, rate);
}

BENCHMARK (fullPatchIdleWithTheTransportPlaying)->Arg (44100)->Arg (48000)->Unit (benchmark::kMillisecond);

static void fullPatchAllGroupsPitchedAndFiltered (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    RunningPatch running (rate);

    // Every voice reads through the interpolation, and each group's filter has one stage well
    // inside the audio band: low-pass at -50 on odd groups, high-pass at +50 on even ones.
    for (int group = 0; group < KestrivelPatch::numGroups; ++group)
    {
        running.patch->setParameterValue (PatchParameter::groupPitch (group + 1), 3.0, running.engine.getCurrentTime());
        running.patch->setParameterValue (PatchParameter::groupFilter (group + 1), group % 2 == 0 ? -50.0 : 50.0, running.engine.getCurrentTime());
    }

    int round = 0;

    for (auto _ : state)
    {
        running.hitEveryGroup (round++);
        renderSecond (running, rate);
        benchmark::DoNotOptimize (running.outputs[0][0]);
    }

    reportRealTimeFactor (state, chunksPerSecondAt (rate) * chunk, rate);
}

BENCHMARK (fullPatchAllGroupsPitchedAndFiltered)->Arg (44100)->Arg (48000)->Unit (benchmark::kMillisecond);

static void fullPatchTenSecondsAfterTheLastHit (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    RunningPatch running (rate);

    // The filters' tails have decayed far below anything audible by now: this is where
    // subnormal numbers would cost the most.
    running.hitEveryGroup (0);

    for (int second = 0; second < 10; ++second)
        renderSecond (running, rate);

    for (auto _ : state)
    {
        renderSecond (running, rate);
        benchmark::DoNotOptimize (running.outputs[0][0]);
    }

    reportRealTimeFactor (state, chunksPerSecondAt (rate) * chunk, rate);
}

BENCHMARK (fullPatchTenSecondsAfterTheLastHit)->Arg (44100)->Arg (48000)->Unit (benchmark::kMillisecond);

static void fullPatchFaderAlternatingEveryChunk (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    RunningPatch running (rate);
    auto position = 0.0;

    // Every chunk the fader jumps end to end, crossing every trig point and recording the loop.
    for (auto _ : state)
    {
        for (size_t i = 0, n = chunksPerSecondAt (rate); i < n; ++i)
        {
            position = 1.0 - position;
            running.engine.scheduleEvent (ParameterEvent { faderParameter, running.engine.getCurrentTime(), position, nullptr, nullptr });
            running.renderChunk();
        }

        benchmark::DoNotOptimize (running.outputs[0][0]);
    }

    reportRealTimeFactor (state, chunksPerSecondAt (rate) * chunk, rate);
}

BENCHMARK (fullPatchFaderAlternatingEveryChunk)->Arg (44100)->Arg (48000)->Unit (benchmark::kMillisecond);
