/*
 * Turns a drum recipe into sample data, one vector per channel. The render loop sums up to four
 * layers for each channel, each scaled by its own level and envelope, and fades out the last few
 * milliseconds. Oscillator phases, filter memory and noise state carry over from frame to frame,
 * so frames have to be computed in order from the first. Once all channels are complete, a common
 * gain brings the loudest sample to the recipe's peak.
 */
#include "DrumVoice.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    /** A small, fast and repeatable white-noise source in -1..1. */
    class Noise
    {
    public:
        // The shifts and exclusive-ors in next() would keep a zero state at zero for ever, so a
        // zero seed is replaced by a fixed non-zero one.
        explicit Noise (uint32_t seed) : state (seed != 0 ? seed : 0x9e3779b9u) {}

        double next() noexcept
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The state runs from 1 to 4294967295, so the result stays just inside -1..1; a state
            // of 2147483648 gives 0.
            return static_cast<double> (state) / 2147483648.0 - 1.0;
        }

    private:
        uint32_t state;
    };

    /** A second-order filter with the usual low- and high-pass designs, Q = 1 / sqrt (2). */
    class Biquad
    {
    public:
        static Biquad lowPass (double frequency, double sampleRate)   { return design (frequency, sampleRate, false); }
        static Biquad highPass (double frequency, double sampleRate)  { return design (frequency, sampleRate, true); }

        double process (double input) noexcept
        {
            const auto output = b0 * input + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = input;
            y2 = y1;
            y1 = output;
            return output;
        }

    private:
        static Biquad design (double frequency, double sampleRate, bool isHighPass)
        {
            // The cutoff is held below half the sample rate, where the design would break down: at
            // 44100 Hz the ceiling is 19845 Hz, so 18000 Hz passes unchanged.
            const auto w = twoPi * std::clamp (frequency, 10.0, 0.45 * sampleRate) / sampleRate;
            const auto alpha = std::sin (w) / std::sqrt (2.0);
            const auto cosW = std::cos (w);
            const auto a0 = 1.0 + alpha;

            Biquad filter;
            filter.b1 = (isHighPass ? -(1.0 + cosW) : 1.0 - cosW) / a0;
            filter.b0 = (isHighPass ? (1.0 + cosW) / 2.0 : (1.0 - cosW) / 2.0) / a0;
            filter.b2 = filter.b0;
            filter.a1 = -2.0 * cosW / a0;
            filter.a2 = (1.0 - alpha) / a0;
            return filter;
        }

        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    // The phase is in radians and may grow without limit, as only the fraction of a cycle counts.
    // The triangle starts at -1 and reaches 1 at half a cycle.
    double wave (DrumVoice::Wave shape, double phase) noexcept
    {
        const auto cycle = phase / twoPi - std::floor (phase / twoPi);

        switch (shape)
        {
            case DrumVoice::Wave::triangle:  return 1.0 - 4.0 * std::abs (cycle - 0.5);
            case DrumVoice::Wave::square:    return cycle < 0.5 ? 1.0 : -1.0;
            case DrumVoice::Wave::sine:      break;
        }

        return std::sin (phase);
    }

    // After the given seconds the level is down to about 0.37. Zero seconds gives 0 instead of a
    // division by zero, so a tone with no glide time sits at its end frequency from the first
    // frame.
    double decay (double time, double seconds) noexcept
    {
        return seconds > 0.0 ? std::exp (-time / seconds) : 0.0;
    }

    /** The noise envelope: a linear rise, then either one tail or a few quick bursts before it. */
    double noiseEnvelope (const DrumVoice& voice, double time) noexcept
    {
        if (voice.noiseBursts <= 1)
        {
            const auto rise = voice.noiseAttackSeconds > 0.0 ? std::min (1.0, time / voice.noiseAttackSeconds) : 1.0;
            return rise * decay (std::max (0.0, time - voice.noiseAttackSeconds), voice.noiseDecaySeconds);
        }

        // With 3 bursts spaced 0.01 s apart, bursts start at 0 and 0.01 s and the tail at 0.02 s.
        // A spacing of zero makes this 0, so the tail starts at once and fmod never gets a zero
        // divisor.
        const auto lastBurst = static_cast<double> (voice.noiseBursts - 1) * voice.noiseBurstSpacingSeconds;

        if (time >= lastBurst)
            return decay (time - lastBurst, voice.noiseDecaySeconds);

        const auto sinceBurst = std::fmod (time, voice.noiseBurstSpacingSeconds);
        return decay (sinceBurst, voice.noiseBurstSpacingSeconds * 0.4);
    }
}

