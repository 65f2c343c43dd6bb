#include "FilterResponse.h"
#include "SoundPatch.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace Tessera;

// End-to-end sound through the whole patch: a hit's sample through its group's player, filter
// and gain, the mix and the master gain and pan, with every expected value worked out from the
// pan laws and the filter formula.

namespace
{

    /** Equal-power pan: the first (left) side gets sqrt (1 - p), the second sqrt (p). */
    double leftWeight (double p)  { return std::sqrt (1.0 - p); }
    double rightWeight (double p) { return std::sqrt (p); }

    /** "Global Pan" -1 to 1 as the master's pan position 0 to 1. */
    double masterPanPosition (double globalPan) { return (globalPan + 1.0) * 0.5; }

    std::vector<float> interleavedConstant (size_t frames, float left, float right)
    {
        std::vector<float> samples (2 * frames);

        for (size_t i = 0; i < frames; ++i)
        {
            samples[2 * i] = left;
            samples[2 * i + 1] = right;
        }

        return samples;
    }

    std::vector<float> interleavedSine (size_t frames, double frequency, double rate, double amplitude)
    {
        std::vector<float> samples (2 * frames);

        for (size_t i = 0; i < frames; ++i)
        {
            const auto v = static_cast<float> (amplitude * std::sin (2.0 * FilterResponse::pi * frequency * static_cast<double> (i) / rate));
            samples[2 * i] = v;
            samples[2 * i + 1] = v;
        }

        return samples;
    }

    struct FirstSampleCase
    {
        double rate;
        double filter;
        double hitPan;
        double globalPan;
    };

    class GoldenFirstSample : public SoundPatch, public testing::WithParamInterface<FirstSampleCase> {};
}

TEST_P (GoldenFirstSample, AConstantStereoSampleArrivesAsThePansAndTheFiltersFirstCoefficientsPredict)
{
    const auto [rate, filter, hitPan, globalPan] = GetParam();
    constexpr float left0 = 0.8f;
    constexpr float right0 = 0.4f;

    handOver ("TRIG_01R", interleavedConstant (4000, left0, right0), 2, rate);
    startUp (rate, 32);

    patch->setParameterValue (PatchParameter::globalPan, globalPan, engine.getCurrentTime());
    patch->setParameterValue (PatchParameter::group1Filter, filter, engine.getCurrentTime());
    render (32);
    left.clear();
    right.clear();

    // TRIG_01R is kit slot 8, played here straight into group 1's voice at sample 5.
    playHit ({ 1, 8.0, 0.0, hitPan, 0.0, 1.0 }, 5.0);
    render (64);

    for (size_t i = 0; i < 5; ++i)
    {
        ASSERT_EQ (left[i], 0.0) << i;
        ASSERT_EQ (right[i], 0.0) << i;
    }

    // From silence the filters' first output is the input times both stages' b0.
    const auto filters = FilterResponse::groupFirstSample (filter, rate);
    const auto p = masterPanPosition (globalPan);

    EXPECT_NEAR (left[5], left0 * leftWeight (hitPan) * leftWeight (p) * filters, 1e-7);
    EXPECT_NEAR (right[5], right0 * rightWeight (hitPan) * rightWeight (p) * filters, 1e-7);
}

INSTANTIATE_TEST_SUITE_P (RatesAndSettings, GoldenFirstSample,
                          testing::Values (FirstSampleCase { 44100.0, 0.0, 0.5, 0.0 },
                                           FirstSampleCase { 44100.0, -50.0, 0.25, 0.5 },
                                           FirstSampleCase { 44100.0, 50.0, 0.8, -0.4 },
                                           FirstSampleCase { 48000.0, 0.0, 0.5, 0.0 },
                                           FirstSampleCase { 48000.0, -25.0, 0.1, 0.2 },
                                           FirstSampleCase { 48000.0, 75.0, 0.6, -0.6 }));

