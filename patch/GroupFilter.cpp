#include "GroupFilter.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

namespace
{
    constexpr MessageTag assignTag = messageTag ("assign");
    constexpr MessageTag modeTag = messageTag ("mode");
    constexpr MessageTag setupTag = messageTag ("setup");
    constexpr MessageTag sigTag = messageTag ("sig");
    constexpr MessageTag monitorTag = messageTag ("monitor");

    constexpr double twoPi = 6.283185307179586;

    /** Far below anything audible (about -400 dB) and far above the subnormal range, so a
        decaying tail ends in exact zeros whatever the processor's floating-point mode. */
    constexpr double silenceFloor = 1e-20;

    /** A section's memory on both lanes, with the output of the sample it last took. */
    struct SectionLanes
    {
        DoublePair y, x1, x2, y1, y2;
    };

    /** The step of a section whose output is not finite in at least one lane: that lane starts
        afresh and gives 0 for the sample. Kept out of the loop's way, and handed everything by
        value, so that the loop keeps its memory where it works on it. */
    [[gnu::cold, gnu::noinline]] SectionLanes stepPastNonFinite (SectionLanes s, DoublePair x) noexcept
    {
        SectionLanes next = s;

        for (int c = 0; c < 2; ++c)
        {
            if (std::isfinite (s.y[c]))
            {
                next.x2[c] = s.x1[c];
                next.x1[c] = x[c];
                next.y2[c] = s.y1[c];
                next.y1[c] = s.y[c];
            }
            else
            {
                next.x1[c] = next.x2[c] = next.y1[c] = next.y2[c] = 0.0;
                next.y[c] = 0.0;
            }
        }

        return next;
    }

    /** Moves both lanes of a section on by one sample with input x and output y. What is not
        finite would stay in a lane's feedback for good: that lane starts afresh instead and
        gives 0 for the sample. */
    inline void step (DoublePair& y, DoublePair x, DoublePair& x1, DoublePair& x2, DoublePair& y1, DoublePair& y2) noexcept
    {
        // A finite number less itself is 0; infinities and what is not a number give no number.
        using LaneMask = int64_t __attribute__ ((vector_size (2 * sizeof (int64_t))));
        const LaneMask finite = (y - y) == DoublePair {};

        if (__builtin_expect (finite[0] && finite[1], 1))
        {
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return;
        }

        const auto next = stepPastNonFinite ({ y, x1, x2, y1, y2 }, x);
        y = next.y;
        x1 = next.x1;
        x2 = next.x2;
        y1 = next.y1;
        y2 = next.y2;
    }

    /** The inlet's clip: above the top gives the top, anything else at least the bottom. */
    double clip (double x, double low, double high) noexcept
    {
        return x > high ? high : std::max (low, x);
    }
}

//==============================================================================
KestrivelPatch::GroupFilter::GroupFilter (const char* nameInPatch, const char* lowPassMonitorText, const char* highPassMonitorText) noexcept
    : SubpatcherFrame (nameInPatch)
{
    lowPassMonitor.text = lowPassMonitorText;
    lowPassMonitor.objectId = messageTag (lowPassMonitorText);
    highPassMonitor.text = highPassMonitorText;
    highPassMonitor.objectId = messageTag (highPassMonitorText);
}

void KestrivelPatch::GroupFilter::initialize()
{
    SubpatcherFrame::initialize();

    // Both ramps jump straight to each new cut-off.
    for (auto* ramp : { &highPassRamp, &lowPassRamp })
    {
        ramp->reset (0.0, 0.0, 5.0);
        ramp->reserve (0);
    }

    qValue = 0.0;

    for (auto* monitor : { &lowPassMonitor, &highPassMonitor })
    {
        monitor->reportInterval = 0;
        monitor->countdown = 0;
        monitor->lastReported = 0.0;
        monitor->passThrough = false;
        monitor->sigValue = 0.0;
    }

    lowPassStage = CoefficientStage { 0 };
    highPassStage = CoefficientStage { 1 };

    for (auto* section : { &lowPassLeft, &lowPassRight, &highPassRight, &highPassLeft })
        *section = BiquadSection {};

    rampInput.reserve (1);
    reportList.reserve (1);
    sampleCounter = 0;
    setUpDone = false;
    updateSilentMemory();
}

