#include "KestrivelPatch.h"

#include "SubpatcherFrame.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

namespace
{
    constexpr MessageTag peakTag = messageTag ("peak");
    constexpr MessageTag setupTag = messageTag ("setup");
    constexpr MessageTag monitorTag = messageTag ("monitor");
    constexpr MessageTag groupRmsTag = messageTag ("GroupRms");

    constexpr int64_t scopeInterval = 256;
    constexpr uint64_t scopeReportLength = 128;

    /** The level meters' display curve: peaks 0 to 1 onto levels 0 to 1 along x^0.2. */
    constexpr ScaleMap levelCurve { 0.0, 1.0, 0.0, 1.0, 0.2 };
    constexpr double levelFallSlide = 10.0;
    constexpr double levelScale = 100.0;
    constexpr double levelUnscale = 0.01;

    /** Drops a ramp's finished front segment in place, so that ending a segment costs no storage
        on the audio thread. */
    void removeFrontSegment (list& queue) noexcept
    {
        const auto taken = std::min<uint64_t> (queue.size(), 3);
        const auto remaining = queue.size() - taken;

        for (uint64_t i = 0; i < remaining; ++i)
            queue[i] = queue[taken + i];

        queue.resize (remaining);
    }

    /** The mean of two channels as the patch forms it: a + weight * (b - a). */
    inline double weightedMean (double a, double b, double weight) noexcept
    {
        return a + weight * (b - a);
    }
}

//==============================================================================
void KestrivelPatch::receiveRampTargets (SegmentRamp& ramp, const list& targets, double now, uint64_t counter, double rate)
{
    ramp.segmentList.clear();

    for (const auto value : targets)
        ramp.segmentList.push (value);

    const auto n = targets.size();

    if (n == 0)
        return;

    auto& queue = ramp.rampQueue;

    if (n == 1 && ramp.rampTimeMs == 0.0)
    {
        queue.clear();
        ramp.heldValue = targets[0];
        return;
    }

    auto last = ramp.heldValue;
    auto lastEnd = static_cast<double> (counter);

    // The segment under way is cut at now, at the value it has reached there.
    for (uint64_t i = 0; i < queue.size(); i += 3)
    {
        const auto end = queue[i + 2];
        lastEnd = end;

        if (end > now)
        {
            last = queue[i] - (end - now) * queue[i + 1];
            queue[i] = last;
            queue[i + 2] = now;
            queue.resize (i + 3);
            lastEnd = now;
            break;
        }

        last = queue[i];
    }

    // Until the event's own sample the old value holds.
    if (lastEnd < now)
    {
        queue.push (last);
        queue.push (0.0);
        queue.push (now);
    }

    auto start = now;

    for (uint64_t i = 0; i < n; i += 2)
    {
        auto samples = ramp.rampTimeMs * rate * 0.001;

        if (i + 1 < n)
        {
            samples = targets[i + 1] * rate * 0.001;

            if (ramp.keepTime != 0.0)
                ramp.rampTimeMs = targets[i + 1];
        }

        // Written so that a time that is not a number becomes one sample as well.
        if (! (samples > 0.0))
            samples = 1.0;

        const auto target = targets[i];
        queue.push (target);
        queue.push ((target - last) / samples);
        queue.push (start + samples);

        start += samples;
        last = target;
    }
}

bool KestrivelPatch::playRamp (SegmentRamp& ramp, double* signal, size_t frames, uint64_t counter)
{
    auto& queue = ramp.rampQueue;
    auto value = ramp.heldValue;
    auto finished = false;
    size_t i = 0;

    while (! queue.empty() && i < frames)
    {
        const auto target = queue[0];
        const auto increment = queue[1];
        auto left = queue[2] - static_cast<double> (counter) - static_cast<double> (i);

        while (left > 0.0 && i < frames)
        {
            signal[i++] = value;
            value += increment;
            left -= 1.0;
        }

        // Written so that an end that is not a number finishes the segment instead of stalling it.
        if (! (left > 0.0))
        {
            value = target;
            removeFrontSegment (queue);

            if (queue.empty())
            {
                finished = true;

                if (ramp.keepTime == 0.0)
                    ramp.rampTimeMs = 0.0;
            }
        }
    }

    for (; i < frames; ++i)
        signal[i] = value;

    ramp.heldValue = value;
    return finished;
}

//==============================================================================
void KestrivelPatch::PeakMeter::setUp (double rate) noexcept
{
    const auto samples = rate * 50.0 * 0.001;
    interval = std::isfinite (samples) ? static_cast<int64_t> (samples) : 0;
    remaining = interval;
    setUpDone = true;
}

void KestrivelPatch::PeakMeter::measure (const double* a, const double* b, double weight, size_t frames) noexcept
{
    for (size_t i = 0; i < frames; ++i)
        peak = std::max (peak, std::abs (weightedMean (a[i], b[i], weight)));
}

