#include "FilterResponse.h"
#include "SoundPatch.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

using namespace Tessera;

namespace
{

    /** frames samples whose frame k holds k + first: a signal that shows which frame was read. */
    std::vector<float> countingSamples (size_t frames, float first)
    {
        std::vector<float> samples (frames);
        std::iota (samples.begin(), samples.end(), first);
        return samples;
    }
}

/** Group 1's voice heard alone: its hits pan fully to the first output, which "Global Pan" -1
    sends to the left at a gain of exactly 1. On the way the voice passes its group's filter,
    whose parameter stays at 0: a 21500 Hz low-pass and a 20 Hz high-pass. */
class PlayerTest : public SoundPatch
{
protected:
    /** What the player's expected output becomes through the group's open filter pair, worked
        out by the reference biquads from silence. */
    static std::vector<double> throughTheFilters (std::vector<double> beforeFilters, double sampleRate = 44100.0)
    {
        return FilterResponse::filterSignal (0.0, sampleRate, std::move (beforeFilters));
    }

    /** The start of a counting sample as the player sends it: the value read at the hit's
        sample, held once more where the position starts to move, and the step between the two
        faded out over the next 99 samples. */
    static std::vector<double> declickedStart (size_t total, size_t hitSample, double firstValue, double step)
    {
        std::vector<double> samples (total, 0.0);

        for (auto n = hitSample; n < total; ++n)
        {
            const auto moved = static_cast<double> (n - hitSample);
            const auto fade = n == hitSample ? 0.0 : std::max (0.0, (101.0 - moved) / 100.0);
            samples[n] = firstValue + moved * step - fade * step;
        }

        return samples;
    }

    void startUpHearingTheFirstOutput (double sampleRate = 44100.0)
    {
        startUp (sampleRate, 32);
        patch->setParameterValue (PatchParameter::globalPan, -1.0, engine.getCurrentTime());
    }

    static Hit firstOutputHit (double slot)
    {
        return { 1, slot, 0.0, 0.0, 0.0, 1.0 };
    }

    KestrivelPatch::GroupSamplePlayer& player() const  { return patch->getGroupPlayer (1); }

    /** Renders one-sample blocks until the voice has stopped; answers how many it played. */
    int countPlayingSamples (int limit)
    {
        int playing = 0;

        for (int i = 0; i < limit; ++i)
        {
            runBlock (1);

            if (player().isPlaying())
                ++playing;
        }

        return playing;
    }
};

//==============================================================================
TEST_F (PlayerTest, VelocityMapsOntoMinus24To0Decibels)
{
    struct Case { double velocity; double factor; };
    const Case cases[] = { { 1.0, 1.0 }, { 0.5, 0.2512 }, { 0.0, 0.0631 }, { 1.5, 3.9811 } };

    handOver ("TRIG_01L", constantSamples (44100, 1.0f), 1, 44100.0);
    startUpHearingTheFirstOutput();

    // Each hit restarts the full-scale constant sample, so the player sends 10^(dB / 20) for
    // its 64 samples; the filters see that staircase from silence on.
    std::vector<double> beforeFilters;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.velocity);
        auto hit = firstOutputHit (0.0);
        hit.velocity = c.velocity;
        playHit (hit);
        render (64);

        EXPECT_NEAR (player().getVelocityFactor(), c.factor, 1e-4);

        const auto factor = std::pow (10.0, (-24.0 + 24.0 * c.velocity) / 20.0);
        beforeFilters.insert (beforeFilters.end(), 64, factor);
    }

    ASSERT_EQ (left.size(), beforeFilters.size());
    const auto expected = throughTheFilters (beforeFilters);

    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_NEAR (left[i], expected[i], 1e-9) << i;
}

TEST_F (PlayerTest, PitchesAddUpAtTheHitAndSetTheRateAndTheLength)
{
    // A 300-frame sample plays for 300 / rate samples.
    struct Case { double globalPitch; double groupPitch; double kitPitch; double rate; int samples; };

    const Case cases[] = {
        { 0.0, 0.0, 0.0, 1.0, 300 },
        { 12.0, 0.0, 0.0, 2.0, 150 },
        { -12.0, 0.0, 0.0, 0.5, 600 },
        { 0.0, 12.0, 0.0, 2.0, 150 },
        { 12.0, -12.0, 0.0, 1.0, 300 },
        { 0.0, 0.0, -12.0, 0.5, 600 },
        { 7.0, 5.0, -24.0, 0.5, 600 },
    };

    handOver ("TRIG_01L", constantSamples (300, 0.5f), 1, 44100.0);
    startUpHearingTheFirstOutput();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.globalPitch << " + " << c.groupPitch << " + " << c.kitPitch);
        patch->setParameterValue (PatchParameter::globalPitch, c.globalPitch, engine.getCurrentTime());
        patch->setParameterValue (PatchParameter::group1Pitch, c.groupPitch, engine.getCurrentTime());

        auto hit = firstOutputHit (0.0);
        hit.pitch = c.kitPitch;
        playHit (hit);

        EXPECT_EQ (countPlayingSamples (700), c.samples);
        EXPECT_NEAR (player().getPlaybackRate(), c.rate, 1e-12);
    }
}