void KestrivelPatch::GroupFilter::startUp()
{
    auto* engine = getEngine();

    for (auto* monitor : { &lowPassMonitor, &highPassMonitor })
    {
        monitor->passThrough = true;
        engine->sendNumberMessage (setupTag, monitor->objectId, 1.0, getEventTime());
    }

    qValue = defaultQ;
}

//==============================================================================
void KestrivelPatch::GroupFilter::setFilterValue (double value, MillisecondTime time)
{
    syncEventTime (time);

    const auto now = static_cast<double> (sampleCounter) + static_cast<double> (getSampleOffset());

    // The high-pass moves up for positive values and the low-pass down for negative ones; the
    // clip keeps the side that does not apply at its open end.
    rampInput.clear();
    rampInput.push (highPassMap.map (clip (value, highPassClipLow, highPassClipHigh)));
    highPassRamp.receiveTargets (rampInput, now, sampleCounter, getSampleRate());

    rampInput.clear();
    rampInput.push (lowPassMap.map (clip (value * lowPassInputFactor, lowPassClipLow, lowPassClipHigh)));
    lowPassRamp.receiveTargets (rampInput, now, sampleCounter, getSampleRate());
}

//==============================================================================
void KestrivelPatch::GroupFilter::prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool force)
{
    const auto changed = newSampleRate != getSampleRate() || newMaxBlockSize != getMaxBlockSize();

    workSignals.grow (getMaxBlockSize(), newMaxBlockSize);
    SubpatcherFrame::prepareToProcess (newSampleRate, newMaxBlockSize, force);

    const auto sampleRate = getSampleRate();
    const auto blockSize = getBlockSize();

    // The filters keep their sound across a prepare that changes nothing.
    if (setUpDone && ! changed && ! force)
        return;

    lowPassMonitor.setUp (sampleRate);
    highPassMonitor.setUp (sampleRate);

    lowPassStage.setUp (sampleRate, blockSize);
    lowPassLeft = BiquadSection {};
    lowPassRight = BiquadSection {};

    highPassStage.setUp (sampleRate, blockSize);
    highPassRight = BiquadSection {};
    highPassLeft = BiquadSection {};

    setUpDone = true;
    updateSilentMemory();
}

void KestrivelPatch::GroupFilter::process (const SampleValue* const* inputs, size_t numInputs,
                                           SampleValue* const* outputs, size_t numOutputs,
                                           size_t frames)
{
    const auto* zero = workSignals[zeroSignal];
    const auto* in1 = numInputs >= 1 && inputs[0] != nullptr ? inputs[0] : zero;
    const auto* in2 = numInputs >= 2 && inputs[1] != nullptr ? inputs[1] : zero;
    const auto hasOut1 = numOutputs >= 1 && outputs[0] != nullptr;
    const auto hasOut2 = numOutputs >= 2 && outputs[1] != nullptr;
    auto* out1 = hasOut1 ? outputs[0] : getScratchSignal (0);
    auto* out2 = hasOut2 ? outputs[1] : getScratchSignal (1);
    auto* lowPassCutoff = workSignals[lowPassCutoffSignal];
    auto* highPassCutoff = workSignals[highPassCutoffSignal];

    // Fed silence at rest, the sections would make exact zeros: only the outputs the caller
    // asked for are written.
    if (in1 == zero && in2 == zero && restThrough (frames, getEngine()->getCurrentTime()))
    {
        if (hasOut1)
            std::fill (out1, out1 + frames, 0.0);

        if (hasOut2)
            std::fill (out2, out2 + frames, 0.0);

        return;
    }

    startBlock (frames);

    lowPassRamp.play (lowPassCutoff, frames, sampleCounter);
    lowPassMonitor.watch (*this, frames > 0 ? lowPassCutoff[0] : lowPassRamp.getHeldValue(), frames);

    highPassRamp.play (highPassCutoff, frames, sampleCounter);
    highPassMonitor.watch (*this, frames > 0 ? highPassCutoff[0] : highPassRamp.getHeldValue(), frames);

    filterBlock (in1, in2, out1, out2, lowPassCutoff, highPassCutoff, frames);

    for (auto* section : { &lowPassLeft, &lowPassRight, &highPassRight, &highPassLeft })
        section->settle();

    updateSilentMemory();
    sampleCounter += frames;
}