void KestrivelPatch::PeakMeter::report (KestrivelPatch& patch, size_t frames)
{
    remaining -= static_cast<int64_t> (frames);

    if (remaining > 0)
        return;

    auto* engine = patch.getEngine();
    engine->sendNumberMessage (peakTag, objectId, peak, patch.eventTime);

    // The reading is handled at the start of the next block.
    engine->scheduleClockEventWithValue (&patch, levelClock,
                                         patch.eventTime + static_cast<double> (frames) * 1000.0 / patch.sampleRate,
                                         peak);
    peak = 0.0;
    remaining = interval;
}

void KestrivelPatch::SignalScope::setUp (KestrivelPatch& patch)
{
    mode = 1.0;

    list settings;

    for (const auto value : { 1.0, 1.0, patch.sampleRate, 0.0, 1.0, 0.0, 0.0, static_cast<double> (scopeReportLength), 1.0 })
        settings.push (value);

    patch.getEngine()->sendListMessage (setupTag, objectId, settings, patch.eventTime);

    countdown = scopeInterval;
    values.reserve (scopeReportLength);
    setUpDone = true;
}

void KestrivelPatch::SignalScope::watch (KestrivelPatch& patch, const double* signal, size_t frames)
{
    if (mode != 1.0)
        return;

    for (size_t i = 0; i < frames; ++i)
    {
        const auto x = signal[i];
        const auto magnitude = std::abs (x);

        if (magnitude > runningPeak)
            sign = x < 0.0 ? -1.0 : 1.0;

        runningPeak = std::max (runningPeak, magnitude);

        if (--countdown > 0)
            continue;

        countdown = scopeInterval;
        values.push (sign * runningPeak);
        runningPeak = 0.0;

        if (values.size() >= scopeReportLength)
        {
            patch.getEngine()->sendListMessage (monitorTag, objectId, values, patch.eventTime);
            values.clear();
        }
    }
}

//==============================================================================
bool KestrivelPatch::processLevelClock (ClockId clockIndex, ParameterValue peak)
{
    const auto meter = std::find_if (peakMeters.begin(), peakMeters.end(),
                                     [clockIndex] (const PeakMeter& m) { return m.levelClock == clockIndex; });

    if (meter == peakMeters.end())
        return false;

    const auto element = static_cast<size_t> (meter - peakMeters.begin());
    auto& chain = levelChains[element];

    // A level rises to a louder peak at once and falls by a tenth of the distance per reading.
    const auto curved = levelCurve.map (peak);
    const auto slide = chain.smoothedLevel < curved ? 1.0 : 1.0 / std::max (1.0, std::abs (levelFallSlide));
    chain.smoothedLevel = chain.smoothedLevel + (curved - chain.smoothedLevel) * slide;

    const auto level = roundHalfAwayFromZero (chain.smoothedLevel * levelScale) * levelUnscale;
    const auto unchanged = level == chain.lastLevel;
    chain.lastLevel = level;

    if (unchanged)
        return true;

    if (groupLevelList.size() < levelChains.size())
        groupLevelList.resize (levelChains.size());

    groupLevelList[element] = level;
    getEngine()->sendListMessage (groupRmsTag, 0, groupLevelList, eventTime);
    return true;
}

//==============================================================================
void KestrivelPatch::prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool force)
{
    if (newMaxBlockSize > maxBlockSize || ! buffersAllocated)
    {
        const auto keptFrames = buffersAllocated ? maxBlockSize : 0;

        for (auto** signal : { &groupSignals[0], &groupSignals[1], &mixSignals[0], &mixSignals[1],
                               &masterGainSignals[0], &masterGainSignals[1], &faderRampSignal, &discardSignal,
                               &smoothedFaderSignal, &recordFlagSignal, &looperReadSignal })
            growBlockBuffer (*signal, keptFrames, newMaxBlockSize);

        bufferFrames = newMaxBlockSize;
        buffersAllocated = true;
    }

    const auto changed = newSampleRate != sampleRate || newMaxBlockSize != maxBlockSize;

    if (changed)
    {
        blockSize = static_cast<int64_t> (newMaxBlockSize);
        maxBlockSize = newMaxBlockSize;
        sampleRate = newSampleRate;
        inverseSampleRate = 1.0 / newSampleRate;
    }

    setUpMetersAndScopes (force, changed);
    prepareTransportSignals (force);

    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.prepareToProcess (newSampleRate, newMaxBlockSize, force); });
}

void KestrivelPatch::setUpMetersAndScopes (bool force, bool changed)
{
    const auto due = [=] (bool setUpDone) { return ! setUpDone || changed || force; };

    for (auto& scope : signalScopes)
        if (due (scope.setUpDone))
            scope.setUp (*this);

    if (due (looperCycleSetUpDone))
        resetLooperCycle();

    for (auto& meter : peakMeters)
        if (due (meter.setUpDone))
            meter.setUp (sampleRate);

    // The level list is sent whole from the first reading on; its room is taken here.
    if (groupLevelList.size() < levelChains.size())
        groupLevelList.resize (levelChains.size());
}

