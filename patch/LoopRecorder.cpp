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

    /** trunc (x): for the numbers from 0 up to 2^52, which the loop's positions and phases are,
        the conversion to an integer and back, which drops the fraction just as exactly. */
    inline double wholePart (double x) noexcept
    {
        return x >= 0.0 && x < 0x1p52 ? static_cast<double> (static_cast<int64_t> (x)) : std::trunc (x);
    }

    /** The patch's modulo: the remainder takes the dividend's sign, and a divisor of 0 gives 0. */
    inline double patchModulo (double x, double divisor) noexcept
    {
        if (divisor == 0.0)
            return 0.0;

        if (divisor == wholePart (divisor) && x == wholePart (x))
            return std::fmod (x, divisor);

        const auto l = std::abs (divisor);

        if (x >= 2.0 * l || x <= -2.0 * l)
            return (x / l - wholePart (x / l)) * l;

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

    const auto slide = std::max (1.0, std::abs (faderSlideTimeMs * patch.getSampleRate() * 0.001));
    auto y = faderSmoothValue;
    size_t i = 0;

    smoothedSteadyFrom = frames;

    // A step that leaves the value as it was leaves it there for every later step of the
    // block: from the sample before it on, the signal holds that value.
    for (; i < frames; ++i)
    {
        const auto next = y + (faderSmoothTarget - y) / slide;
        const auto settled = sameBits (next, y);
        y = next;

        if (settled)
        {
            smoothedSteadyFrom = i > 0 ? i - 1 : 0;
            break;
        }

        smoothed[i] = y;
    }

    smoothedSteadyValue = y;
    faderSmoothValue = y;

    if (smoothedSteadyFrom > 0 && smoothedSteadyFrom < frames)
        std::fill (smoothed + smoothedSteadyFrom, smoothed + frames, y);

    // Taken once per block: a change by any of the block's events holds for all its samples,
    // wherever in the block the event fell. Its scope shows half the flag.
    looperRecordFlag = patch.getFaderRoad().getLooperGateLevel();
}

double LoopRecorder::positionInLoop (double phase) noexcept
{
    // The same phase in the same loop lies at the same position: while the cycle stands still
    // the position is not worked out again.
    if (! sameBits (phase, positionPhase) || ! sameBits (loopLength, positionLoopLength))
    {
        positionPhase = phase;
        positionLoopLength = loopLength;
        phasePosition = wholePart (patchModulo (phase, loopLength) * cyclePositions);
    }

    return phasePosition;
}

SignalView LoopRecorder::getSmoothedFaderSignal() const noexcept
{
    return smoothedSteadyFrom == 0 ? SignalView::holding (smoothedSteadyValue) : SignalView::of (signals[smoothedFaderSignal]);
}

SignalView LoopRecorder::getLooperReadSignal() const noexcept
{
    return readOutSteadyFrom == 0 ? SignalView::holding (readOutSteadyValue) : SignalView::of (signals[looperReadSignal]);
}

void LoopRecorder::recordAndReadLoop (size_t frames)
{
    followLoopPositions (frames);
    writeAndReadLoop (frames);
}