bool KestrivelPatch::GroupFilter::isAtRest() const noexcept
{
    return silentMemory && lowPassRamp.isSteady() && highPassRamp.isSteady();
}

void KestrivelPatch::GroupFilter::updateSilentMemory() noexcept
{
    // At a rate of 4 Hz or more every cut-off lands strictly between 0 and half the rate, so
    // every evaluation gives finite coefficients with a b0 of at least +0, which keep silence.
    const auto rate = getSampleRate();
    const auto evaluationsKeepSilence = std::isfinite (rate) && rate >= 4.0;

    silentMemory = evaluationsKeepSilence
                && lowPassStage.keepsSilence() && highPassStage.keepsSilence()
                && lowPassLeft.isSilent() && lowPassRight.isSilent()
                && highPassRight.isSilent() && highPassLeft.isSilent();
}

void KestrivelPatch::GroupFilter::filterBlock (const double* in1, const double* in2, double* out1, double* out2,
                                               const double* lowPassCutoff, const double* highPassCutoff,
                                               size_t frames) noexcept
{
    const auto highestFrequency = highestCutoffRatio * getSampleRate();

    // Both channels of a stage run side by side, each lane with its own arithmetic.
    DoublePair lx1 { lowPassLeft.x1, lowPassRight.x1 }, lx2 { lowPassLeft.x2, lowPassRight.x2 };
    DoublePair ly1 { lowPassLeft.y1, lowPassRight.y1 }, ly2 { lowPassLeft.y2, lowPassRight.y2 };
    DoublePair hx1 { highPassLeft.x1, highPassRight.x1 }, hx2 { highPassLeft.x2, highPassRight.x2 };
    DoublePair hy1 { highPassLeft.y1, highPassRight.y1 }, hy2 { highPassLeft.y2, highPassRight.y2 };

    size_t i = 0;

    while (i < frames)
    {
        // The stages evaluate their inputs at this sample; until the next evaluation of either
        // one, the coefficients of both stay as they are.
        lowPassStage.advance (lowPassCutoff[i], qValue, highestFrequency);
        highPassStage.advance (highPassCutoff[i], qValue, highestFrequency);

        const auto quiet = std::min ({ lowPassStage.samplesBeforeEvaluation(),
                                       highPassStage.samplesBeforeEvaluation(),
                                       frames - i - 1 });
        lowPassStage.countDown (quiet);
        highPassStage.countDown (quiet);

        const auto lb0 = bothLanes (lowPassStage.b0), lb1 = bothLanes (lowPassStage.b1), lb2 = bothLanes (lowPassStage.b2);
        const auto la1 = bothLanes (lowPassStage.a1), la2 = bothLanes (lowPassStage.a2);
        const auto hb0 = bothLanes (highPassStage.b0), hb1 = bothLanes (highPassStage.b1), hb2 = bothLanes (highPassStage.b2);
        const auto ha1 = bothLanes (highPassStage.a1), ha2 = bothLanes (highPassStage.a2);

        for (const auto end = i + quiet + 1; i < end; ++i)
        {
            const DoublePair x { in1[i], in2[i] };

            auto l = lb0 * x + lb1 * lx1 + lb2 * lx2 - (la1 * ly1 + la2 * ly2);
            step (l, x, lx1, lx2, ly1, ly2);

            auto h = hb0 * l + hb1 * hx1 + hb2 * hx2 - (ha1 * hy1 + ha2 * hy2);
            step (h, l, hx1, hx2, hy1, hy2);

            out2[i] = h[1];
            out1[i] = h[0];
        }
    }

    lowPassLeft = { lx1[0], lx2[0], ly1[0], ly2[0] };
    lowPassRight = { lx1[1], lx2[1], ly1[1], ly2[1] };
    highPassLeft = { hx1[0], hx2[0], hy1[0], hy2[0] };
    highPassRight = { hx1[1], hx2[1], hy1[1], hy2[1] };
}