std::vector<std::vector<float>> DrumVoice::render (double sampleRate, int numChannels) const
{
    const auto numFrames = static_cast<size_t> (std::max (1.0, std::round (lengthSeconds * sampleRate)));
    const auto fadeFrames = std::min (numFrames, static_cast<size_t> (0.005 * sampleRate));
    std::vector<std::vector<float>> channels;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        Noise noise (seed + static_cast<uint32_t> (channel));
        auto highPass = Biquad::highPass (noiseHighPassHz, sampleRate);
        auto lowPass = Biquad::lowPass (noiseLowPassHz, sampleRate);
        auto partialHighPass = Biquad::highPass (partialsHz.empty() ? 20.0 : 0.5 * partialsHz.front(), sampleRate);
        std::vector<double> partialPhases (partialsHz.size(), 0.0);
        double tonePhase = 0.0;
        std::vector<float> samples (numFrames);

        for (size_t frame = 0; frame < numFrames; ++frame)
        {
            const auto time = static_cast<double> (frame) / sampleRate;
            const auto attack = std::min (1.0, time / 0.001);
            double value = 0.0;

            if (toneLevel > 0.0)
            {
                const auto frequency = toneEndHz + (toneStartHz - toneEndHz) * decay (time, toneGlideSeconds);
                // Adding up phase steps keeps the waveform continuous while the frequency glides.
                tonePhase += twoPi * frequency / sampleRate;
                value += toneLevel * attack * decay (time, toneDecaySeconds) * wave (toneWave, tonePhase);
            }

            if (partialLevel > 0.0 && ! partialsHz.empty())
            {
                double metal = 0.0;

                for (size_t i = 0; i < partialsHz.size(); ++i)
                {
                    partialPhases[i] += twoPi * partialsHz[i] / sampleRate;
                    metal += wave (Wave::square, partialPhases[i]);
                }

                const auto level = partialLevel * attack * decay (time, partialDecaySeconds);
                value += level * partialHighPass.process (metal / static_cast<double> (partialsHz.size()));
            }

            if (noiseLevel > 0.0)
                value += noiseLevel * noiseEnvelope (*this, time) * lowPass.process (highPass.process (noise.next()));

            if (clickLevel > 0.0)
                value += clickLevel * decay (time, 0.0006) * std::sin (twoPi * 3200.0 * time);

            // With 13230 frames and a fade of 220, the factor falls from 220/221 at frame 13010 to
            // 1/221 at the last frame, so the sound ends close to silence without a step.
            if (frame + fadeFrames >= numFrames)
                value *= static_cast<double> (numFrames - frame) / static_cast<double> (fadeFrames + 1);

            samples[frame] = static_cast<float> (value);
        }

        channels.push_back (std::move (samples));
    }

    double loudest = 0.0;

    for (const auto& samples : channels)
        for (auto value : samples)
            loudest = std::max (loudest, static_cast<double> (std::abs (value)));

    // One gain for all channels keeps their balance. A silent sound is left as it is, since its
    // loudest value of zero cannot be a divisor.
    if (loudest > 0.0)
        for (auto& samples : channels)
            for (auto& value : samples)
                value = static_cast<float> (value * peak / loudest);

    return channels;
}
