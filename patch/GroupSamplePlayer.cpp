#include "GroupSamplePlayer.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

namespace
{
    /** Each hit reaches both gain ramps three times (velocity, pan and gain), and each time a
        ramp may queue a hold and a new segment, three values each, all played out only when the
        block's events are done: room for sixteen hits on the group in one block, so that even a
        busy first block allocates nothing. */
    constexpr uint64_t gainRampRoom = 3 + 16 * 3 * 6;

    /** Kit values come from outside: one that is not a number reads as its neutral value, and
        every one is kept to the range the sound can carry. */
    double kitValue (double value, double neutral, double lowest, double highest) noexcept
    {
        return std::isfinite (value) ? std::clamp (value, lowest, highest) : neutral;
    }

    double decibelsToGain (double dB) noexcept
    {
        return std::pow (10.0, dB * 0.05);
    }

    /** The equal-power weight of the second output: sqrt (p) for p in 0 to 1. */
    double secondOutputWeight (double p) noexcept
    {
        return p > 0.0 && p < 2.0 ? std::sqrt (1.0 - std::abs (p - 1.0)) : 0.0;
    }

    /** The equal-power weight of the first output: sqrt (1 - p) for p in 0 to 1. */
    double firstOutputWeight (double p) noexcept
    {
        return p > -1.0 && p < 1.0 ? std::sqrt (1.0 - std::abs (p)) : 0.0;
    }

    double signOf (double x) noexcept
    {
        return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
    }

    void storeSingleValue (list& target, double value)
    {
        target.clear();
        target.push (value);
    }
}

//==============================================================================
KestrivelPatch::GroupSamplePlayer::~GroupSamplePlayer()
{
    sampleView.reset();
}

void KestrivelPatch::GroupSamplePlayer::initialize()
{
    if (sampleSet.refs == nullptr)
    {
        sampleSet.refs = static_cast<DataRef**> (currentPlatform->malloc (numSampleSlots * sizeof (DataRef*)));
        auto* parent = getPatcher();

        for (uint64_t slot = 0; slot < numSampleSlots; ++slot)
            sampleSet.refs[slot] = parent != nullptr ? parent->getDataRef (static_cast<DataRefIndex> (slot + 1)) : nullptr;

        sampleSet.count = numSampleSlots;
        sampleSet.current = 0;
        sampleSet.index = ownViewIndex;
    }

    SubpatcherFrame::initialize();

    slotIndex = 0.0;
    triggerGain = 0.0;
    groupGainInput = 0.0;
    summedGain = 0.0;
    linearGain = 0.0;
    velocity = 0.0;
    velocityDb = 0.0;
    velocityFactor = 0.0;
    appliedGain = 0.0;
    pan = 0.0;
    triggerPitch = 0.0;
    groupPitchInput = 0.0;
    globalPitchInput = 0.0;
    pitchOffset = 0.0;
    playbackRate = 1.0;

    readPosition = 0.0;
    playing = false;
    startPending = false;
    startCountdown = 0;
    declickers.fill (Declicker {});

    for (auto* ramp : { &firstOutputRamp, &secondOutputRamp })
    {
        ramp->reset (1.0, 0.0, 0.0);
        ramp->reserve (gainRampRoom);
    }

    scaledInput.reserve (1);
    rampInput.reserve (1);
    sampleCounter = 0;
    sampleSet.current = 0;

    if (sampleSet.refs != nullptr && sampleSet.refs[0] != nullptr)
        bindCurrentSlot();
}

void KestrivelPatch::GroupSamplePlayer::prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool force)
{
    workSignals.grow (getMaxBlockSize(), newMaxBlockSize);
    SubpatcherFrame::prepareToProcess (newSampleRate, newMaxBlockSize, force);
}

//==============================================================================
void KestrivelPatch::GroupSamplePlayer::process (const SampleValue* const*, size_t,
                                                 SampleValue* const* outputs, size_t numOutputs,
                                                 size_t frames)
{
    startBlock (frames);

    auto* out1 = numOutputs >= 1 && outputs[0] != nullptr ? outputs[0] : getScratchSignal (0);
    auto* out2 = numOutputs >= 2 && outputs[1] != nullptr ? outputs[1] : getScratchSignal (1);
    auto* channel1 = workSignals[channelSignal1];
    auto* channel2 = workSignals[channelSignal2];
    auto* position = workSignals[positionSignal];
    auto* declicked1 = workSignals[declickedSignal1];

    // The view stays alive for the whole block, whatever the events between blocks do to it.
    const auto heldView = sampleView;

    runVoice (frames);

    declick (declickers[0], channel1, position, declicked1, frames);
    declick (declickers[1], channel2, position, channel1, frames);

    // The position signal has been read: it carries each ramp's gain from here on.
    const auto blockEndTime = getEventTime() + 1000.0 * static_cast<double> (frames) / getSampleRate();

    if (firstOutputRamp.play (position, frames, sampleCounter))
        getEngine()->scheduleClockEventWithValue (this, firstOutputRampClock, blockEndTime, 0.0);

    for (size_t i = 0; i < frames; ++i)
        out1[i] = declicked1[i] * position[i];

    if (secondOutputRamp.play (position, frames, sampleCounter))
        getEngine()->scheduleClockEventWithValue (this, secondOutputRampClock, blockEndTime, 0.0);

    for (size_t i = 0; i < frames; ++i)
        out2[i] = channel1[i] * position[i];

    sampleCounter += frames;
}

