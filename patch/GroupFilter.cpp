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

    /** Whether both lanes are finite: a finite number less itself is 0, while infinities and
        what is not a number give no number. */
    inline bool bothFinite (DoublePair y) noexcept
    {
        using LaneMask = int64_t __attribute__ ((vector_size (2 * sizeof (int64_t))));
        const LaneMask finite = (y - y) == DoublePair {};
        return finite[0] && finite[1];
    }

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

    /** Moves both lanes of a section on by one sample with input x and output y, as they are. */
    inline void shift (DoublePair y, DoublePair x, DoublePair& x1, DoublePair& x2, DoublePair& y1, DoublePair& y2) noexcept
    {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }

    /** Moves both lanes of a section on by one sample with input x and output y. What is not
        finite would stay in a lane's feedback for good: that lane starts afresh instead and
        gives 0 for the sample. */
    inline void step (DoublePair& y, DoublePair x, DoublePair& x1, DoublePair& x2, DoublePair& y1, DoublePair& y2) noexcept
    {
        if (__builtin_expect (bothFinite (y), 1))
        {
            shift (y, x, x1, x2, y1, y2);
            return;
        }

        const auto next = stepPastNonFinite ({ y, x1, x2, y1, y2 }, x);
        y = next.y;
        x1 = next.x1;
        x2 = next.x2;
        y1 = next.y1;
        y2 = next.y2;
    }

    /** A stage's coefficients on both lanes. In both of the cookbook's forms b2 equals b0. */
    struct StageLanes
    {
        explicit StageLanes (const KestrivelPatch::GroupFilter::CoefficientStage& stage) noexcept
            : b0 (bothLanes (stage.b0)), b1 (bothLanes (stage.b1)), a1 (bothLanes (stage.a1)), a2 (bothLanes (stage.a2))
        {
        }

        DoublePair b0, b1, a1, a2;
    };

    /** Both stages' memories on both lanes: the low-pass section feeds the high-pass one. */
    struct ChainLanes
    {
        DoublePair lx1, lx2, ly1, ly2, hx1, hx2, hy1, hy2;
    };

    /** Runs both sections over samples first to end. Unguarded, a lane that is not finite is
        left as it is; since what is not finite stays in a section's feedback and reaches the next
        section, the run then ends with an output that is not finite. */
    template <bool guarded>
    void runChain (ChainLanes& m, const StageLanes& lp, const StageLanes& hp, const double* in1, const double* in2,
                   double* out1, double* out2, size_t first, size_t end) noexcept
    {
        auto [lx1, lx2, ly1, ly2, hx1, hx2, hy1, hy2] = m;

        for (auto i = first; i < end; ++i)
        {
            const DoublePair x { in1[i], in2[i] };

            auto l = lp.b0 * x + lp.b1 * lx1 + lp.b0 * lx2 - (lp.a1 * ly1 + lp.a2 * ly2);

            if constexpr (guarded)
                step (l, x, lx1, lx2, ly1, ly2);
            else
                shift (l, x, lx1, lx2, ly1, ly2);

            auto h = hp.b0 * l + hp.b1 * hx1 + hp.b0 * hx2 - (hp.a1 * hy1 + hp.a2 * hy2);

            if constexpr (guarded)
                step (h, l, hx1, hx2, hy1, hy2);
            else
                shift (h, l, hx1, hx2, hy1, hy2);

            out2[i] = h[1];
            out1[i] = h[0];
        }

        m = { lx1, lx2, ly1, ly2, hx1, hx2, hy1, hy2 };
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
    ChainLanes memory { { lowPassLeft.x1, lowPassRight.x1 }, { lowPassLeft.x2, lowPassRight.x2 },
                        { lowPassLeft.y1, lowPassRight.y1 }, { lowPassLeft.y2, lowPassRight.y2 },
                        { highPassLeft.x1, highPassRight.x1 }, { highPassLeft.x2, highPassRight.x2 },
                        { highPassLeft.y1, highPassRight.y1 }, { highPassLeft.y2, highPassRight.y2 } };

    // A run may have to be taken again (see below), so inputs that the outputs overwrite are
    // read from a copy.
    if (in1 == out1 || in1 == out2 || in2 == out1 || in2 == out2)
    {
        auto* kept1 = workSignals[keptInputSignal1];
        auto* kept2 = workSignals[keptInputSignal2];
        std::copy (in1, in1 + frames, kept1);
        std::copy (in2, in2 + frames, kept2);
        in1 = kept1;
        in2 = kept2;
    }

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

        const StageLanes lowPass (lowPassStage), highPass (highPassStage);
        const auto end = i + quiet + 1;

        // A run that ends finite was finite throughout, and the guard would have changed
        // nothing in it; otherwise it runs again from where it started, guarded.
        const auto atStart = memory;
        runChain<false> (memory, lowPass, highPass, in1, in2, out1, out2, i, end);

        if (! (bothFinite (memory.ly1) && bothFinite (memory.hy1)))
        {
            memory = atStart;
            runChain<true> (memory, lowPass, highPass, in1, in2, out1, out2, i, end);
        }

        i = end;
    }

    lowPassLeft = { memory.lx1[0], memory.lx2[0], memory.ly1[0], memory.ly2[0] };
    lowPassRight = { memory.lx1[1], memory.lx2[1], memory.ly1[1], memory.ly2[1] };
    highPassLeft = { memory.hx1[0], memory.hx2[0], memory.hy1[0], memory.hy2[0] };
    highPassRight = { memory.hx1[1], memory.hx2[1], memory.hy1[1], memory.hy2[1] };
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

    const auto highestFrequency = highestCutoffRatio * SubpatcherFrame::getSampleRate();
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
    b0 = b1 = a1 = a2 = 0.0;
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

    a1 = -2.0 * c * k;
    a2 = (1.0 - alpha) * k;

    lastFrequency = f;
    lastQ = quality;
    lastType = type;
    forceUpdate = false;
}

size_t KestrivelPatch::GroupFilter::CoefficientStage::samplesBeforeEvaluation() const noexcept
{
    // The countdown only ever holds whole numbers (block sizes, counted down by 1), so counting
    // down by n at once lands where n single steps would; the n-th step from c evaluates when
    // c - n is 0 or less.
    return countdown > 1.0 ? static_cast<size_t> (std::min (countdown, 1.0e15) - 1.0) : 0;
}

void KestrivelPatch::GroupFilter::CoefficientStage::advanceThroughEvaluation (size_t samples, double frequency, double q,
                                                                              double highestFrequency) noexcept
{
    if (samples == 0)
        return;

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
    return std::isfinite (b0) && std::isfinite (b1) && std::isfinite (a1) && std::isfinite (a2)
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
