#include "FilterResponse.h"
#include "SoundPatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Tessera;

namespace
{

    const double equalPowerCentre = std::sqrt (0.5);

    /** Schedules a parameter change for the given sample of the block that starts now. */
    void scheduleParameter (Engine& engine, double sampleRate, ParameterIndex index, double value, double sampleInBlock)
    {
        engine.scheduleEvent (ParameterEvent { index, engine.getCurrentTime() + sampleInBlock * 1000.0 / sampleRate, value, nullptr, nullptr });
    }

    struct FirstRampCase
    {
        double sampleRate;
        int samples;
    };
}

//==============================================================================
class FirstMasterRamp : public SoundPatch, public testing::WithParamInterface<FirstRampCase> {};

TEST_P (FirstMasterRamp, GlidesOverTenMillisecondsThenLaterChangesApplyAtOnce)
{
    const auto [rate, samples] = GetParam();
    prepare (rate, 32);

    // One-sample blocks show the ramp sample by sample: the initial bangs give both ramps
    // 0 dB at the centre, reached after exactly 10 ms.
    const auto target = equalPowerCentre;
    int rendered = 0;

    while (patch->getMaster().getLeftRamp().getHeldValue() != target && rendered < 2000)
    {
        runBlock (1);
        ++rendered;
        ASSERT_LE (patch->getMaster().getLeftRamp().getHeldValue(), target);
    }

    EXPECT_EQ (rendered, samples);
    EXPECT_EQ (patch->getMaster().getRightRamp().getHeldValue(), target);

    patch->setParameterValue (PatchParameter::globalGain, 6.0, engine.getCurrentTime());
    runBlock (1);
    EXPECT_NEAR (patch->getMaster().getLeftRamp().getHeldValue(), 1.99526 * equalPowerCentre, 1e-5);
    EXPECT_NEAR (patch->getMaster().getRightRamp().getHeldValue(), 1.99526 * equalPowerCentre, 1e-5);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, FirstMasterRamp,
                          testing::Values (FirstRampCase { 44100.0, 441 }, FirstRampCase { 48000.0, 480 }));

TEST_F (SoundPatch, AMasterGainChangeDuringTheFirstRampStartsFromTheValueReached)
{
    prepare (44100.0, 32);
    render (5 * 32);

    // The first ramp rises by target / 441 per sample; at sample 176 it is cut and a new one
    // runs from there over another 441 samples.
    const auto firstStep = equalPowerCentre / 441.0;
    const auto reached = 176.0 * firstStep;
    const auto newTarget = std::pow (10.0, -6.0 / 20.0) * equalPowerCentre;
    const auto secondStep = (newTarget - reached) / 441.0;

    scheduleParameter (engine, 44100.0, PatchParameter::globalGain, -6.0, 16.0);
    render (32);
    EXPECT_NEAR (patch->getMaster().getLeftRamp().getHeldValue(), reached + 16.0 * secondStep, 1e-9);

    render ((19 - 6) * 32);
    EXPECT_LT (patch->getMaster().getLeftRamp().getHeldValue(), newTarget);

    render (32);
    EXPECT_EQ (patch->getMaster().getLeftRamp().getHeldValue(), newTarget);
}

//==============================================================================
TEST_F (SoundPatch, AHitInGroupOneReachesBothOutputsThroughPlayerPanAndMasterPan)
{
    constexpr float a = 0.8f;
    handOver ("TRIG_01R", constantSamples (2 * 4000, a), 2, 44100.0);
    startUp (44100.0, 32);

    playHit ({ 1, 8.0, 0.0, 0.5, 0.0, 1.0 }, 7.0);
    render (3 * 32);

    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ (left[i], 0.0) << i;
        EXPECT_EQ (right[i], 0.0) << i;
    }

    // Kit pan 0 and "Global Pan" 0 each give both sides sqrt (0.5); from silence the group's
    // open filters pass the first sample times both stages' b0.
    EXPECT_NEAR (left[7], a * equalPowerCentre * equalPowerCentre * FilterResponse::groupFirstSample (0.0, 44100.0), 1e-7);

    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ (left[i], right[i]) << i;
}