//==============================================================================
namespace
{
    constexpr double quantizeOff = 7.0;

    class GoldenFaderHit : public SoundPatch, public testing::WithParamInterface<double> {};
}

TEST_P (GoldenFaderHit, CrossingRightPointAPlaysTrig01RInGroup4AsThePansAndTheFiltersPredict)
{
    const auto rate = GetParam();
    constexpr float left0 = 0.8f;
    constexpr float right0 = 0.4f;
    constexpr double filter = -50.0;
    constexpr double globalPan = 0.3;

    handOver ("TRIG_01R", interleavedConstant (4000, left0, right0), 2, rate);
    startUp (rate, 32);

    // Hits pass at once; the kit's group list sends trigger index 8, right point A, to group 4.
    for (const auto& [index, value] : { std::pair { PatchParameter::quantize, quantizeOff },
                                        std::pair { PatchParameter::group4Filter, filter },
                                        std::pair { PatchParameter::globalPan, globalPan } })
        patch->setParameterValue (index, value, engine.getCurrentTime());

    render (32);
    left.clear();
    right.clear();

    // Right point A lies at the margin 0.01 of the default "Spread" 1: a move to 0.02 crosses it
    // at the block's first sample.
    engine.scheduleEvent (ParameterEvent { PatchParameter::fader, engine.getCurrentTime(), 0.02, nullptr, nullptr });
    render (32);

    // The kit pan 0 is the centre of the player's 0 to 1.
    const auto filters = FilterResponse::groupFirstSample (filter, rate);
    const auto p = masterPanPosition (globalPan);

    EXPECT_NEAR (left[0], left0 * leftWeight (0.5) * leftWeight (p) * filters, 1e-7);
    EXPECT_NEAR (right[0], right0 * rightWeight (0.5) * rightWeight (p) * filters, 1e-7);
    EXPECT_EQ (patch->getGroupPlayer (4).getSlotIndex(), 8.0);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, GoldenFaderHit, testing::Values (44100.0, 48000.0));

//==============================================================================
namespace
{
    struct SineCase
    {
        double rate;
        double filter;
    };

    class GoldenSineLevel : public SoundPatch, public testing::WithParamInterface<SineCase> {};
}

TEST_P (GoldenSineLevel, AOneKilohertzSineSettlesAtTheLevelTheFiltersMagnitudePredicts)
{
    const auto [rate, filter] = GetParam();
    constexpr double amplitude = 0.5;
    const auto frames = static_cast<size_t> (rate);

    handOver ("COUNTB_2", interleavedSine (frames, 1000.0, rate, amplitude), 2, rate);
    startUp (rate, 32);

    patch->setParameterValue (PatchParameter::group7Filter, filter, engine.getCurrentTime());
    playHit ({ 7, 25.0, 0.0, 0.5, 0.0, 1.0 });
    render (frames * 3 / 4);

    // Centre pans on the hit and the master, and the pair of filters at 1 kHz.
    const auto expected = amplitude * leftWeight (0.5) * leftWeight (0.5) * FilterResponse::groupMagnitude (filter, 1000.0, rate);

    // Ten whole periods half a second in, long after the filters' start has died away.
    const auto start = frames / 2;
    const auto window = static_cast<size_t> (rate / 100.0);

    EXPECT_NEAR (FilterResponse::amplitudeAt (left.data() + start, window, 1000.0, rate), expected, 1e-6);
    EXPECT_NEAR (FilterResponse::amplitudeAt (right.data() + start, window, 1000.0, rate), expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P (RatesAndSettings, GoldenSineLevel,
                          testing::Values (SineCase { 44100.0, 0.0 }, SineCase { 44100.0, -50.0 }, SineCase { 44100.0, 50.0 },
                                           SineCase { 48000.0, 0.0 }, SineCase { 48000.0, -50.0 }, SineCase { 48000.0, 50.0 }));
