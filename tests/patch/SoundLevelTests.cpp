#include "FilterResponse.h"
#include "SoundPatch.h"

#include <cmath>
#include <limits>

using namespace Tessera;

namespace
{
    constexpr MessageTag groupRmsTag = 0xc5157d59;
    constexpr MessageTag peakTag = messageTag ("peak");
    constexpr ClockId levelClockGroup1 = 457945199;

    /** The gain that brings a centre-panned channel back to full scale: 20 log10 (sqrt 2) dB. */
    const double centreCompensationDb = 20.0 * std::log10 (std::sqrt (2.0));
}

/** The sound patch with the "GroupRms" and "peak" reports it has sent so far. */
class LevelReports : public SoundPatch
{
protected:
    std::vector<std::vector<double>> groupRmsLists() const
    {
        std::vector<std::vector<double>> lists;

        for (const auto& message : recorder.deliveredOfKind<MessageEvent>())
            if (message.tag == groupRmsTag && message.type == MessageEvent::List && message.list != nullptr)
                lists.emplace_back (message.list->begin(), message.list->end());

        return lists;
    }

    size_t countPeakReports (MessageTag meter) const
    {
        size_t count = 0;

        for (const auto& message : recorder.deliveredOfKind<MessageEvent>())
            if (message.tag == peakTag && message.objectId == meter)
                ++count;

        return count;
    }

    void sendLevelClock (ClockId clock, double peak, double sampleInBlock)
    {
        engine.scheduleClockEventWithValue (patch, clock, engine.getCurrentTime() + sampleInBlock * 1000.0 / patch->getSampleRate(), peak);
    }
};

//==============================================================================
TEST_F (LevelReports, TheFirstReadingLeavesAfter69BlocksOf32AtTheStartOfTheNext)
{
    handOver ("TRIG_01R", constantSamples (2 * 44100 * 3, 0.5f), 2, 44100.0);
    prepare (44100.0, 32);
    playHit ({ 1, 8.0, 0.0, 0.5, 0.0, 1.0 });

    // A meter covers trunc (44100 * 0.05) = 2205 samples, counted down by whole blocks.
    for (int block = 1; block <= 69; ++block)
    {
        runBlock (32);
        ASSERT_TRUE (groupRmsLists().empty()) << "block " << block;
        ASSERT_EQ (countPeakReports (messageTag ("meter~_obj-333")), block < 69 ? 0u : 1u) << "block " << block;
    }

    runBlock (32);
    const auto lists = groupRmsLists();

    // Group 1 and the output change from 0; the seven silent groups send nothing.
    ASSERT_EQ (lists.size(), 2u);
    ASSERT_EQ (lists[0].size(), 9u);
    EXPECT_GT (lists[0][0], 0.0);
    EXPECT_EQ (lists[0][8], 0.0);
    EXPECT_GT (lists[1][8], 0.0);

    for (size_t element = 1; element < 8; ++element)
        EXPECT_EQ (lists[1][element], 0.0) << element;
}

TEST_F (LevelReports, AFullScalePeakReportsOne)
{
    // A full-scale sine at 2205 Hz, 20 samples a period with its peaks on samples, which the
    // group's open filters pass at unity gain within far less than the level's rounding. Its
    // first two frames are both 0, so the declicker has no step to fade where the position
    // starts to move.
    const size_t frames = 44100 * 3;
    std::vector<float> samples (2 * frames, 0.0f);

    for (size_t i = 1; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] = static_cast<float> (std::sin (2.0 * FilterResponse::pi * static_cast<double> (i - 1) / 20.0));

    ASSERT_NEAR (FilterResponse::groupMagnitude (0.0, 2205.0, 44100.0), 1.0, 1e-3);

    handOver ("TRIG_01R", samples, 2, 44100.0);
    prepare (44100.0, 32);
    patch->setParameterValue (PatchParameter::globalGain, centreCompensationDb, engine.getCurrentTime());
    playHit ({ 1, 8.0, centreCompensationDb, 0.5, 0.0, 1.0 });

    render (70 * 32);
    const auto lists = groupRmsLists();

    ASSERT_FALSE (lists.empty());
    EXPECT_NEAR (lists.back()[0], 1.0, 1e-12);
    EXPECT_NEAR (lists.back()[8], 1.0, 1e-12);
}

TEST_F (LevelReports, ALouderPeakSetsTheLevelAtOnceAlongTheDisplayCurve)
{
    // level = round (100 * peak^0.2) / 100, sent whenever it changes.
    struct Case { double peak; double level; };
    const Case cases[] = { { 0.001, 0.25 }, { 0.01, 0.40 }, { 0.1, 0.63 }, { 0.5, 0.87 }, { 1.0, 1.0 }, { 2.0, 1.15 } };

    prepare (44100.0, 32);
    runBlock (32);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.peak);
        sendLevelClock (levelClockGroup1, c.peak, 4.0);
        runBlock (32);

        const auto lists = groupRmsLists();
        ASSERT_FALSE (lists.empty());
        EXPECT_NEAR (lists.back()[0], c.level, 1e-12);
    }

    // The same level again sends nothing.
    const auto sent = groupRmsLists().size();
    sendLevelClock (levelClockGroup1, 2.0, 4.0);
    runBlock (32);
    EXPECT_EQ (groupRmsLists().size(), sent);
}

TEST_F (LevelReports, SilenceLowersTheLevelByATenthOfItsDistancePerReading)
{
    prepare (44100.0, 32);
    runBlock (32);

    sendLevelClock (levelClockGroup1, 1.0, 0.0);

    for (int reading = 1; reading <= 51; ++reading)
        sendLevelClock (levelClockGroup1, 0.0, static_cast<double> (reading) * 0.5);

    runBlock (32);
    const auto lists = groupRmsLists();

    // The first list carries the level 1; the 51st silent reading is the first to give 0, and
    // only 32 of the 51 change the rounded level.
    ASSERT_EQ (lists.size(), 1u + 32u);
    EXPECT_EQ (lists.front()[0], 1.0);
    EXPECT_NEAR (lists[lists.size() - 2][0], 0.01, 1e-12);
    EXPECT_EQ (lists.back()[0], 0.0);
}

TEST_F (LevelReports, ANaNShowsInThePeakUntilItsReportAndTheLevelStartsAfreshAfterIt)
{
    prepare (44100.0, 32);
    runBlock (32);

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    auto& meters = patch->getMeters();

    // Louder samples after it do not cover it.
    const double left[] = { 0.25, nan, 0.9, 0.1 };
    const double right[] = { 0.25, 0.0, 0.9, 0.1 };
    meters.measureGroup (1, left, right, 4);
    EXPECT_TRUE (std::isnan (meters.getPeak (0))) << meters.getPeak (0);

    meters.measureOutput (left, right, 4);
    EXPECT_TRUE (std::isnan (meters.getPeak (PatchMeters::outputMeter))) << meters.getPeak (PatchMeters::outputMeter);

    sendLevelClock (levelClockGroup1, nan, 0.0);
    sendLevelClock (levelClockGroup1, 1.0, 1.0);
    runBlock (32);

    const auto lists = groupRmsLists();
    ASSERT_EQ (lists.size(), 2u);
    EXPECT_TRUE (std::isnan (lists[0][0])) << lists[0][0];
    EXPECT_EQ (lists[1][0], 1.0);
}