TEST_F (SoundPatch, AHitInOneGroupShowsOnlyOnThatGroupsMeterAndTheOutputMeter)
{
    handOver ("COUNTA_1", constantSamples (2 * 44100, 0.5f), 2, 44100.0);
    startUp (44100.0, 32);

    // Slot 20 is played by whichever group it is routed to; here group 5's voice plays it.
    playHit ({ 5, 20.0, 0.0, 0.5, 0.0, 1.0 });
    render (32);

    for (size_t meter = 0; meter < PatchMeters::numMeters; ++meter)
    {
        const auto expectSignal = meter == 4 || meter == PatchMeters::outputMeter;
        EXPECT_EQ (patch->getMeters().getPeak (meter) > 0.0, expectSignal) << "meter " << meter;
    }

    // The meters hold the largest magnitude of the block: the group's meter after the player's
    // centre pan and the group's open filters, the output's after the master's centre pan too.
    const auto filtered = FilterResponse::filterSignal (0.0, 44100.0, std::vector<double> (32, 0.5 * equalPowerCentre));
    double filteredPeak = 0.0;

    for (const auto x : filtered)
        filteredPeak = std::max (filteredPeak, std::abs (x));

    EXPECT_NEAR (patch->getMeters().getPeak (4), filteredPeak, 1e-7);
    EXPECT_NEAR (patch->getMeters().getPeak (PatchMeters::outputMeter), filteredPeak * equalPowerCentre, 1e-7);
}

TEST_F (SoundPatch, TheOutputFollowsGlobalPanFromTheNextBlock)
{
    constexpr float a = 0.25f;
    handOver ("TRIG_02R", constantSamples (2 * 44100, a), 2, 44100.0);
    startUp (44100.0, 32);

    playHit ({ 1, 9.0, 0.0, 0.5, 0.0, 1.0 });
    render (32);

    patch->setParameterValue (PatchParameter::globalPan, -1.0, engine.getCurrentTime());
    left.clear();
    right.clear();
    render (32);

    // The player's centre gives the group a * sqrt (0.5) from the hit on; its filters shape
    // both blocks, and the master's pan then sends the second block to the left at a gain of 1.
    const auto filtered = FilterResponse::filterSignal (0.0, 44100.0, std::vector<double> (64, a * equalPowerCentre));

    for (size_t i = 0; i < 32; ++i)
    {
        EXPECT_NEAR (left[i], filtered[32 + i], 1e-7) << i;
        EXPECT_EQ (right[i], 0.0) << i;
    }
}

//==============================================================================
TEST_F (SoundPatch, KitValuesFromOutsideNeverMakeTheOutputNonFiniteOrExtreme)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    handOver ("TRIG_01L", constantSamples (2 * 20000, 1.0f), 2, 44100.0);
    handOver ("TRIG_02L", constantSamples (2 * 20000, 1.0f), 2, nan);
    handOver ("TRIG_03L", constantSamples (2 * 20000, 1.0f), 2, inf);
    startUp (44100.0, 32);

    // Gains above +24 dB count as +24, pans outside the kit's -1 to 1 (0 to 1 here, after the
    // routing's mapping) as the nearest end, and anything that is not a number as neutral.
    const Hit hits[] = {
        { 1, 0.0, nan, 0.5, 0.0, 1.0 },
        { 2, 0.0, 200.0, 3.0, 0.0, 1.0 },
        { 3, 0.0, inf, nan, nan, 1.0 },
        { 4, 0.0, -inf, -inf, 1000.0, 1.0 },
        { 5, 1.0, 0.0, 0.5, -inf, 1.0 },
        { 6, 2.0, 0.0, 0.5, 0.0, 1.0 },
        { 7, nan, 0.0, 0.5, 0.0, 1.0 },
    };

    for (size_t i = 0; i < std::size (hits); ++i)
        playHit (hits[i], static_cast<double> (i * 3));

    render (44100);

    double peak = 0.0;

    for (const auto* channel : { &left, &right })
    {
        for (const auto x : *channel)
        {
            ASSERT_TRUE (std::isfinite (x));
            peak = std::max (peak, std::abs (x));
        }
    }

    // Eight groups of at most +24 dB on full-scale samples, at 0 dB master gain.
    EXPECT_GT (peak, 0.0);
    EXPECT_LE (peak, 8.0 * std::pow (10.0, 24.0 / 20.0));
}
