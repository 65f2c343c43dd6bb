#include "PatchMeters.h"

#include "KestrivelPatch.h"

#include "TesseraEngineInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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

    /** The mean of two channels as the patch forms it: a + weight * (b - a). */
    inline double weightedMean (double a, double b, double weight) noexcept
    {
        return a + weight * (b - a);
    }
}

//==============================================================================
void PatchMeters::announceOutputMeter()
{
    patch.getEngine()->sendNumberMessage (setupTag, peakMeters[outputMeter].objectId, 1.0, patch.getEventTime());
}

void PatchMeters::announceGroupMeters()
{
    for (size_t meter = 0; meter < outputMeter; ++meter)
        patch.getEngine()->sendNumberMessage (setupTag, peakMeters[meter].objectId, 1.0, patch.getEventTime());
}

void PatchMeters::setUpScopes (bool force, bool changed)
{
    for (auto& scope : signalScopes)
        if (! scope.setUpDone || changed || force)
            scope.setUp (patch);
}

void PatchMeters::setUpMeters (bool force, bool changed)
{
    for (auto& meter : peakMeters)
        if (! meter.setUpDone || changed || force)
            meter.setUp (patch.getSampleRate());

    // The level list is sent whole from the first reading on; its room is taken here.
    if (groupLevelList.size() < levelChains.size())
        groupLevelList.resize (levelChains.size());
}

//==============================================================================
void PatchMeters::watch (Scope scope, const SignalView& signal, size_t frames)
{
    signalScopes[scope].watch (patch, signal, frames);
}

void PatchMeters::measureGroup (int group, const double* a, const double* b, size_t frames) noexcept
{
    const auto index = static_cast<size_t> (group - 1);
    peakMeters[index].measure (a, b, groupMixWeights[index], frames);
}

void PatchMeters::measureOutput (const double* a, const double* b, size_t frames) noexcept
{
    peakMeters[outputMeter].measure (a, b, outputMixWeight, frames);
}

void PatchMeters::reportGroups (int firstGroup, int lastGroup, size_t frames)
{
    for (auto group = firstGroup; group <= lastGroup; ++group)
        peakMeters[static_cast<size_t> (group - 1)].report (patch, frames);
}

void PatchMeters::reportOutput (size_t frames)
{
    peakMeters[outputMeter].report (patch, frames);
}

bool PatchMeters::processLevelClock (ClockId clockIndex, double peak)
{
    const auto meter = std::find_if (peakMeters.begin(), peakMeters.end(),
                                     [clockIndex] (const PeakMeter& m) { return m.levelClock == clockIndex; });

    if (meter == peakMeters.end())
        return false;

    const auto element = static_cast<size_t> (meter - peakMeters.begin());
    auto& chain = levelChains[element];

    // A reading that is no number shows as one, where the display curve would make it 0; the
    // level starts afresh after it.
    if (std::isnan (chain.smoothedLevel))
        chain.smoothedLevel = 0.0;

    // A level rises to a louder peak at once and falls by a tenth of the distance per reading.
    const auto curved = std::isnan (peak) ? peak : levelCurve.map (peak);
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
    patch.getEngine()->sendListMessage (groupRmsTag, 0, groupLevelList, patch.getEventTime());
    return true;
}

//==============================================================================
void PatchMeters::PeakMeter::setUp (double rate) noexcept
{
    const auto samples = rate * 50.0 * 0.001;
    interval = std::isfinite (samples) ? static_cast<int64_t> (samples) : 0;
    remaining = interval;
    setUpDone = true;
}

