#include "LoopRecorder.h"

#include "KestrivelPatch.h"

#include "TesseraEngineInterface.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

namespace
{
    /** Loop positions per 16-bar cycle, whatever the tempo or the sample rate. */
    constexpr double cyclePositions = 44100.0;

    constexpr double cycleBars = 16.0;

    /** The patch's modulo: the remainder takes the dividend's sign, and a divisor of 0 gives 0. */
    double patchModulo (double x, double divisor) noexcept
    {
        if (divisor == 0.0)
            return 0.0;

        if (x == std::trunc (x) && divisor == std::trunc (divisor))
            return std::fmod (x, divisor);

        const auto l = std::abs (divisor);

        if (x >= 2.0 * l || x <= -2.0 * l)
            return (x / l - std::trunc (x / l)) * l;

        if (x >= l)
            return x - l;

        if (x <= -l)
            return x + l;

        return x;
    }
}

//==============================================================================
void LoopRecorder::setLooperBars (double bars)
{
    loopLength = std::pow (2.0, 4.0 - bars) * 0.03125;
}

void LoopRecorder::clearLoop (double v)
{
    // Both choices clear, so every change does, even to the value the parameter already had.
    if (v != 0.0 && v != 1.0)
        return;

    if (auto* view = looperClearView.get())
    {
        const auto channels = view->cachedChannels;
        const auto frames = view->cachedSize;
        auto* samples = view->cachedData;

        // -1 lies outside the fader's range, so a cleared loop plays back as no movement at all.
        if (channels != 0 && frames > 0 && samples != nullptr)
            std::fill (samples, samples + frames * channels, -1.0);
    }

    patch.getDataRef (0)->touched = true;
}

//==============================================================================
void LoopRecorder::bindViews (DataRef& looper)
{
    // Only the first view finds the looper untyped and makes it 64-bit audio with no channels.
    for (auto* view : { &looperWriteView, &looperSetupView, &looperReadView, &looperClearView })
        *view = Float64View (new Float64Buffer (&looper));
}

void LoopRecorder::repointViews (DataRef& looper) noexcept
{
    for (auto* view : { &looperWriteView, &looperSetupView, &looperReadView, &looperClearView })
    {
        if (*view)
        {
            (*view)->dataRef = &looper;
            (*view)->updateCachedSize();
        }
    }
}

void LoopRecorder::releaseViews() noexcept
{
    looperClearView.reset();
    looperReadView.reset();
    looperSetupView.reset();
    looperWriteView.reset();
}

void LoopRecorder::allocateBuffer (DataRef& looper, uint64_t bytes, double sampleRate)
{
    looper.requestedSizeInBytes = std::max<uint64_t> (looper.requestedSizeInBytes, bytes);
    looperSetupView->requestedChannels = 1;
    looper.dataType.samplerate = sampleRate;
    looperSetupView->updateCachedSize();

    for (auto* view : { &looperWriteView, &looperSetupView, &looperReadView, &looperClearView })
        (*view)->allocateIfNeeded();
}

const Float64Buffer* LoopRecorder::getView (int which) const noexcept
{
    switch (which)
    {
        case 0:  return looperWriteView.get();
        case 1:  return looperSetupView.get();
        case 2:  return looperReadView.get();
        case 3:  return looperClearView.get();
        default: return nullptr;
    }
}

void LoopRecorder::resetCycle() noexcept
{
    cyclePhase = 0.0;
    cycleInputMemory = 0.0;
    cycleStepFactor = 1.0;
    cycleRateMarker = 1.0;
    looperCycleSetUpDone = true;
}

//==============================================================================
void LoopRecorder::smoothFaderTarget (size_t frames)
{
    auto* smoothed = signals[smoothedFaderSignal];
    auto* recordFlag = signals[recordFlagSignal];

    const auto slide = std::max (1.0, std::abs (faderSlideTimeMs * patch.getSampleRate() * 0.001));
    auto y = faderSmoothValue;

    for (size_t i = 0; i < frames; ++i)
    {
        y += (faderSmoothTarget - y) / slide;
        smoothed[i] = y;
    }

    faderSmoothValue = y;

    // Taken once per block: a change by any of the block's events holds for all its samples,
    // wherever in the block the event fell.
    looperRecordFlag = patch.getFaderRoad().getLooperGateLevel();

    // Its scope shows half the flag.
    std::fill (recordFlag, recordFlag + frames, looperRecordFlag * 0.5);
}

