#pragma once

#include <cstdint>
#include <vector>

/**
    The recipe of one short drum-like sound, built from a pitched body, a set of inharmonic
    partials, filtered noise and a click, each with its own envelope. Rendering is deterministic:
    the same recipe always gives the same samples.
*/
struct DrumVoice
{
    enum class Wave
    {
        sine,
        triangle,
        square
    };

    double lengthSeconds = 0.3;

    // Body: a tone that glides from its start to its end frequency and dies away.
    double toneLevel = 0.0;
    Wave toneWave = Wave::sine;
    double toneStartHz = 100.0;
    double toneEndHz = 100.0;
    double toneGlideSeconds = 0.03;
    double toneDecaySeconds = 0.1;

    // Metal: square-wave partials at fixed frequencies, as in hats and bells.
    double partialLevel = 0.0;
    std::vector<double> partialsHz;
    double partialDecaySeconds = 0.05;

    // Noise: band-limited white noise, optionally struck as a few quick bursts before its tail.
    double noiseLevel = 0.0;
    double noiseHighPassHz = 20.0;
    double noiseLowPassHz = 18000.0;
    double noiseAttackSeconds = 0.0;
    double noiseDecaySeconds = 0.05;
    int noiseBursts = 1;
    double noiseBurstSpacingSeconds = 0.01;

    // Click: a very short bright transient at the start.
    double clickLevel = 0.0;

    /** Peak level of the rendered sound, 0..1. */
    double peak = 0.89;

    /** Seeds the noise; channel c of a stereo sound uses seed + c, which makes it wide. */
    uint32_t seed = 1;

    /** One vector per channel, each lengthSeconds long. */
    std::vector<std::vector<float>> render (double sampleRate, int numChannels) const;
};