void PatchMeters::PeakMeter::measure (const double* a, const double* b, double weight, size_t frames) noexcept
{
    // Two samples at a time: while every magnitude is finite the peak only grows to the largest
    // of them, magnitudes being at least +0; otherwise the block is measured sample by sample.
    using LaneMask = int64_t __attribute__ ((vector_size (2 * sizeof (int64_t))));
    const auto magnitudeOf = [weight] (DoublePair x, DoublePair y)
    {
        const auto mean = x + bothLanes (weight) * (y - x);
        return DoublePair (LaneMask (mean) & LaneMask { INT64_MAX, INT64_MAX });
    };

    DoublePair largest {}, unfinite {};
    size_t i = 0;

    for (; i + 1 < frames; i += 2)
    {
        DoublePair x, y;
        std::memcpy (&x, a + i, sizeof (x));
        std::memcpy (&y, b + i, sizeof (y));
        const auto magnitude = magnitudeOf (x, y);
        largest = magnitude > largest ? magnitude : largest;
        unfinite += magnitude - magnitude;
    }

    if (i < frames)
    {
        const auto magnitude = magnitudeOf (DoublePair { a[i], a[i] }, DoublePair { b[i], b[i] });
        largest = magnitude > largest ? magnitude : largest;
        unfinite += magnitude - magnitude;
    }

    if (frames > 0 && unfinite[0] == 0.0 && unfinite[1] == 0.0)
    {
        const auto blockPeak = largest[1] > largest[0] ? largest[1] : largest[0];

        if (blockPeak > peak)
            peak = blockPeak;

        return;
    }

    for (i = 0; i < frames; ++i)
    {
        // A NaN must show, and stay shown until the report: std::max would pass over it.
        const auto magnitude = std::abs (weightedMean (a[i], b[i], weight));

        if (magnitude > peak || std::isnan (magnitude))
            peak = magnitude;
    }
}

void PatchMeters::PeakMeter::report (KestrivelPatch& patch, size_t frames)
{
    remaining -= static_cast<int64_t> (frames);

    if (remaining > 0)
        return;

    auto* engine = patch.getEngine();
    engine->sendNumberMessage (peakTag, objectId, peak, patch.getEventTime());

    // The reading is handled at the start of the next block.
    engine->scheduleClockEventWithValue (&patch, levelClock,
                                         patch.getEventTime() + static_cast<double> (frames) * 1000.0 / patch.getSampleRate(),
                                         peak);
    peak = 0.0;
    remaining = interval;
}

void PatchMeters::SignalScope::setUp (KestrivelPatch& patch)
{
    mode = 1.0;

    list settings;

    for (const auto value : { 1.0, 1.0, patch.getSampleRate(), 0.0, 1.0, 0.0, 0.0, static_cast<double> (scopeReportLength), 1.0 })
        settings.push (value);

    patch.getEngine()->sendListMessage (setupTag, objectId, settings, patch.getEventTime());

    countdown = scopeInterval;
    values.reserve (scopeReportLength);
    setUpDone = true;
}

void PatchMeters::SignalScope::watch (KestrivelPatch& patch, const SignalView& signal, size_t frames)
{
    if (mode != 1.0)
        return;

    size_t i = 0;

    while (i < frames)
    {
        // The samples up to the next report; the countdown reaches 0 at the last of them.
        const auto due = countdown > 1 ? static_cast<uint64_t> (countdown) : uint64_t (1);
        const auto end = due < frames - i ? i + static_cast<size_t> (due) : frames;

        if (signal.constant)
            take (signal.value);
        else
            for (auto j = i; j < end; ++j)
                take (signal.samples[j]);

        countdown -= static_cast<int64_t> (end - i);
        i = end;

        if (countdown > 0)
            continue;

        countdown = scopeInterval;
        values.push (sign * runningPeak);
        runningPeak = 0.0;

        if (values.size() >= scopeReportLength)
        {
            patch.getEngine()->sendListMessage (monitorTag, objectId, values, patch.getEventTime());
            values.clear();
        }
    }
}

void PatchMeters::SignalScope::take (double x) noexcept
{
    const auto magnitude = std::abs (x);

    if (magnitude > runningPeak)
        sign = x < 0.0 ? -1.0 : 1.0;

    runningPeak = std::max (runningPeak, magnitude);
}

} // namespace Tessera
