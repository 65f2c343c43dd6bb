#include "GroupSamplePlayer.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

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

    /** The Lagrange weights of the 4-point read for the fraction x beyond its second frame: of
        one sample, or of two that follow one another, one in each lane of a pair. The constant
        is -0.1666667 as the read has always used it, not exactly -1/6. */
    template <typename Value>
    struct CubicWeights
    {
        explicit CubicWeights (Value x) noexcept
            : w0 (-0.1666667 * ((2.0 - x) * (1.0 - x)) * x),
              w1 (0.5 * (1.0 + x) * ((2.0 - x) * (1.0 - x))),
              w2 (0.5 * (x * (1.0 + x)) * (2.0 - x)),
              w3 ((1.0 - x) * (x * (1.0 + x) * -0.1666667))
        {
        }

        /** The read of four frames, in each lane with that lane's weights. */
        Value apply (Value s0, Value s1, Value s2, Value s3) const noexcept
        {
            return s3 * w3 + (s2 * w2 + (s0 * w0 + s1 * w1));
        }

        /** One sample's read of two channels at once, each lane exactly as apply() works it. */
        DoublePair applyToChannels (DoublePair s0, DoublePair s1, DoublePair s2, DoublePair s3) const noexcept
        {
            return s3 * bothLanes (w3) + (s2 * bothLanes (w2) + (s0 * bothLanes (w0) + s1 * bothLanes (w1)));
        }

        Value w0, w1, w2, w3;
    };

    /** Both channels of four stereo frames that follow one another in the buffer, read as two
        runs of four floats. */
    DoublePair readStereoRun (const float* firstFrame, const CubicWeights<double>& weights) noexcept
    {
       #if defined (__SSE2__)
        // One conversion turns a frame's two floats into two doubles.
        const auto frames01 = _mm_loadu_ps (firstFrame);
        const auto frames23 = _mm_loadu_ps (firstFrame + 4);

        return weights.applyToChannels (DoublePair (_mm_cvtps_pd (frames01)),
                                        DoublePair (_mm_cvtps_pd (_mm_movehl_ps (frames01, frames01))),
                                        DoublePair (_mm_cvtps_pd (frames23)),
                                        DoublePair (_mm_cvtps_pd (_mm_movehl_ps (frames23, frames23))));
       #else
        using FloatQuad = float __attribute__ ((vector_size (4 * sizeof (float))));
        FloatQuad frames01, frames23;
        std::memcpy (&frames01, firstFrame, sizeof (frames01));
        std::memcpy (&frames23, firstFrame + 4, sizeof (frames23));

        return weights.applyToChannels (__builtin_convertvector (__builtin_shufflevector (frames01, frames01, 0, 1), DoublePair),
                                        __builtin_convertvector (__builtin_shufflevector (frames01, frames01, 2, 3), DoublePair),
                                        __builtin_convertvector (__builtin_shufflevector (frames23, frames23, 0, 1), DoublePair),
                                        __builtin_convertvector (__builtin_shufflevector (frames23, frames23, 2, 3), DoublePair));
       #endif
    }

    /** Two samples' reads of both channels, each from four stereo frames that follow one another
        in the buffer: the lanes are the two samples, each read exactly as readStereoRun reads it. */
    struct StereoPair
    {
        DoublePair left, right;
    };

    StereoPair readStereoPair (const float* firstFrames, const float* secondFrames, DoublePair x) noexcept
    {
        const CubicWeights<DoublePair> weights (x);

       #if defined (__SSE2__)
        // Interleaving the two samples' frames puts each channel of a frame from both side by side.
        const auto splitChannels = [] (__m128 a, __m128 b, DoublePair* left, DoublePair* right)
        {
            const auto first = _mm_unpacklo_ps (a, b);
            const auto second = _mm_unpackhi_ps (a, b);
            left[0] = DoublePair (_mm_cvtps_pd (first));
            right[0] = DoublePair (_mm_cvtps_pd (_mm_movehl_ps (first, first)));
            left[1] = DoublePair (_mm_cvtps_pd (second));
            right[1] = DoublePair (_mm_cvtps_pd (_mm_movehl_ps (second, second)));
        };

        DoublePair left[4], right[4];
        splitChannels (_mm_loadu_ps (firstFrames), _mm_loadu_ps (secondFrames), left, right);
        splitChannels (_mm_loadu_ps (firstFrames + 4), _mm_loadu_ps (secondFrames + 4), left + 2, right + 2);
       #else
        DoublePair left[4], right[4];

        for (int k = 0; k < 4; ++k)
        {
            left[k] = DoublePair { firstFrames[2 * k], secondFrames[2 * k] };
            right[k] = DoublePair { firstFrames[2 * k + 1], secondFrames[2 * k + 1] };
        }
       #endif

        return { weights.apply (left[0], left[1], left[2], left[3]),
                 weights.apply (right[0], right[1], right[2], right[3]) };
    }

    /** The 4-point read at a fractional frame position of interleaved samples, every
        neighbour's index wrapped to the buffer: the Lagrange weights for the nodes -1, 0, 1
        and 2 on the frames from trunc (position) on. */
    class CubicRead
    {
    public:
        CubicRead (const float* samplesToRead, uint64_t channelStride, double position, uint64_t frames) noexcept
            : CubicRead (samplesToRead, channelStride, static_cast<uint64_t> (std::trunc (position)),
                         position - std::trunc (position), frames)
        {
        }

        /** For a position inside the buffer, given as its whole frame and the fraction beyond. */
        CubicRead (const float* samplesToRead, uint64_t channelStride, uint64_t first, double x, uint64_t frames) noexcept
            : samples (samplesToRead), stride (channelStride), weights (x)
        {
            // Only the last frames of a buffer, or one shorter than four frames, need the wrap.
            for (uint64_t k = 0; k < 4; ++k)
                frameStart[k] = (first + 3 < frames ? first + k : (first + k) % frames) * stride;
        }

        double channel (uint64_t c) const noexcept
        {
            const auto s0 = static_cast<double> (samples[frameStart[0] + c]);
            const auto s1 = static_cast<double> (samples[frameStart[1] + c]);
            const auto s2 = static_cast<double> (samples[frameStart[2] + c]);
            const auto s3 = static_cast<double> (samples[frameStart[3] + c]);

            return weights.apply (s0, s1, s2, s3);
        }

        /** The first two channels at once, each lane exactly as channel() reads it. */
        DoublePair firstTwoChannels() const noexcept
        {
            DoublePair s[4];

            for (size_t k = 0; k < 4; ++k)
            {
                FloatPair frame;
                std::memcpy (&frame, samples + frameStart[k], sizeof (frame));
                s[k] = __builtin_convertvector (frame, DoublePair);
            }

            return weights.applyToChannels (s[0], s[1], s[2], s[3]);
        }

    private:
        const float* samples;
        uint64_t stride;
        CubicWeights<double> weights;
        uint64_t frameStart[4];
    };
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
    const auto hasOut1 = numOutputs >= 1 && outputs[0] != nullptr;
    const auto hasOut2 = numOutputs >= 2 && outputs[1] != nullptr;
    auto* out1 = hasOut1 ? outputs[0] : getScratchSignal (0);
    auto* out2 = hasOut2 ? outputs[1] : getScratchSignal (1);

    // At rest only the outputs the caller asked for are written, with the zeros of silence.
    if (restThrough (frames, getEngine()->getCurrentTime()))
    {
        if (hasOut1)
            std::fill (out1, out1 + frames, 0.0);

        if (hasOut2)
            std::fill (out2, out2 + frames, 0.0);

        return;
    }

    startBlock (frames);

    auto* channel1 = workSignals[channelSignal1];
    auto* channel2 = workSignals[channelSignal2];
    auto* position = workSignals[positionSignal];
    auto* declicked1 = workSignals[declickedSignal1];

    // The view stays alive for the whole block, whatever the events between blocks do to it.
    const auto heldView = sampleView;

    runVoice (frames);

    // The second channel is declicked in place; a block the declickers pass through unchanged
    // is not copied.
    if (declickBoth (declickers, channel1, channel2, position, declicked1, channel2, frames))
        declicked1 = channel1;

    // The position signal has been read: it carries a moving ramp's gain from here on.
    const auto blockEndTime = getEventTime() + 1000.0 * static_cast<double> (frames) / getSampleRate();

    const auto applyGain = [&] (SegmentRamp& ramp, ClockId clock, const double* declicked, double* out)
    {
        if (ramp.isSteady())
        {
            const auto gain = ramp.getHeldValue();

            for (size_t i = 0; i < frames; ++i)
                out[i] = declicked[i] * gain;

            return;
        }

        if (ramp.play (position, frames, sampleCounter))
            getEngine()->scheduleClockEventWithValue (this, clock, blockEndTime, 0.0);

        for (size_t i = 0; i < frames; ++i)
            out[i] = declicked[i] * position[i];
    };

    applyGain (firstOutputRamp, firstOutputRampClock, declicked1, out1);
    applyGain (secondOutputRamp, secondOutputRampClock, channel2, out2);

    sampleCounter += frames;
}