bool KestrivelPatch::GroupFilter::restThrough (size_t frames, MillisecondTime now)
{
    if (! isAtRest())
        return false;

    startBlockAt (frames, now);

    const auto lowPass = lowPassRamp.getHeldValue();
    const auto highPass = highPassRamp.getHeldValue();
    lowPassMonitor.watch (*this, lowPass, frames);
    highPassMonitor.watch (*this, highPass, frames);

    const auto highestFrequency = highestCutoffRatio * getSampleRate();
    lowPassStage.advanceBy (frames, lowPass, qValue, highestFrequency);
    highPassStage.advanceBy (frames, highPass, qValue, highestFrequency);

    // Every output would be +0, and settling turns memories of zeros of either sign into +0.
    for (auto* section : { &lowPassLeft, &lowPassRight, &highPassRight, &highPassLeft })
        *section = BiquadSection {};

    // At a rate that keeps silence every evaluation of the stages keeps it, so the memory
    // still does.
    sampleCounter += frames;
    return true;
}

//==============================================================================
void KestrivelPatch::GroupFilter::CoefficientStage::setUp (double rate, int64_t interval) noexcept
{
    updateInterval = static_cast<double> (interval);
    countdown = 0.0;
    b0 = b1 = b2 = a1 = a2 = 0.0;
    lastFrequency = -1.0;
    lastQ = -1.0;
    lastType = type;
    forceUpdate = true;
    angleFactor = twoPi / rate;
}

void KestrivelPatch::GroupFilter::CoefficientStage::advance (double frequency, double q, double highestFrequency) noexcept
{
    countdown -= 1.0;

    if (countdown > 0.0)
        return;

    countdown = updateInterval;

    if (takesUnchanged (frequency, q, highestFrequency))
        return;

    const auto f = usableFrequency (frequency, highestFrequency);
    const auto quality = std::max (minimumQ, q);

    // The low-pass and high-pass biquads of the audio EQ cookbook at unity gain, divided
    // through by a0.
    const auto omega = angleFactor * f;
    const auto s = std::sin (omega);
    const auto c = std::cos (omega);
    const auto alpha = s * 0.5 / quality;
    const auto k = 1.0 / (1.0 + alpha);

    if (type == 0)
    {
        b0 = (1.0 - c) * 0.5 * k;
        b1 = (1.0 - c) * k;
    }
    else
    {
        b0 = (1.0 + c) * 0.5 * k;
        b1 = -(1.0 + c) * k;
    }

    b2 = b0;
    a1 = -2.0 * c * k;
    a2 = (1.0 - alpha) * k;

    lastFrequency = f;
    lastQ = quality;
    lastType = type;
    forceUpdate = false;
}

double KestrivelPatch::GroupFilter::CoefficientStage::usableFrequency (double frequency, double highestFrequency) noexcept
{
    return frequency > highestFrequency ? highestFrequency : std::max (1.0, frequency);
}

bool KestrivelPatch::GroupFilter::CoefficientStage::takesUnchanged (double frequency, double q, double highestFrequency) const noexcept
{
    return ! forceUpdate && usableFrequency (frequency, highestFrequency) == lastFrequency
        && std::max (minimumQ, q) == lastQ && type == lastType;
}

size_t KestrivelPatch::GroupFilter::CoefficientStage::samplesBeforeEvaluation() const noexcept
{
    // The countdown only ever holds whole numbers (block sizes, counted down by 1), so counting
    // down by n at once lands where n single steps would; the n-th step from c evaluates when
    // c - n is 0 or less.
    return countdown > 1.0 ? static_cast<size_t> (std::min (countdown, 1.0e15) - 1.0) : 0;
}

void KestrivelPatch::GroupFilter::CoefficientStage::advanceBy (size_t samples, double frequency, double q,
                                                               double highestFrequency) noexcept
{
    if (samples == 0)
        return;

    if (countdown - static_cast<double> (samples) > 0.0)
    {
        countDown (samples);
        return;
    }

    // Up to and with the first evaluation, as the samples come; one that finds the inputs as
    // the coefficients were made from only restarts the count.
    const auto quiet = samplesBeforeEvaluation();
    samples -= quiet + 1;

    if (takesUnchanged (frequency, q, highestFrequency))
        countdown = updateInterval;
    else
        evaluateAfter (quiet, frequency, q, highestFrequency, 1);

    // The inputs as the stage takes them are always numbers, so every later evaluation finds
    // them as the first one left them and only restarts the count: only where the count stands
    // at the end matters.
    if (updateInterval >= 1.0 && updateInterval < 1.0e15)
    {
        const auto period = static_cast<size_t> (updateInterval);
        const auto rest = samples < period ? samples : samples % period;
        countdown = rest == 0 ? updateInterval : updateInterval - static_cast<double> (rest);
        return;
    }

    evaluateAfter (0, frequency, q, highestFrequency, samples);
}