void LoopRecorder::recordAndReadLoop (size_t frames)
{
    const auto& transport = patch.getTransport();
    const auto sampleRate = patch.getSampleRate();
    const auto* smoothed = signals[smoothedFaderSignal];
    const auto* transportStateSignal = transport.getTransportStateSignal();

    // Until the read step, the read-out signal carries each sample's loop position.
    auto* positions = signals[looperReadSignal];

    // The bar phase, locked to the beat position at the start of the block and counted on by
    // samples within it. P is the bar's length in beats: 4 at any steady tempo.
    const auto tempo = frames > 0 ? transport.getTempoSignal()[0] : transport.getLastTempo();
    const auto divisor = transport.getBarFrequency() * 480.0;
    const auto barBeats = divisor != 0.0 ? tempo * 8.0 / divisor : 0.0;

    auto phase = 0.0;
    auto countdown = 0.0;
    auto period = 0.0;
    auto increment = 0.0;

    // A tempo of zero or below, or none at all, leaves the bar phase at 0: the loop stands at
    // one position instead of the per-sample counting running away.
    auto following = barBeats > 0.0 && tempo > 0.0 && std::isfinite (barBeats) && std::isfinite (tempo);

    if (following)
    {
        phase = std::fmod (transport.getBeatTimeAtTime (patch.getEventTime()), barBeats);
        countdown = roundHalfAwayFromZero ((barBeats - phase) * 60.0 * sampleRate / tempo);
        period = roundHalfAwayFromZero (60.0 * barBeats * sampleRate / tempo);
        increment = tempo / 60.0 / sampleRate;
        following = std::isfinite (phase);
    }

    if (frames > 0)
    {
        if (cycleRateMarker != cycleBars)
            cycleStepFactor = 1.0 / cycleBars;

        cycleRateMarker = cycleBars;
    }

    for (size_t i = 0; i < frames; ++i)
    {
        auto barPhase = 0.0;

        if (following)
        {
            if (transportStateSignal[i] == 0.0)
            {
                barPhase = barPhaseLast;
            }
            else
            {
                barPhase = phase / barBeats;
                phase += increment;
                countdown -= 1.0;

                if (countdown <= 0.0)
                {
                    phase -= barBeats;
                    countdown = period;
                }
            }

            barPhaseLast = barPhase;
        }

        // The cycle moves on by a sixteenth of every step of the bar phase, taking the wrap
        // from 1 back to 0 as a step forward.
        auto d = barPhase - cycleInputMemory;

        if (d < -0.5)
            d += 1.0;
        else if (d > 0.5)
            d -= 1.0;

        cyclePhase += d * cycleStepFactor;

        if (cyclePhase > 1.0 || cyclePhase < 0.0)
            cyclePhase -= std::floor (cyclePhase);

        cycleInputMemory = barPhase;

        positions[i] = std::trunc (patchModulo (cyclePhase, loopLength) * cyclePositions);
    }

    // Record or keep: with the flag at 1 the stored value is written back unchanged.
    if (auto* writer = looperWriteView.get(); writer != nullptr && writer->cachedChannels != 0 && writer->cachedData != nullptr)
    {
        const auto frameCount = static_cast<double> (writer->cachedSize);
        const auto k = looperRecordFlag;
        auto* data = writer->cachedData;

        for (size_t i = 0; i < frames; ++i)
        {
            const auto p = positions[i];

            if (! (p >= 0.0 && p < frameCount))
                continue;

            auto& stored = data[static_cast<uint64_t> (p) * writer->cachedChannels];
            auto v = smoothed[i];

            if (k != 0.0)
                v = v + k * (stored - v);

            stored = v;
            writer->dataRef->touched = true;
        }
    }

    // Read, after the whole block was written: positions are whole numbers, so the read-out is
    // the stored frame itself.
    const auto* reader = looperReadView.get();
    const auto readable = reader != nullptr && reader->cachedSize != 0 && reader->cachedChannels != 0 && reader->cachedData != nullptr;
    const auto readFrames = readable ? static_cast<double> (reader->cachedSize) : 0.0;

    for (size_t i = 0; i < frames; ++i)
    {
        const auto p = positions[i];
        positions[i] = readable && p >= 0.0 && p < readFrames ? reader->cachedData[static_cast<uint64_t> (p) * reader->cachedChannels]
                                                              : 0.0;
    }
}

void LoopRecorder::sampleLoopReadOut (size_t frames)
{
    const auto sampleRate = patch.getSampleRate();
    const auto eventTime = patch.getEventTime();
    const auto* readOut = signals[looperReadSignal];
    const auto step = looperSampleIntervalMs * sampleRate * 0.001;
    const auto nextBlockTime = eventTime + static_cast<double> (frames) * 1000.0 / sampleRate;

    // A step that is not a positive number would take a sample at every audio sample from now on.
    if (step > 0.0)
    {
        for (size_t i = 0; i < frames; ++i)
        {
            if (static_cast<double> (looperCaptureCounter) + static_cast<double> (i) >= nextLooperCapture)
            {
                patch.getEngine()->scheduleClockEventWithValue (&patch, looperSampleClock, nextBlockTime, readOut[i]);
                nextLooperCapture += step;
            }
        }
    }

    looperCaptureCounter += static_cast<int64_t> (frames);
}

} // namespace Tessera