bool KestrivelPatch::GroupSamplePlayer::restThrough (size_t frames, MillisecondTime now)
{
    if (! isAtRest())
        return false;

    startBlockAt (frames, now);

    // Every sample would be an exact zero at a still position: the declickers take the state
    // that leaves them in.
    if (frames > 0)
    {
        for (auto& declicker : declickers)
        {
            declicker.lastOutput = 0.0;
            declicker.previousStep = 0.0;
            declicker.previousPosition = 0.0;
        }
    }

    sampleCounter += frames;
    return true;
}

bool KestrivelPatch::GroupSamplePlayer::isAtRest() const noexcept
{
    return isVoiceSilent()
        && declickers[0].isSettled() && declickers[1].isSettled()
        && firstOutputRamp.holdsSilenceKeepingGain() && secondOutputRamp.holdsSilenceKeepingGain();
}

bool KestrivelPatch::GroupSamplePlayer::isVoiceSilent() const noexcept
{
    // A stopped voice with no start pending is silence; so is any voice whose buffer is too short
    // to play, whatever waits. The voice's own state is asked first: a resting group then does
    // not reach into its buffer's view.
    if (! playing && startCountdown < 1)
        return true;

    const auto* view = sampleView.get();
    return view == nullptr || view->cachedSize < 2;
}