//==============================================================================
void KestrivelPatch::process (const SampleValue* const*, size_t,
                              SampleValue* const* outputs, size_t numOutputs,
                              size_t frames)
{
    blockSize = static_cast<int64_t> (frames);
    eventTime = getEngine()->getCurrentTime();
    sampleOffset = 0;

    auto* out1 = numOutputs >= 1 && outputs[0] != nullptr ? outputs[0] : discardSignal;
    auto* out2 = numOutputs >= 2 && outputs[1] != nullptr ? outputs[1] : discardSignal;

    // A block larger than the buffers were sized for cannot be worked on; it stays silent.
    if (frames > bufferFrames)
    {
        for (size_t channel = 0; channel < std::min<size_t> (numOutputs, 2); ++channel)
            if (outputs[channel] != nullptr)
                std::fill (outputs[channel], outputs[channel] + frames, 0.0);

        return;
    }

    // The fader looper's steps are interleaved with the scopes that watch them.
    smoothFaderTarget (frames);
    signalScopes[0].watch (*this, smoothedFaderSignal, frames);
    signalScopes[1].watch (*this, recordFlagSignal, frames);

    playRamp (faderRamp, faderRampSignal, frames, sampleCounter);
    signalScopes[2].watch (*this, faderRampSignal, frames);

    recordAndReadLoop (frames);
    signalScopes[3].watch (*this, looperReadSignal, frames);
    sampleLoopReadOut (frames);

    processSubpatcher (quantizerSlot, frames);

    playRamp (masterGainRampLeft, masterGainSignals[0], frames, sampleCounter);
    playRamp (masterGainRampRight, masterGainSignals[1], frames, sampleCounter);

    processSubpatcher (globalGainTaperSlot, frames);

    processGroupSound (1, frames);
    processSubpatcher (groupTaperSlots[0], frames);
    processGroupSound (2, frames);
    processSubpatcher (groupTaperSlots[1], frames);
    reportGroupLevels (1, 2, frames);

    processGroupSound (3, frames);
    processSubpatcher (groupTaperSlots[2], frames);
    processGroupSound (4, frames);
    processSubpatcher (groupTaperSlots[3], frames);
    processSubpatcher (bufferStoreSlot, frames);
    reportGroupLevels (3, 4, frames);

    processGroupSound (5, frames);
    processSubpatcher (groupTaperSlots[4], frames);
    processGroupSound (6, frames);
    processSubpatcher (groupTaperSlots[5], frames);
    reportGroupLevels (5, 6, frames);

    processGroupSound (7, frames);
    processSubpatcher (groupTaperSlots[6], frames);
    processGroupSound (8, frames);

    // Nothing limits the mix: values beyond full scale pass unchanged.
    for (size_t i = 0; i < frames; ++i)
    {
        out1[i] = mixSignals[0][i] * masterGainSignals[0][i];
        out2[i] = mixSignals[1][i] * masterGainSignals[1][i];
    }

    peakMeters[outputMeter].measure (out1, out2, outputMixWeight, frames);
    peakMeters[outputMeter].report (*this, frames);

    processSubpatcher (groupTaperSlots[7], frames);
    reportGroupLevels (7, 8, frames);

    finishTransportBlock (frames);
    sampleCounter += frames;
}

void KestrivelPatch::processSubpatcher (size_t slot, size_t frames)
{
    if (auto* subpatcher = subpatchers[slot])
        subpatcher->process (nullptr, 0, nullptr, 0, frames);
}

void KestrivelPatch::processGroupSound (int group, size_t frames)
{
    const auto index = static_cast<size_t> (group - 1);
    SampleValue* const channels[] = { groupSignals[0], groupSignals[1] };

    if (auto* player = subpatchers[groupPlayerSlots[index]])
        player->process (nullptr, 0, channels, 2, frames);

    // The filter works in place on its player's two channels.
    if (auto* filter = subpatchers[groupFilterSlots[index]])
    {
        const SampleValue* const filterInputs[] = { groupSignals[0], groupSignals[1] };
        filter->process (filterInputs, 2, channels, 2, frames);
    }

    for (size_t channel = 0; channel < 2; ++channel)
    {
        auto* mix = mixSignals[channel];
        const auto* groupChannel = groupSignals[channel];

        if (group == 1)
            std::copy (groupChannel, groupChannel + frames, mix);
        else
            for (size_t i = 0; i < frames; ++i)
                mix[i] += groupChannel[i];
    }

    peakMeters[index].measure (groupSignals[0], groupSignals[1], groupMixWeights[index], frames);
}

void KestrivelPatch::reportGroupLevels (int firstGroup, int lastGroup, size_t frames)
{
    for (auto group = firstGroup; group <= lastGroup; ++group)
        peakMeters[static_cast<size_t> (group - 1)].report (*this, frames);
}

void KestrivelPatch::releaseBlockBuffers() noexcept
{
    for (auto** signal : { &looperReadSignal, &recordFlagSignal, &smoothedFaderSignal, &discardSignal, &faderRampSignal,
                           &masterGainSignals[1], &masterGainSignals[0], &mixSignals[1], &mixSignals[0],
                           &groupSignals[1], &groupSignals[0] })
    {
        if (*signal != nullptr)
        {
            currentPlatform->free (*signal);
            *signal = nullptr;
        }
    }

    buffersAllocated = false;
    bufferFrames = 0;
}

} // namespace Tessera