void KestrivelPatch::GroupSamplePlayer::runVoice (size_t frames)
{
    auto* channelSignal1 = workSignals[Signal::channelSignal1];
    auto* channelSignal2 = workSignals[Signal::channelSignal2];
    auto* positionSignal = workSignals[Signal::positionSignal];

    const auto silenceFrom = [=] (size_t first)
    {
        for (auto i = first; i < frames; ++i)
        {
            channelSignal1[i] = 0.0;
            channelSignal2[i] = 0.0;
            positionSignal[i] = 0.0;
        }
    };

    const auto* view = sampleView.get();
    const auto bufferFrames = view != nullptr ? view->cachedSize : 0;

    // Too short to play: a start asked for now waits until the slot has been filled.
    if (bufferFrames < 2)
    {
        silenceFrom (0);
        return;
    }

    const auto length = static_cast<double> (bufferFrames);
    const auto channelsToRead = std::min<uint64_t> (view->cachedChannels, 2);
    const auto* samples = view->cachedData;

    // A buffer rate or pitch that gives no usable step is silence rather than a read that
    // could land anywhere.
    auto step = playbackRate * view->dataRef->dataType.samplerate / getSampleRate();

    if (! std::isfinite (step))
        step = 0.0;

    double* const channels[] = { channelSignal1, channelSignal2 };

    for (size_t i = 0; i < frames; ++i)
    {
        if (startCountdown == 1)
        {
            startCountdown = 0;

            if (startPending)
            {
                readPosition = 0.0;
                playing = true;
            }

            startPending = false;
        }
        else if (startCountdown > 1)
        {
            --startCountdown;
        }

        if (step == 0.0)
        {
            channelSignal1[i] = 0.0;
            channelSignal2[i] = 0.0;
            positionSignal[i] = playing ? readPosition / length : 0.0;
            continue;
        }

        if (! playing)
        {
            channelSignal1[i] = 0.0;
            channelSignal2[i] = 0.0;
            positionSignal[i] = 0.0;
            continue;
        }

        if (! (readPosition >= 0.0 && readPosition < length))
        {
            playing = false;
            silenceFrom (i);
            return;
        }

        for (uint64_t c = 0; c < 2; ++c)
        {
            if (c >= channelsToRead)
                channels[c][i] = 0.0;
            else if (samples == nullptr)
                channels[c][i] = 0.0;
            else if (step == 1.0)
                channels[c][i] = samples[static_cast<uint64_t> (readPosition) * view->cachedChannels + c];
            else
                channels[c][i] = readInterpolated (*view, c, readPosition, bufferFrames);
        }

        positionSignal[i] = readPosition / length;
        readPosition += step;
    }
}

double KestrivelPatch::GroupSamplePlayer::readInterpolated (const Float32MultiBuffer& view, uint64_t channel,
                                                           double position, uint64_t frames) noexcept
{
    const auto* samples = view.cachedData;

    if (samples == nullptr || frames == 0)
        return 0.0;

    const auto whole = std::trunc (position);
    const auto x = position - whole;
    const auto first = static_cast<uint64_t> (whole);

    // Every neighbour wraps to the start, however short the buffer is.
    const auto sampleAt = [&] (uint64_t k) { return static_cast<double> (samples[((first + k) % frames) * view.cachedChannels + channel]); };

    const auto s0 = sampleAt (0);
    const auto s1 = sampleAt (1);
    const auto s2 = sampleAt (2);
    const auto s3 = sampleAt (3);

    const auto w0 = -0.1666667 * ((2.0 - x) * (1.0 - x)) * x;
    const auto w1 = 0.5 * (1.0 + x) * ((2.0 - x) * (1.0 - x));
    const auto w2 = 0.5 * (x * (1.0 + x)) * (2.0 - x);
    const auto w3 = (1.0 - x) * (x * (1.0 + x) * -0.1666667);

    return s3 * w3 + (s2 * w2 + (s0 * w0 + s1 * w1));
}

void KestrivelPatch::GroupSamplePlayer::declick (Declicker& state, const double* input, const double* position,
                                                 double* output, size_t frames) noexcept
{
    for (size_t i = 0; i < frames; ++i)
    {
        const auto x = input[i];
        const auto p = position[i];
        const auto d = p - state.previousPosition;
        double y;

        if (p + d > 1.0 || p + d < 0.0 || signOf (d) != signOf (state.previousStep))
        {
            state.jump = state.lastOutput - x;
            state.fadeCount = 100.0;
            y = x + (state.fadeCount / 100.0) * state.jump;
            state.fadeCount = 99.0;
        }
        else if (state.fadeCount > 0.0)
        {
            y = x + (state.fadeCount / 100.0) * state.jump;
            state.fadeCount -= 1.0;
        }
        else
        {
            y = x;
        }

        output[i] = y;
        state.lastOutput = y;
        state.previousStep = d;
        state.previousPosition = p;
    }
}

