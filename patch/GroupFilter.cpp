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
}

void KestrivelPatch::GroupFilter::process (const SampleValue* const* inputs, size_t numInputs,
                                           SampleValue* const* outputs, size_t numOutputs,
                                           size_t frames)
{
    startBlock (frames);

    const auto* zero = workSignals[zeroSignal];
    const auto* in1 = numInputs >= 1 && inputs[0] != nullptr ? inputs[0] : zero;
    const auto* in2 = numInputs >= 2 && inputs[1] != nullptr ? inputs[1] : zero;
    auto* out1 = numOutputs >= 1 && outputs[0] != nullptr ? outputs[0] : getScratchSignal (0);
    auto* out2 = numOutputs >= 2 && outputs[1] != nullptr ? outputs[1] : getScratchSignal (1);
    auto* lowPassCutoff = workSignals[lowPassCutoffSignal];
    auto* highPassCutoff = workSignals[highPassCutoffSignal];

    lowPassRamp.play (lowPassCutoff, frames, sampleCounter);
    lowPassMonitor.watch (*this, frames > 0 ? lowPassCutoff[0] : lowPassRamp.getHeldValue(), frames);

    highPassRamp.play (highPassCutoff, frames, sampleCounter);
    highPassMonitor.watch (*this, frames > 0 ? highPassCutoff[0] : highPassRamp.getHeldValue(), frames);

    const auto highestFrequency = highestCutoffRatio * getSampleRate();

    // Each channel runs through the low-pass and then the high-pass; both stages evaluate
    // their inputs on the same samples, so one pass over the block serves all four sections.
    for (size_t i = 0; i < frames; ++i)
    {
        const auto x1 = in1[i];
        const auto x2 = in2[i];

        lowPassStage.advance (lowPassCutoff[i], qValue, highestFrequency);
        const auto lowPassed1 = lowPassLeft.run (lowPassStage, x1);
        const auto lowPassed2 = lowPassRight.run (lowPassStage, x2);

        highPassStage.advance (highPassCutoff[i], qValue, highestFrequency);
        out2[i] = highPassRight.run (highPassStage, lowPassed2);
        out1[i] = highPassLeft.run (highPassStage, lowPassed1);
    }

    for (auto* section : { &lowPassLeft, &lowPassRight, &highPassRight, &highPassLeft })
        section->settle();

    sampleCounter += frames;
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

    const auto f = frequency > highestFrequency ? highestFrequency : std::max (1.0, frequency);
    const auto quality = std::max (minimumQ, q);

    if (! forceUpdate && f == lastFrequency && quality == lastQ && type == lastType)
        return;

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

double KestrivelPatch::GroupFilter::BiquadSection::run (const CoefficientStage& stage, double x) noexcept
{
    const auto y = stage.b0 * x + stage.b1 * x1 + stage.b2 * x2 - (stage.a1 * y1 + stage.a2 * y2);

    // What is not finite would stay in the feedback for good: the section starts afresh instead.
    if (! std::isfinite (y))
    {
        *this = {};
        return 0.0;
    }

    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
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