void LoopRecorder::followLoopPositions (size_t frames)
{
    const auto& transport = patch.getTransport();
    const auto sampleRate = patch.getSampleRate();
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

    // With the transport stopped for the whole block the bar phase only holds, and the phase
    // it would count from matters only in whether it is a number.
    const auto stoppedThroughout = ! anyNonZero (transportStateSignal, frames);

    if (following)
    {
        const auto beat = transport.getBeatTimeAtTime (patch.getEventTime());

        if (stoppedThroughout)
        {
            following = std::isfinite (beat);
        }
        else
        {
            phase = std::fmod (beat, barBeats);
            countdown = roundHalfAwayFromZero ((barBeats - phase) * 60.0 * sampleRate / tempo);
            period = roundHalfAwayFromZero (60.0 * barBeats * sampleRate / tempo);
            increment = tempo / 60.0 / sampleRate;
            following = std::isfinite (phase);
        }
    }

    if (frames > 0)
    {
        if (cycleRateMarker != cycleBars)
            cycleStepFactor = 1.0 / cycleBars;

        cycleRateMarker = cycleBars;
    }

    positionSteadyFrom = frames;

    // The cycle is followed in locals: the positions written on the way could otherwise be
    // taken for the cycle's own fields.
    auto cycle = cyclePhase;
    auto memory = cycleInputMemory;
    auto lastBarPhase = barPhaseLast;
    const auto stepFactor = cycleStepFactor;
    const auto length = loopLength;

    for (size_t i = 0; i < frames; ++i)
    {
        const auto cycleBefore = cycle;
        const auto memoryBefore = memory;
        auto barPhase = 0.0;

        if (following)
        {
            if (transportStateSignal[i] == 0.0)
            {
                barPhase = lastBarPhase;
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

            lastBarPhase = barPhase;
        }

        // The cycle moves on by a sixteenth of every step of the bar phase, taking the wrap
        // from 1 back to 0 as a step forward.
        auto d = barPhase - memory;

        if (d < -0.5)
            d += 1.0;
        else if (d > 0.5)
            d -= 1.0;

        cycle += d * stepFactor;

        if (cycle > 1.0 || cycle < 0.0)
            cycle -= std::floor (cycle);

        memory = barPhase;

        if (stoppedThroughout)
        {
            const auto position = positionInLoop (cycle);

            // While the bar phase holds, a sample that leaves the cycle where it was leaves
            // every later sample of the block there too, at the same position.
            if (sameBits (cycle, cycleBefore) && sameBits (memory, memoryBefore))
            {
                positionSteadyFrom = i;
                positionSteadyValue = position;
                break;
            }

            positions[i] = position;
        }
        else
        {
            positions[i] = wholePart (patchModulo (cycle, length) * cyclePositions);
        }
    }

    cyclePhase = cycle;
    cycleInputMemory = memory;
    barPhaseLast = lastBarPhase;
}

void LoopRecorder::writeAndReadLoop (size_t frames)
{
    auto* positions = signals[looperReadSignal];
    const auto* smoothed = signals[smoothedFaderSignal];
    const auto positionAt = [&] (size_t i) { return i < positionSteadyFrom ? positions[i] : positionSteadyValue; };
    const auto smoothedAt = [&] (size_t i) { return i < smoothedSteadyFrom ? smoothed[i] : smoothedSteadyValue; };

    // From here on every sample writes the same value to the same position.
    const auto steadyFrom = std::max (positionSteadyFrom, smoothedSteadyFrom);

    // Record or keep: with the flag at 1 the stored value is written back unchanged.
    if (auto* writer = looperWriteView.get(); writer != nullptr && writer->cachedChannels != 0 && writer->cachedData != nullptr)
    {
        const auto frameCount = static_cast<double> (writer->cachedSize);
        const auto k = looperRecordFlag;
        auto* data = writer->cachedData;

        // A write of the same value to the same position as the last one, which left the stored
        // value as it was, leaves it as it is again.
        auto lastPosition = -1.0;
        auto lastValue = 0.0;
        auto lastChangedNothing = false;

        for (size_t i = 0; i < frames; ++i)
        {
            const auto p = positionAt (i);

            if (! (p >= 0.0 && p < frameCount))
            {
                if (i >= steadyFrom)
                    break;

                continue;
            }

            const auto smoothedValue = smoothedAt (i);

            if (lastChangedNothing && sameBits (p, lastPosition) && sameBits (smoothedValue, lastValue))
            {
                if (i >= steadyFrom)
                    break;

                continue;
            }

            auto& stored = data[static_cast<uint64_t> (p) * writer->cachedChannels];
            auto v = smoothedValue;

            if (k != 0.0)
                v = v + k * (stored - v);

            lastChangedNothing = sameBits (v, stored);
            lastPosition = p;
            lastValue = smoothedValue;
            stored = v;
            writer->dataRef->touched = true;

            // From here on the same write only repeats.
            if (lastChangedNothing && i >= steadyFrom)
                break;
        }
    }

    // Read, after the whole block was written: positions are whole numbers, so the read-out is
    // the stored frame itself.
    const auto* reader = looperReadView.get();
    const auto readable = reader != nullptr && reader->cachedSize != 0 && reader->cachedChannels != 0 && reader->cachedData != nullptr;
    const auto readFrames = readable ? static_cast<double> (reader->cachedSize) : 0.0;

    const auto read = [&] (double p)
    {
        return readable && p >= 0.0 && p < readFrames ? reader->cachedData[static_cast<uint64_t> (p) * reader->cachedChannels] : 0.0;
    };

    for (size_t i = 0; i < positionSteadyFrom; ++i)
        positions[i] = read (positions[i]);

    readOutSteadyFrom = positionSteadyFrom;

    if (positionSteadyFrom < frames)
    {
        readOutSteadyValue = read (positionSteadyValue);

        if (positionSteadyFrom > 0)
            std::fill (positions + positionSteadyFrom, positions + frames, readOutSteadyValue);
    }
}

void LoopRecorder::sampleLoopReadOut (size_t frames)
{
    const auto counter = static_cast<double> (looperCaptureCounter);

    // The sample counts only grow through the block, so when its last sample is not due yet,
    // none is.
    if (frames == 0 || counter + static_cast<double> (frames - 1) < nextLooperCapture)
    {
        looperCaptureCounter += static_cast<int64_t> (frames);
        return;
    }

    const auto sampleRate = patch.getSampleRate();
    const auto readOut = getLooperReadSignal();
    const auto step = looperSampleIntervalMs * sampleRate * 0.001;
    const auto nextBlockTime = patch.getEventTime() + static_cast<double> (frames) * 1000.0 / sampleRate;

    // A step that is not a positive number would take a sample at every audio sample from now on.
    if (step > 0.0)
    {
        for (size_t i = 0; i < frames; ++i)
        {
            if (counter + static_cast<double> (i) >= nextLooperCapture)
            {
                patch.getEngine()->scheduleClockEventWithValue (&patch, looperSampleClock, nextBlockTime, readOut[i]);
                nextLooperCapture += step;
            }
        }
    }

    looperCaptureCounter += static_cast<int64_t> (frames);
}

} // namespace Tessera