//==============================================================================
void KestrivelPatch::GroupSamplePlayer::processClockEvent (MillisecondTime time, ClockId, bool, ParameterValue)
{
    syncEventTime (time);
}

void KestrivelPatch::GroupSamplePlayer::processDataViewUpdate (DataRefIndex index, MillisecondTime time)
{
    syncEventTime (time);

    if (index == ownViewIndex || (index >= 1 && index <= static_cast<DataRefIndex> (numSampleSlots)))
        bindCurrentSlot();
}

void KestrivelPatch::GroupSamplePlayer::bindCurrentSlot()
{
    auto* record = sampleSet.refs[sampleSet.current];

    if (record == nullptr)
        return;

    // The view is made once and then pointed at whichever slot is current: nothing else holds
    // it, so this is the same as replacing it, without allocating on the audio thread.
    if (! sampleView)
    {
        sampleView = DataViewRef<float, Float32MultiBuffer> (new Float32MultiBuffer (&sampleSet));
    }
    else
    {
        if (record->dataType.kind == DataType::Untyped)
            record->dataType = DataType { DataType::Float32Audio, 0, 44100.0 };

        sampleView->dataRef = record;
    }

    sampleView->updateCachedSize();
}

//==============================================================================
void KestrivelPatch::GroupSamplePlayer::onTriggerList (const list& trigger)
{
    const auto n = trigger.size();

    if (n >= 5)
    {
        velocity = trigger[4];
        storeSingleValue (scaledInput, velocity);
        onScaledInput (scaledInput);
    }

    if (n >= 4)
        triggerPitch = kitValue (trigger[3], 0.0, -48.0, 48.0);

    if (n >= 3)
    {
        pan = kitValue (trigger[2], 0.5, 0.0, 1.0);
        updatePan();
    }

    if (n >= 2)
    {
        triggerGain = kitValue (trigger[1], 0.0, -72.0, 24.0);
        summedGain = triggerGain + groupGainInput;
        linearGain = decibelsToGain (summedGain);
        setGain (linearGain * velocityFactor);
    }

    if (n >= 1)
    {
        slotIndex = trigger[0];
        const auto slot = std::trunc (slotIndex);

        if (slot >= 0.0 && slot < static_cast<double> (numSampleSlots))
            sampleSet.current = static_cast<uint64_t> (slot);

        getEngine()->sendDataRefUpdated (sampleSet.index);

        pitchOffset = globalPitchInput + groupPitchInput;
        playbackRate = std::exp2 ((pitchOffset + triggerPitch) / 12.0);

        if (! std::isfinite (playbackRate) || playbackRate >= 0x1p1023)
            playbackRate = 0.0;

        startPending = true;
        startCountdown = getSampleOffset() + 1;
    }
}

void KestrivelPatch::GroupSamplePlayer::onScaledInput (const list& velocities)
{
    velocityDb = velocities.empty() ? 0.0 : -24.0 + 24.0 * velocities[0];
    velocityFactor = decibelsToGain (velocityDb);
    setGain (linearGain * velocityFactor);
}

void KestrivelPatch::GroupSamplePlayer::setGain (double linearGainToApply)
{
    appliedGain = linearGainToApply;
    updatePan();
}

void KestrivelPatch::GroupSamplePlayer::updatePan()
{
    storeSingleValue (rampInput, appliedGain * secondOutputWeight (pan));
    onGainRamp1 (rampInput);

    storeSingleValue (rampInput, appliedGain * firstOutputWeight (pan));
    onGainRamp2 (rampInput);
}

void KestrivelPatch::GroupSamplePlayer::onGainRamp1 (const list& targets)
{
    secondOutputRamp.receiveTargets (targets, static_cast<double> (sampleCounter) + static_cast<double> (getSampleOffset()),
                                     sampleCounter, getSampleRate());
}

void KestrivelPatch::GroupSamplePlayer::onGainRamp2 (const list& targets)
{
    firstOutputRamp.receiveTargets (targets, static_cast<double> (sampleCounter) + static_cast<double> (getSampleOffset()),
                                    sampleCounter, getSampleRate());
}

//==============================================================================
void KestrivelPatch::GroupSamplePlayer::setGroupGain (double gainDb, MillisecondTime time)
{
    syncEventTime (time);
    groupGainInput = gainDb;
    summedGain = gainDb + triggerGain;
    linearGain = decibelsToGain (summedGain);
    setGain (linearGain * velocityFactor);
}

void KestrivelPatch::GroupSamplePlayer::setGroupPitch (double semitones, MillisecondTime time)
{
    syncEventTime (time);
    groupPitchInput = semitones;
}

void KestrivelPatch::GroupSamplePlayer::setGlobalPitch (double semitones, MillisecondTime time)
{
    syncEventTime (time);
    globalPitchInput = semitones;
}

} // namespace Tessera