TEST_F (PlayerTest, APitchChangeWaitsForTheNextHit)
{
    handOver ("TRIG_01L", constantSamples (44100, 0.5f), 1, 44100.0);
    startUpHearingTheFirstOutput();

    playHit (firstOutputHit (0.0));
    render (32);
    const auto before = player().getReadPosition();

    patch->setParameterValue (PatchParameter::globalPitch, 12.0, engine.getCurrentTime());
    render (32);
    EXPECT_EQ (player().getReadPosition() - before, 32.0);

    playHit (firstOutputHit (0.0));
    render (32);
    EXPECT_EQ (player().getReadPosition(), 64.0);
}

struct StartCase
{
    double bufferRate;
    double firstValue;
    double step;
};

class PlayerStart : public PlayerTest, public testing::WithParamInterface<StartCase> {};

TEST_P (PlayerStart, AHitStartsAtItsSampleAndTheStartIsDeclicked)
{
    // Frame k holds k + 1. At the hit's sample the first value read is frame 0 when the rate is
    // exactly 1, and frame 1 through the interpolated read at any other rate. The declicker then
    // holds that value for the sample where the position starts to move, and fades the step
    // over the next 99 samples. The group's filters then shape that signal.
    const auto c = GetParam();
    handOver ("TRIG_01L", countingSamples (4000, 1.0f), 1, c.bufferRate);
    startUpHearingTheFirstOutput();

    playHit (firstOutputHit (0.0), 10.0);
    render (4 * 32);

    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ (left[i], 0.0) << i;

    std::vector<double> beforeFilters (left.size(), 0.0);
    beforeFilters[10] = c.firstValue;
    beforeFilters[11] = c.firstValue;

    const auto jump = c.firstValue - (c.firstValue + c.step);

    for (size_t n = 12; n < beforeFilters.size(); ++n)
    {
        const auto fade = n <= 110 ? static_cast<double> (111 - n) / 100.0 : 0.0;
        beforeFilters[n] = c.firstValue + static_cast<double> (n - 10) * c.step + fade * jump;
    }

    ASSERT_NEAR (beforeFilters[12], c.firstValue + 2.0 * c.step + 0.99 * jump, 1e-12);
    ASSERT_NEAR (beforeFilters[110], c.firstValue + 100.0 * c.step + 0.01 * jump, 1e-12);
    ASSERT_EQ (beforeFilters[111], c.firstValue + 101.0 * c.step);

    const auto expected = throughTheFilters (beforeFilters);

    EXPECT_NEAR (left[10], expected[10], 1e-6);
    EXPECT_NEAR (left[11], expected[11], 1e-6);
    EXPECT_NEAR (left[12], expected[12], 1e-5);
    EXPECT_NEAR (left[110], expected[110], 1e-4);
    EXPECT_NEAR (left[111], expected[111], 1e-4);

    for (size_t i = 10; i < left.size(); ++i)
        EXPECT_NEAR (left[i], expected[i], 1e-4) << i;
}

INSTANTIATE_TEST_SUITE_P (DirectAndInterpolated, PlayerStart,
                          testing::Values (StartCase { 44100.0, 1.0, 1.0 }, StartCase { 48000.0, 2.0, 48000.0 / 44100.0 }));

struct StepCase
{
    double bufferRate;
    double step;
    double framesLater;
};

class PlayerStep : public PlayerTest, public testing::WithParamInterface<StepCase> {};