void KestrivelPatch::GroupFilter::CoefficientStage::evaluateAfter (size_t quiet, double frequency, double q,
                                                                   double highestFrequency, size_t calls) noexcept
{
    countDown (quiet);

    for (size_t i = 0; i < calls; ++i)
        advance (frequency, q, highestFrequency);
}

bool KestrivelPatch::GroupFilter::CoefficientStage::keepsSilence() const noexcept
{
    return std::isfinite (b0) && std::isfinite (b1) && std::isfinite (b2) && std::isfinite (a1) && std::isfinite (a2)
        && ! std::signbit (b0);
}

void KestrivelPatch::GroupFilter::BiquadSection::settle() noexcept
{
    if (std::abs (x1) < silenceFloor && std::abs (x2) < silenceFloor
        && std::abs (y1) < silenceFloor && std::abs (y2) < silenceFloor)
        x1 = x2 = y1 = y2 = 0.0;
}

//==============================================================================
void KestrivelPatch::GroupFilter::CutoffMonitor::setUp (double rate) noexcept
{
    const auto samples = 100.0 * rate * 0.001;
    reportInterval = std::isfinite (samples) ? static_cast<int64_t> (samples) : 0;
    countdown = reportInterval;
}

void KestrivelPatch::GroupFilter::CutoffMonitor::watch (GroupFilter& filter, double cutoff, size_t frames)
{
    countdown -= static_cast<int64_t> (frames);

    if (cutoff == lastReported || countdown > 0)
        return;

    filter.reportList.clear();
    filter.reportList.push (cutoff);
    filter.getEngine()->sendListMessage (monitorTag, objectId, filter.reportList, filter.getEventTime());

    countdown = reportInterval;
    lastReported = cutoff;
}

const KestrivelPatch::GroupFilter::BiquadSection& KestrivelPatch::GroupFilter::getSection (Section section) const noexcept
{
    switch (section)
    {
        case Section::lowPassLeft:   return lowPassLeft;
        case Section::lowPassRight:  return lowPassRight;
        case Section::highPassRight: return highPassRight;
        case Section::highPassLeft:  break;
    }

    return highPassLeft;
}

KestrivelPatch::GroupFilter::CutoffMonitor* KestrivelPatch::GroupFilter::findMonitor (MessageTag objectId) noexcept
{
    if (objectId == lowPassMonitor.objectId)
        return &lowPassMonitor;

    if (objectId == highPassMonitor.objectId)
        return &highPassMonitor;

    return nullptr;
}

//==============================================================================
void KestrivelPatch::GroupFilter::processClockEvent (MillisecondTime time, ClockId, bool, ParameterValue)
{
    syncEventTime (time);
}

void KestrivelPatch::GroupFilter::processNumberMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, ParameterValue number)
{
    syncEventTime (time);

    auto* monitor = findMonitor (objectId);

    if (monitor == nullptr)
        return;

    if (tag == sigTag)
    {
        monitor->sigValue = number;
    }
    else if (tag == modeTag)
    {
        if (number == 1.0)
            monitor->passThrough = false;
        else if (number == 2.0)
            monitor->passThrough = true;
    }
}

void KestrivelPatch::GroupFilter::processListMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& payload)
{
    syncEventTime (time);

    if (tag != sigTag)
        return;

    // An empty list reads as 0, reported once per run as a list index out of range.
    if (auto* monitor = findMonitor (objectId))
        monitor->sigValue = payload[0];
}

const char* KestrivelPatch::GroupFilter::resolveTag (MessageTag tag) const
{
    switch (tag)
    {
        case assignTag:   return "assign";
        case modeTag:     return "mode";
        case setupTag:    return "setup";
        case sigTag:      return "sig";
        case monitorTag:  return "monitor";
        default:          break;
    }

    if (tag == lowPassMonitor.objectId)
        return lowPassMonitor.text;

    if (tag == highPassMonitor.objectId)
        return highPassMonitor.text;

    return nullptr;
}

} // namespace Tessera