void KestrivelPatch::GroupSamplePlayer::runVoice (size_t frames)
{
    const auto* view = sampleView.get();
    const auto bufferFrames = view != nullptr ? view->cachedSize : 0;

    // Too short to play: a start asked for now waits until the slot has been filled.
    if (bufferFrames < 2)
    {
        silenceFrom (0, frames);
        return;
    }

    // A buffer rate or pitch that gives no usable step is silence rather than a read that
    // could land anywhere.
    auto step = playbackRate * view->dataRef->dataType.samplerate / getSampleRate();

    if (! std::isfinite (step))
        step = 0.0;

    size_t i = 0;

    while (i < frames)
    {
        // The pending start counts down at every sample and fires at its own.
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

        // Until the sample at which a start fires, the voice goes on as it is.
        auto end = frames;

        if (startCountdown >= 1 && static_cast<uint64_t> (startCountdown) < frames - i)
            end = i + static_cast<size_t> (startCountdown);

        const auto stoppedAt = playRun (i, end, step);

        // Every sample of the run after its first counted the start down by one; a voice that
        // ran off its buffer ends the block there, and with it the counting.
        if (startCountdown > 1)
            startCountdown -= static_cast<int64_t> ((stoppedAt < end ? stoppedAt : end - 1) - i);

        if (stoppedAt < end)
        {
            playing = false;
            silenceFrom (stoppedAt, frames);
            return;
        }

        i = end;
    }
}

void KestrivelPatch::GroupSamplePlayer::silenceFrom (size_t first, size_t frames) noexcept
{
    auto* channel1 = workSignals[channelSignal1];
    auto* channel2 = workSignals[channelSignal2];
    auto* position = workSignals[positionSignal];

    for (auto i = first; i < frames; ++i)
    {
        channel1[i] = 0.0;
        channel2[i] = 0.0;
        position[i] = 0.0;
    }
}

size_t KestrivelPatch::GroupSamplePlayer::playRun (size_t first, size_t end, double step) noexcept
{
    auto* channel1 = workSignals[channelSignal1];
    auto* channel2 = workSignals[channelSignal2];
    auto* position = workSignals[positionSignal];

    if (step == 0.0 || ! playing)
    {
        const auto held = step == 0.0 && playing ? readPosition / static_cast<double> (sampleView->cachedSize) : 0.0;

        for (auto i = first; i < end; ++i)
        {
            channel1[i] = 0.0;
            channel2[i] = 0.0;
            position[i] = held;
        }

        return end;
    }

    const auto* view = sampleView.get();

    if (view->cachedData == nullptr)
        return readRun<true, 0> (first, end, step);

    const auto oneChannel = view->cachedChannels < 2;

    if (step == 1.0)
        return oneChannel ? readRun<true, 1> (first, end, step) : readRun<true, 2> (first, end, step);

    return oneChannel ? readRun<false, 1> (first, end, step) : readRun<false, 2> (first, end, step);
}