TEST_P (PlayerStep, TheBufferRateSetsTheStepAndEqualRatesReadDirectly)
{
    const auto c = GetParam();
    handOver ("TRIG_01L", countingSamples (20000, 0.0f), 1, c.bufferRate);
    startUpHearingTheFirstOutput();

    playHit (firstOutputHit (0.0));
    render (1024);

    // Sample j reads position j * step; the interpolated read is one frame later than the
    // direct one. The player's output is that ramp with its declicked start, heard through the
    // group's filters.
    const auto beforeFilters = declickedStart (left.size(), 0, c.framesLater, c.step);

    const auto expected = throughTheFilters (beforeFilters);

    for (size_t j = 200; j < 1024; j += 37)
        EXPECT_NEAR (left[j], expected[j], 1e-3) << j;

    if (c.framesLater == 0.0)
    {
        EXPECT_NEAR (left[500], expected[500], 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P (BufferRates, PlayerStep,
                          testing::Values (StepCase { 44100.0, 1.0, 0.0 }, StepCase { 48000.0, 1.0884354, 1.0 },
                                           StepCase { 22050.0, 0.5, 1.0 }));

TEST_F (PlayerTest, AMonoSamplePlaysOnTheFirstOutputOnly)
{
    handOver ("SHAKEA_L", constantSamples (8000, 0.5f), 1, 44100.0);
    startUp();

    // Kit pan 0 would give the second output as much as the first.
    playHit ({ 1, 16.0, 0.0, 0.5, 0.0, 1.0 });
    render (1024);

    // The player's centre gives the first output 0.5 * sqrt (0.5), then the filters and the
    // master's centre another sqrt (0.5).
    const auto expected = throughTheFilters (std::vector<double> (left.size(), 0.5 * std::sqrt (0.5)));
    ASSERT_EQ (left.size(), expected.size());

    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_NEAR (left[i], expected[i] * std::sqrt (0.5), 1e-7) << i;

    for (const auto x : right)
        ASSERT_EQ (x, 0.0);
}

TEST_F (PlayerTest, TheEndOfASampleIsHeldAndFadedOverNinetyNineSamples)
{
    constexpr double a = 0.5;
    handOver ("TRIG_01L", constantSamples (100, static_cast<float> (a)), 1, 44100.0);
    startUpHearingTheFirstOutput();

    playHit (firstOutputHit (0.0));
    render (8 * 32);

    // The voice stops at sample 100; the position falls back to 0 there and stays at 0 on the
    // next sample, and each turn holds the last output once before the fade runs. The group's
    // filters then shape what the player sends.
    std::vector<double> beforeFilters (left.size(), 0.0);

    for (size_t i = 0; i < 100; ++i)
        beforeFilters[i] = a;

    beforeFilters[100] = a;
    beforeFilters[101] = a;

    for (int k = 1; k <= 99; ++k)
        beforeFilters[static_cast<size_t> (101 + k)] = a * (100 - k) / 100.0;

    const auto expected = throughTheFilters (beforeFilters);

    for (size_t i = 0; i < 100; ++i)
        ASSERT_NEAR (left[i], expected[i], 1e-12) << i;

    EXPECT_NEAR (left[100], expected[100], 1e-12);
    EXPECT_NEAR (left[101], expected[101], 1e-12);

    for (int k = 1; k <= 99; ++k)
        EXPECT_NEAR (left[static_cast<size_t> (101 + k)], expected[static_cast<size_t> (101 + k)], 1e-12) << k;

    for (size_t i = 201; i < left.size(); ++i)
        ASSERT_NEAR (left[i], expected[i], 1e-12) << i;
}

TEST_F (PlayerTest, AVoiceDeclicksItsEndAlikeWhereverTheBlocksEnd)
{
    // At twice the buffer's rate the voice reads frames 0, 2, 4, ...: a sample of 127 frames
    // plays its last frame, from where the next step would leave the buffer, on sample 63, the
    // last one of the second 32-sample block, one of 123 frames on sample 61, the last one of
    // the second 31-sample block, one of 185 on sample 92 and one of 191 on sample 95. The end
    // sounds the same in blocks of 32 or 31 as in blocks of one sample.
    startUpHearingTheFirstOutput();
    patch->setParameterValue (PatchParameter::group1Pitch, 12.0, engine.getCurrentTime());

    for (const size_t frames : { 63, 122, 123, 124, 127, 128, 185, 191 })
    {
        handOver ("TRIG_01L", countingSamples (frames, 1.0f), 1, 44100.0);
        std::vector<double> heard[3];
        const size_t blockSizes[] = { 1, 32, 31 };

        for (size_t k = 0; k < 3; ++k)
        {
            // Long enough for the group's filters to ring down to exact silence in between.
            left.clear();
            render (44100, 32);

            left.clear();
            playHit (firstOutputHit (0.0));
            render (8 * 31 * 32, blockSizes[k]);
            heard[k] = left;
        }

        for (size_t k = 1; k < 3; ++k)
        {
            SCOPED_TRACE (testing::Message() << frames << " frames in blocks of " << blockSizes[k]);
            ASSERT_EQ (heard[k].size(), heard[0].size());

            for (size_t i = 0; i < heard[0].size(); ++i)
                ASSERT_EQ (heard[k][i], heard[0][i]) << i;
        }
    }
}

TEST_F (PlayerTest, AStartOnAnEmptySlotWaitsForItsSample)
{
    startUpHearingTheFirstOutput();

    playHit (firstOutputHit (3.0), 5.0);
    render (4 * 32);

    for (const auto x : left)
        ASSERT_EQ (x, 0.0);

    EXPECT_FALSE (player().isPlaying());

    handOver ("TRIG_04L", countingSamples (1000, 1.0f), 1, 44100.0);
    left.clear();
    render (32);

    // From silence the filters' first output is frame 0's value times both stages' b0.
    EXPECT_EQ (left[4], 0.0);
    EXPECT_NEAR (left[5], 1.0 * FilterResponse::groupFirstSample (0.0, 44100.0), 1e-12);
    EXPECT_TRUE (player().isPlaying());
}

TEST_F (PlayerTest, AHitOutsideTheSlotsReplaysTheLastSlotFromItsStart)
{
    handOver ("TRIG_02L", countingSamples (4000, 1.0f), 1, 44100.0);
    startUpHearingTheFirstOutput();

    playHit (firstOutputHit (1.0));
    render (10 * 32);

    playHit (firstOutputHit (30.0));
    render (32);

    EXPECT_EQ (player().getCurrentSlot(), 1u);
    EXPECT_EQ (player().getReadPosition(), 32.0);
}

//==============================================================================
namespace
{
    /** A buffer view over samples the test owns, for reading the player's interpolation alone. */
    struct ViewedSamples
    {
        explicit ViewedSamples (std::vector<float> values)
            : samples (std::move (values))
        {
            record.data = reinterpret_cast<char*> (samples.data());
            record.sizeInBytes = samples.size() * sizeof (float);
            record.dataType = DataType { DataType::Float32Audio, 1, 44100.0 };

            set.refs = static_cast<DataRef**> (currentPlatform->malloc (sizeof (DataRef*)));
            set.refs[0] = &record;
            set.count = 1;
            view = std::make_unique<Float32MultiBuffer> (&set);
        }

        std::vector<float> samples;
        DataRef record;
        DataRefSet set;
        std::unique_ptr<Float32MultiBuffer> view;
    };
}

TEST (GroupSamplePlayerRead, InterpolationWrapsEveryNeighbourIntoShortBuffers)
{
    // The four neighbours are frames i to i + 3, each taken modulo the frame count, weighted
    // for the fraction x as nodes -1, 0, 1 and 2: at x = 0.5 the weights are -0.0625, 0.5625,
    // 0.5625 and -0.0625 (the -1/6 constant written as -0.1666667).
    struct Case { std::vector<float> samples; double position; double expected; };

    const Case cases[] = {
        { { 1.0f, 3.0f }, 0.0, 3.0 },
        { { 1.0f, 3.0f }, 1.5, -0.0625 * 3.0 + 0.5625 * 1.0 + 0.5625 * 3.0 - 0.0625 * 1.0 },
        { { 1.0f, 2.0f, 4.0f }, 2.0, 1.0 },
        { { 1.0f, 2.0f, 4.0f }, 2.5, -0.0625 * 4.0 + 0.5625 * 1.0 + 0.5625 * 2.0 - 0.0625 * 4.0 },
        { { 1.0f, 2.0f, 4.0f, 8.0f, 16.0f }, 3.5, -0.0625 * 8.0 + 0.5625 * 16.0 + 0.5625 * 1.0 - 0.0625 * 2.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.samples.size() << " frames at " << c.position);
        ViewedSamples viewed (c.samples);
        const auto frames = viewed.view->cachedSize;
        ASSERT_EQ (frames, c.samples.size());

        EXPECT_NEAR (KestrivelPatch::GroupSamplePlayer::readInterpolated (*viewed.view, 0, c.position, frames), c.expected, 1e-6);
    }
}

TEST_F (PlayerTest, SamplesShorterThanFourFramesPlayAtAnyRateWithinTheirBuffer)
{
    // Under AddressSanitizer any read past one of these blocks stops the test.
    const double bufferRates[] = { 44100.0, 48000.0, 11025.0, 96000.0, 7.0 };
    const double pitches[] = { -48.0, -7.0, 0.0, 5.0, 48.0 };

    startUpHearingTheFirstOutput();

    for (const auto frames : { 2, 3 })
    {
        for (const auto bufferRate : bufferRates)
        {
            SCOPED_TRACE (testing::Message() << frames << " frames at " << bufferRate << " Hz");

            std::vector<float> samples;

            for (int i = 0; i < 2 * frames; ++i)
                samples.push_back (i % 2 == 0 ? 1.0f : -1.0f);

            handOver ("TRIG_01L", samples, 2, bufferRate);
            left.clear();

            for (const auto pitch : pitches)
            {
                auto hit = firstOutputHit (0.0);
                hit.pitch = pitch;
                playHit (hit, 3.0);
                render (64);
            }

            // The interpolation's weights add up to at most 1.25 in magnitude; a restart during
            // the fade of the last sample's end can add that fade on top.
            for (const auto x : left)
            {
                ASSERT_TRUE (std::isfinite (x));
                ASSERT_LE (std::abs (x), 2.5);
            }
        }
    }
}