template <bool directRead, uint64_t channelsRead>
size_t KestrivelPatch::GroupSamplePlayer::readRun (size_t first, size_t end, double step) noexcept
{
    auto* channel1 = workSignals[channelSignal1];
    auto* channel2 = workSignals[channelSignal2];
    auto* positionSignal = workSignals[Signal::positionSignal];

    const auto* view = sampleView.get();
    const auto bufferFrames = view->cachedSize;
    const auto length = static_cast<double> (bufferFrames);
    const auto stride = view->cachedChannels;
    const auto* samples = view->cachedData;
    auto position = readPosition;
    auto i = first;

    // Inside a stereo buffer, two samples are read at once, each exactly as alone.
    if constexpr (! directRead && channelsRead == 2)
    {
        for (; stride == 2 && i + 1 < end; i += 2)
        {
            const auto next = position + step;

            if (! (position >= 0.0 && position < length && next >= 0.0 && next < length))
                break;

            const auto whole = static_cast<int64_t> (position);
            const auto nextWhole = static_cast<int64_t> (next);

            if (! (static_cast<uint64_t> (whole) + 3 < bufferFrames && static_cast<uint64_t> (nextWhole) + 3 < bufferFrames))
                break;

            const DoublePair positions { position, next };
            const DoublePair wholes { static_cast<double> (whole), static_cast<double> (nextWhole) };
            const auto both = readStereoPair (samples + whole * 2, samples + nextWhole * 2, positions - wholes);
            const auto relative = positions / length;

            std::memcpy (channel1 + i, &both.left, sizeof (both.left));
            std::memcpy (channel2 + i, &both.right, sizeof (both.right));
            std::memcpy (positionSignal + i, &relative, sizeof (relative));
            position = next + step;
        }
    }

    for (; i < end; ++i)
    {
        if (! (position >= 0.0 && position < length))
        {
            readPosition = position;
            return i;
        }

        if constexpr (channelsRead == 0)
        {
            channel1[i] = 0.0;
            channel2[i] = 0.0;
        }
        else if constexpr (directRead)
        {
            const auto* frame = samples + static_cast<uint64_t> (position) * stride;
            channel1[i] = frame[0];
            channel2[i] = channelsRead > 1 ? static_cast<double> (frame[1]) : 0.0;
        }
        else
        {
            // Inside the buffer the position's whole part is its conversion to an integer.
            const auto whole = static_cast<uint64_t> (static_cast<int64_t> (position));
            const auto x = position - static_cast<double> (whole);

            if constexpr (channelsRead > 1)
            {
                const auto both = stride == 2 && whole + 3 < bufferFrames
                                    ? readStereoRun (samples + whole * 2, CubicWeights<double> (x))
                                    : CubicRead (samples, stride, whole, x, bufferFrames).firstTwoChannels();
                channel1[i] = both[0];
                channel2[i] = both[1];
            }
            else
            {
                channel1[i] = CubicRead (samples, stride, whole, x, bufferFrames).channel (0);
                channel2[i] = 0.0;
            }
        }

        positionSignal[i] = position / length;
        position += step;
    }

    readPosition = position;
    return end;
}

double KestrivelPatch::GroupSamplePlayer::readInterpolated (const Float32MultiBuffer& view, uint64_t channel,
                                                           double position, uint64_t frames) noexcept
{
    if (view.cachedData == nullptr || frames == 0)
        return 0.0;

    return CubicRead (view.cachedData, view.cachedChannels, position, frames).channel (channel);
}

bool KestrivelPatch::GroupSamplePlayer::Declicker::followsTheSamePositionsAs (const Declicker& other) const noexcept
{
    return sameBits (previousPosition, other.previousPosition)
        && sameBits (previousStep, other.previousStep)
        && sameBits (fadeCount, other.fadeCount);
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

bool KestrivelPatch::GroupSamplePlayer::runsSmoothly (const double* position, size_t frames,
                                                      double previousPosition, double previousStep) noexcept
{
    if (frames == 0)
        return true;

    const auto first = position[0];
    const auto firstStep = first - previousPosition;

    if (first + firstStep > 1.0 || first + firstStep < 0.0 || signOf (firstStep) != signOf (previousStep))
        return false;

    // From the second sample on, it is enough that every step keeps the first one's sign, all of
    // them forward or all of them none, and leaves the position plus the step between 0 and 1:
    // two samples are tested at once. A block that fails, whether it turns or not, is declicked
    // sample by sample.
    using LaneMask = int64_t __attribute__ ((vector_size (2 * sizeof (int64_t))));
    const DoublePair zero {}, one = bothLanes (1.0);
    LaneMask forward = ~LaneMask {}, still = ~LaneMask {}, belowTop = ~LaneMask {}, aboveBottom = ~LaneMask {};
    size_t i = 1;

    for (; i + 1 < frames; i += 2)
    {
        DoublePair p, before;
        std::memcpy (&p, position + i, sizeof (p));
        std::memcpy (&before, position + i - 1, sizeof (before));
        const auto d = p - before;
        const auto t = p + d;
        forward &= LaneMask (d > zero);
        still &= LaneMask (d == zero);
        belowTop &= LaneMask (t <= one);
        aboveBottom &= LaneMask (t >= zero);
    }

    if (i < frames)
    {
        const auto d = position[i] - position[i - 1];
        const auto t = position[i] + d;
        forward &= LaneMask { d > 0.0 ? -1 : 0, -1 };
        still &= LaneMask { d == 0.0 ? -1 : 0, -1 };
        belowTop &= LaneMask { t <= 1.0 ? -1 : 0, -1 };
        aboveBottom &= LaneMask { t >= 0.0 ? -1 : 0, -1 };
    }

    const auto all = [] (LaneMask m) { return m[0] != 0 && m[1] != 0; };

    return all (belowTop) && all (aboveBottom) && ((firstStep > 0.0 && all (forward)) || (firstStep == 0.0 && all (still)));
}

bool KestrivelPatch::GroupSamplePlayer::declickBoth (std::array<Declicker, 2>& states, const double* input1, const double* input2,
                                                     const double* position, double* output1, double* output2, size_t frames) noexcept
{
    // Declickers that have always seen the same positions take every decision together, so
    // one pass decides for both; each channel keeps its own jump and last output.
    if (! states[0].followsTheSamePositionsAs (states[1]))
    {
        declick (states[0], input1, position, output1, frames);
        declick (states[1], input2, position, output2, frames);
        return false;
    }

    auto previousPosition = states[0].previousPosition;
    auto previousStep = states[0].previousStep;
    auto fadeCount = states[0].fadeCount;
    double last[] = { states[0].lastOutput, states[1].lastOutput };
    double jump[] = { states[0].jump, states[1].jump };
    auto unchanged = false;

    const auto keep = [&]
    {
        for (size_t c = 0; c < 2; ++c)
        {
            states[c].lastOutput = last[c];
            states[c].jump = jump[c];
            states[c].fadeCount = fadeCount;
            states[c].previousStep = previousStep;
            states[c].previousPosition = previousPosition;
        }
    };

    // A block in which the position neither jumps nor turns only fades out a jump under way.
    if (runsSmoothly (position, frames, previousPosition, previousStep))
    {
        if (frames == 0)
            return true;

        previousStep = position[frames - 1] - (frames > 1 ? position[frames - 2] : previousPosition);
        previousPosition = position[frames - 1];
        unchanged = fadeCount <= 0.0;
        size_t i = 0;

        for (; i < frames && fadeCount > 0.0; ++i)
        {
            output1[i] = input1[i] + (fadeCount / 100.0) * jump[0];
            output2[i] = input2[i] + (fadeCount / 100.0) * jump[1];
            fadeCount -= 1.0;
        }

        if (! unchanged)
        {
            std::copy (input1 + i, input1 + frames, output1 + i);

            if (output2 != input2)
                std::copy (input2 + i, input2 + frames, output2 + i);
        }

        last[0] = unchanged ? input1[frames - 1] : output1[frames - 1];
        last[1] = unchanged ? input2[frames - 1] : output2[frames - 1];
        keep();
        return unchanged;
    }

    for (size_t i = 0; i < frames; ++i)
    {
        const double x[] = { input1[i], input2[i] };
        const auto p = position[i];
        const auto d = p - previousPosition;
        double y[2];

        if (p + d > 1.0 || p + d < 0.0 || signOf (d) != signOf (previousStep))
        {
            fadeCount = 100.0;

            for (size_t c = 0; c < 2; ++c)
            {
                jump[c] = last[c] - x[c];
                y[c] = x[c] + (fadeCount / 100.0) * jump[c];
            }

            fadeCount = 99.0;
        }
        else if (fadeCount > 0.0)
        {
            for (size_t c = 0; c < 2; ++c)
                y[c] = x[c] + (fadeCount / 100.0) * jump[c];

            fadeCount -= 1.0;
        }
        else
        {
            y[0] = x[0];
            y[1] = x[1];
        }

        output1[i] = y[0];
        output2[i] = y[1];
        last[0] = y[0];
        last[1] = y[1];
        previousStep = d;
        previousPosition = p;
    }

    keep();
    return false;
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
