/*
 * Compares each group's low-pass and high-pass pair with reference results computed independently
 * in FilterResponse. Control values go in through the patch's parameters, while runFilter hands
 * test buffers straight to one group's filter, so the signal tests need no sound from the engine.
 * The order is start-up, setFilter, then audio, because a stage takes up a new cut-off only at its
 * next evaluation. The sections' memory lasts from one call to the next, which is why tests that
 * need a clean start use a group not yet played. The monitor tests run engine blocks instead and
 * read the recorded messages.
 */
#include "FilterResponse.h"
#include "SoundPatch.h"
#include "PatchFixture.h"

#include "GroupFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

using namespace Tessera;

namespace
{

    // One control value with the two cut-offs in Hz it must give. At -75 the low-pass is 20 +
    // 21480 * 0.25^4 = 103.90625, while the high-pass rests at 20. Negative values move only the
    // low-pass and positive ones only the high-pass.
    struct Cutoffs
    {
        double control;
        double lowPass;
        double highPass;
    };

    /** The whole range in numbers, as the filter parameter's cut-off laws give it. */
    constexpr Cutoffs cutoffTable[] = {
        { -100.0, 20.0, 20.0 },
        { -75.0, 103.90625, 20.0 },
        { -50.0, 1362.5, 20.0 },
        { -25.0, 6816.40625, 20.0 },
        { 0.0, 21500.0, 20.0 },
        { 25.0, 21500.0, 103.90625 },
        { 50.0, 21500.0, 1362.5 },
        { 75.0, 21500.0, 6816.40625 },
        { 100.0, 21500.0, 21500.0 },
    };

    std::vector<double> sine (double frequency, double rate, size_t count, double amplitude = 1.0)
    {
        std::vector<double> signal (count);

        for (size_t n = 0; n < count; ++n)
            signal[n] = amplitude * std::sin (2.0 * FilterResponse::pi * frequency * static_cast<double> (n) / rate);

        return signal;
    }

    /** A pseudo-random sequence of full-scale steps of either sign. */
    std::vector<double> fullScaleNoise (size_t count)
    {
        // The fixed seed gives the same sequence on every run, so a failing sample index can be
        // reproduced. The lowest bit of each number picks the sign.
        std::mt19937 generator (1234);
        std::vector<double> signal (count);

        for (auto& v : signal)
            v = (generator() & 1u) != 0 ? 1.0 : -1.0;

        return signal;
    }

    /** The patch at a given rate, started, with a group's filter driven straight from test
        buffers between the engine's blocks. */
    class GroupFilters : public SoundPatch
    {
    protected:
        KestrivelPatch::GroupFilter& filter (int group) const  { return patch->getGroupFilter (group); }

        // Goes through the patch's parameter rather than the filter itself, so clamping and the
        // choice of group are tested along with it. No block is run here: the cut-off getters show
        // the new value at once, the coefficients follow when audio is next processed.
        void setFilter (int group, double value)
        {
            patch->setParameterValue (PatchParameter::groupFilter (group), value, engine.getCurrentTime());
        }

        /** Runs both channels through a group's filter in blocks of the given size, in place
            in the caller's buffers as the patch itself runs it. */
        void runFilter (int group, std::vector<double>& left, std::vector<double>& right, size_t block = 32)
        {
            // Only left's length is counted, so right must be at least as long. The last block may
            // be short: 44100 samples in blocks of 32 end with one of 4.
            for (size_t start = 0; start < left.size(); start += block)
            {
                const auto frames = std::min (block, left.size() - start);
                const SampleValue* const in[] = { left.data() + start, right.data() + start };
                SampleValue* const out[] = { left.data() + start, right.data() + start };
                filter (group).process (in, 2, out, 2, frames);
            }
        }

        static std::vector<double> silence (size_t count)  { return std::vector<double> (count, 0.0); }

        // Compares with exact zero, not a tolerance, so even the smallest leftover in any of the
        // four sections counts as sound.
        static bool sectionsAreSilent (const KestrivelPatch::GroupFilter& f)
        {
            using Section = KestrivelPatch::GroupFilter::Section;

            for (const auto section : { Section::lowPassLeft, Section::lowPassRight, Section::highPassRight, Section::highPassLeft })
            {
                const auto& s = f.getSection (section);

                if (s.x1 != 0.0 || s.x2 != 0.0 || s.y1 != 0.0 || s.y2 != 0.0)
                    return false;
            }

            return true;
        }
    };
}

//==============================================================================
TEST_F (GroupFilters, BeforeAnyControlValueBothCutoffsAre5Hz)
{
    // There is no startUp in this test, so the cut-offs are read before a control value has
    // reached the filters.
    for (int group = 1; group <= KestrivelPatch::numGroups; ++group)
    {
        EXPECT_EQ (filter (group).getLowPassCutoff(), 5.0) << group;
        EXPECT_EQ (filter (group).getHighPassCutoff(), 5.0) << group;
    }
}

TEST_F (GroupFilters, CutoffsFollowTheLawsOfTheParameterAndOnlyInTheirOwnGroup)
{
    startUp();

    for (int group = 1; group <= KestrivelPatch::numGroups; ++group)
    {
        for (const auto& c : cutoffTable)
        {
            SCOPED_TRACE (testing::Message() << "group " << group << ", control " << c.control);
            setFilter (group, c.control);

            // The table is the fixed point for both sides: the patch must hit it exactly, and the
            // reference laws to within a few rounding steps. An error shared by patch and
            // reference would still show up against the written numbers.
            EXPECT_EQ (filter (group).getLowPassCutoff(), c.lowPass);
            EXPECT_EQ (filter (group).getHighPassCutoff(), c.highPass);
            EXPECT_DOUBLE_EQ (FilterResponse::lowPassCutoff (c.control), c.lowPass);
            EXPECT_DOUBLE_EQ (FilterResponse::highPassCutoff (c.control), c.highPass);

            // The initial parameter bangs left every other group at its open ends.
            for (int other = 1; other <= KestrivelPatch::numGroups; ++other)
            {
                if (other == group)
                    continue;

                EXPECT_EQ (filter (other).getLowPassCutoff(), 21500.0) << "group " << other;
                EXPECT_EQ (filter (other).getHighPassCutoff(), 20.0) << "group " << other;
            }
        }

        // Opens this group again, because the next group's round expects every other group at
        // 21500 and 20 Hz.
        setFilter (group, 0.0);
    }
}

TEST_F (GroupFilters, ValuesBeyondTheRangeAreClampedBeforeTheyReachTheFilter)
{
    startUp();

    // The fourth power hides the sign, so an unclamped -250 would not stop at the bottom: (-1.5)^4
    // = 5.0625 would give 108762.5 Hz instead of 20.
    setFilter (4, -250.0);
    EXPECT_EQ (filter (4).getLowPassCutoff(), 20.0);
    EXPECT_EQ (filter (4).getHighPassCutoff(), 20.0);

    setFilter (4, 180.0);
    EXPECT_EQ (filter (4).getLowPassCutoff(), 21500.0);
    EXPECT_EQ (filter (4).getHighPassCutoff(), 21500.0);
}

//==============================================================================
namespace
{
    // The expected gain at 1 kHz as a rounded decimal. The tolerance is half a unit of its last
    // digit, such as 5e-5 for 0.9744.
    struct MagnitudeCase
    {
        double control;
        double magnitude;
        double tolerance;
    };

    class FilterMagnitude : public GroupFilters, public testing::WithParamInterface<MagnitudeCase> {};
}

TEST_P (FilterMagnitude, AOneKilohertzSineSettlesAtTheMagnitudeOfTheFormula)
{
    const auto [control, magnitude, tolerance] = GetParam();
    constexpr double rate = 44100.0;
    startUp (rate, 32);

    // Checks the reference against the written number first, then the patch against the reference.
    // The loose tolerance thus applies only to the rounding of the literal, and the measured value
    // is held to 1e-6.
    const auto predicted = FilterResponse::groupMagnitude (control, 1000.0, rate);
    EXPECT_NEAR (predicted, magnitude, tolerance);

    setFilter (2, control);

    auto left = sine (1000.0, rate, 44100);
    auto right = silence (left.size());
    runFilter (2, left, right);

    // Ten whole periods, well after the start has died away.
    const auto measured = FilterResponse::amplitudeAt (left.data() + 22050, 441, 1000.0, rate);
    EXPECT_NEAR (measured, predicted, 1e-6);

    // The channels are independent: silence in stays silence out.
    for (const auto x : right)
        ASSERT_EQ (x, 0.0);
}

// The three controls cover the open filter and one cut-off on each side. At -50 the low-pass and
// at 50 the high-pass sits at 1362.5 Hz, so the tone lies just inside the pass band in the one
// case and below it in the other, where about half remains.
INSTANTIATE_TEST_SUITE_P (Controls, FilterMagnitude,
                          testing::Values (MagnitudeCase { 0.0, 1.00009, 5e-6 },
                                           MagnitudeCase { -50.0, 0.9744, 5e-5 },
                                           MagnitudeCase { 50.0, 0.5233, 5e-5 }));

TEST_F (GroupFilters, InPlaceAndSeparateBuffersFilterAlikeAndBothChannelsAlike)
{
    startUp();
    setFilter (1, -30.0);
    setFilter (2, -30.0);

    const auto input = sine (440.0, 44100.0, 4096, 0.7);

    // Group 1 works in place on one pair of buffers, group 2 from one pair into another.
    auto inPlaceLeft = input;
    auto inPlaceRight = input;
    runFilter (1, inPlaceLeft, inPlaceRight);

    std::vector<double> outLeft (input.size()), outRight (input.size());

    for (size_t start = 0; start < input.size(); start += 32)
    {
        // Both input channels point at the same samples, which is possible only because this call
        // writes to separate outputs.
        const SampleValue* const in[] = { input.data() + start, input.data() + start };
        SampleValue* const out[] = { outLeft.data() + start, outRight.data() + start };
        filter (2).process (in, 2, out, 2, 32);
    }

    const auto expected = FilterResponse::filterSignal (-30.0, 44100.0, input);

    for (size_t i = 0; i < input.size(); ++i)
    {
        // The two ways of calling must agree to the last bit, as they do the same arithmetic. The
        // reference runs one biquad after the other over the whole signal in its own form, so
        // rounding may differ and a small tolerance is needed.
        ASSERT_EQ (inPlaceLeft[i], outLeft[i]) << i;
        ASSERT_EQ (inPlaceLeft[i], inPlaceRight[i]) << i;
        ASSERT_NEAR (inPlaceLeft[i], expected[i], 1e-9) << i;
    }
}

//==============================================================================
// One sample that is no finite number, on the left channel only: nothing of it may stay in the
// filter. The left channel plays on, finite throughout, and soon sounds as it would have without
// the sample; the right channel never notices.
TEST_F (GroupFilters, ASampleThatIsNotFiniteResetsTheSectionsItReachesAndLeavesTheOthersAlone)
{
    struct Case
    {
        const char* name;
        int group;
        double value;
    };

    // Each value gets a group of its own, so that whatever one case leaves in a filter's memory
    // cannot affect the next.
    const Case cases[] = {
        { "NaN", 1, std::numeric_limits<double>::quiet_NaN() },
        { "plus infinity", 2, std::numeric_limits<double>::infinity() },
        { "minus infinity", 3, -std::numeric_limits<double>::infinity() },
    };

    startUp();

    // Far enough in that the sections hold real signal when the bad sample arrives, and early
    // enough to leave 21050 samples for comparison after the half second of recovery.
    constexpr size_t badSample = 1000;
    const auto input = sine (440.0, 44100.0, 44100, 0.7);
    const auto expected = FilterResponse::filterSignal (-30.0, 44100.0, input);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setFilter (c.group, -30.0);

        auto left = input;
        auto right = input;
        left[badSample] = c.value;
        runFilter (c.group, left, right);

        // Left needs only to be finite here, since a reset makes it differ from the reference for
        // a while. Right must match it from the first sample to the last, including the block with
        // the bad sample.
        for (size_t i = 0; i < input.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (left[i])) << i;
            ASSERT_NEAR (right[i], expected[i], 1e-9) << i;
        }

        // The 20 Hz high-pass forgets in well under half a second.
        for (size_t i = badSample + 22050; i < input.size(); ++i)
            ASSERT_NEAR (left[i], expected[i], 1e-9) << i;
    }
}

//==============================================================================
TEST_F (GroupFilters, AChangeTakesEffectAtTheStagesNextEvaluationWithoutResettingTheSections)
{
    startUp (44100.0, 32);

    auto& f = filter (3);
    auto input = sine (300.0, 44100.0, 32);

    // Evaluated once per prepared block of 32: blocks of 8 evaluate at samples 0, 32, 64 ...
    std::vector<double> left (input.begin(), input.begin() + 8);
    auto right = silence (8);
    runFilter (3, left, right, 8);

    setFilter (3, -50.0);

    // Three more blocks of 8 bring the count to 32 samples since the evaluation at sample 0. Until
    // then the stage keeps 21500 Hz, although the parameter already stands at -50. That value is
    // below the limit of 0.49 * 44100 = 21609, so it appears unreduced.
    for (int block = 1; block < 4; ++block)
    {
        left.assign (input.begin() + 8 * block, input.begin() + 8 * block + 8);
        runFilter (3, left, right, 8);
        EXPECT_EQ (f.getLowPassStage().lastFrequency, 21500.0) << block;
    }

    // The sample 32 after the last evaluation starts the next one, from the sections' memory as it is.
    const auto before = f.getSection (KestrivelPatch::GroupFilter::Section::lowPassLeft);
    // A single sample is enough to trigger the evaluation, and it keeps the expected result down
    // to one step of the difference equation.
    std::vector<double> one { 0.25 };
    std::vector<double> oneRight { 0.0 };
    runFilter (3, one, oneRight, 1);

    EXPECT_EQ (f.getLowPassStage().lastFrequency, 1362.5);

    // Works out that step by hand with the new coefficients and the old memory. The copy in before
    // is needed because processing overwrites the section.
    const auto s = FilterResponse::cookbook (false, 1362.5, 44100.0);
    const auto expected = (s.b0 * 0.25 + s.b1 * before.x1 + s.b2 * before.x2 - s.a1 * before.y1 - s.a2 * before.y2) / s.a0;
    // Guards the check that follows: with empty memory, a filter that had reset its sections would
    // give the same result.
    EXPECT_NE (before.y1, 0.0);
    EXPECT_NEAR (f.getSection (KestrivelPatch::GroupFilter::Section::lowPassLeft).y1, expected, 1e-12);
}

TEST_F (GroupFilters, APrepareThatChangesNothingKeepsTheSoundAndANewRateStartsAfresh)
{
    startUp (44100.0, 32);
    setFilter (5, -40.0);

    auto left = sine (500.0, 44100.0, 1024);
    auto right = left;
    runFilter (5, left, right);

    auto& f = filter (5);
    // Copies the section, since f refers to the live filter and its memory changes with later
    // calls.
    const auto kept = f.getSection (KestrivelPatch::GroupFilter::Section::lowPassLeft);
    ASSERT_NE (kept.y1, 0.0);

    // Same rate and block size as before, so neither the memory nor the coefficients may be
    // touched; a reset here would be heard as a break in the sound.
    prepare (44100.0, 32);
    EXPECT_EQ (f.getSection (KestrivelPatch::GroupFilter::Section::lowPassLeft).y1, kept.y1);
    EXPECT_EQ (f.getSection (KestrivelPatch::GroupFilter::Section::lowPassLeft).x1, kept.x1);
    EXPECT_FALSE (f.getLowPassStage().forceUpdate);

    // Coefficients depend on the rate, so a new one must clear the memory and force a fresh
    // evaluation. The control value survives: the expected first sample below is still that of
    // -40, though setFilter is not called again.
    prepare (48000.0, 32);
    EXPECT_TRUE (sectionsAreSilent (f));
    EXPECT_TRUE (f.getLowPassStage().forceUpdate);

    // A step from silence: its first sample is the product of the two stages' b0 at the new rate.
    std::vector<double> step (1, 1.0);
    std::vector<double> stepRight (1, 1.0);
    runFilter (5, step, stepRight, 1);
    EXPECT_NEAR (step[0], FilterResponse::groupFirstSample (-40.0, 48000.0), 1e-12);
    EXPECT_EQ (step[0], stepRight[0]);
}

//==============================================================================
TEST_F (GroupFilters, AtThirtyTwoKilohertzTheOpenLowPassStaysBelowHalfTheRateAndBounded)
{
    constexpr double rate = 32000.0;
    startUp (rate, 32);

    auto input = fullScaleNoise (static_cast<size_t> (rate) * 10);
    auto left = input;
    auto right = input;
    runFilter (6, left, right);

    // The open low-pass asks for 21500 Hz, above half the rate of 16000, so the stage must use
    // 0.49 * 32000 = 15680. The 20 Hz high-pass is far below the limit and stays as it is.
    EXPECT_EQ (filter (6).getLowPassStage().lastFrequency, 0.49 * rate);
    EXPECT_EQ (filter (6).getHighPassStage().lastFrequency, 20.0);

    // A stable filter's output never exceeds the sum of its impulse response's magnitudes
    // times the largest input.
    std::vector<double> impulse (static_cast<size_t> (rate), 0.0);
    // The reference's response to a single 1 shows how strongly each past sample can count. The
    // input here never exceeds 1, so the sum of those magnitudes is itself the bound.
    impulse[0] = 1.0;
    double bound = 0.0;

    for (const auto h : FilterResponse::filterSignal (0.0, rate, impulse))
        bound += std::abs (h);

    double peak = 0.0;

    for (const auto y : left)
    {
        ASSERT_TRUE (std::isfinite (y));
        peak = std::max (peak, std::abs (y));
    }

    // Keeps a filter that has fallen silent from passing, as zeros would satisfy the upper bound
    // too.
    EXPECT_GT (peak, 0.5);
    EXPECT_LE (peak, bound);
}

namespace
{
    struct TailCase
    {
        double rate;
        double control;
    };

    class FilterTail : public GroupFilters, public testing::WithParamInterface<TailCase> {};
}

// A recursive tail shrinks by a constant factor and would cross the subnormal range, where
// arithmetic can be very slow, before it reached zero. The test therefore demands that outputs go
// from normal numbers to exact zero, and that the memory ends empty as well.
TEST_P (FilterTail, ABurstDiesAwayToExactSilenceWithoutEverPassingThroughSubnormals)
{
    const auto [rate, control] = GetParam();
    startUp (rate, 32);
    setFilter (7, control);

    auto left = fullScaleNoise (2048);
    // Ten seconds leave room for the slowest section. At 20 Hz with a quality of 0.8 the envelope
    // falls as exp(-78.5 t), so it takes about 9 seconds to get from full scale to the smallest
    // normal double.
    left.resize (static_cast<size_t> (rate) * 10, 0.0);
    auto right = left;
    runFilter (7, left, right);

    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_NE (std::fpclassify (left[i]), FP_SUBNORMAL) << i;
        ASSERT_NE (std::fpclassify (right[i]), FP_SUBNORMAL) << i;
    }

    EXPECT_EQ (left.back(), 0.0);
    EXPECT_EQ (right.back(), 0.0);
    EXPECT_TRUE (sectionsAreSilent (filter (7)));
}

INSTANTIATE_TEST_SUITE_P (RatesAndControls, FilterTail,
                          testing::Values (TailCase { 32000.0, 0.0 }, TailCase { 44100.0, 0.0 },
                                           TailCase { 44100.0, -100.0 }, TailCase { 44100.0, 100.0 },
                                           TailCase { 48000.0, 0.0 }));

//==============================================================================
namespace
{
    // Picks the messages by tag and object, in the order of delivery. Every filter's monitors use
    // the same tag, so only the object id tells one group's low-pass from another's.
    std::vector<MessageEvent> messagesFor (const RecordingInterface& recorder, MessageTag tag, MessageTag objectId)
    {
        std::vector<MessageEvent> found;

        for (const auto& message : recorder.deliveredOfKind<MessageEvent>())
            if (message.tag == tag && message.objectId == objectId)
                found.push_back (message);

        return found;
    }
}

TEST_F (GroupFilters, EachMonitorReportsItsCutoffOnceAfter100MsAndThenAtMostEvery100Ms)
{
    constexpr double rate = 44100.0;
    constexpr size_t block = 32;
    // Only prepares, so that the loop below runs the very first block itself and b counts from
    // there.
    prepare (rate, block);

    const auto monitorTag = computeMessageTag ("monitor");
    const auto lowPassId = computeMessageTag ("p_obj-117/number~_obj-139");
    const auto highPassId = computeMessageTag ("p_obj-117/number~_obj-140");

    // 100 ms is 4410 samples: the first report leaves with the block whose end passes it, the
    // next not before as many samples again.
    const auto interval = static_cast<int> (100.0 * rate * 0.001);
    // Rounds up to whole blocks: (4410 + 31) / 32 = 138. After 137 blocks 4384 samples have
    // passed, which is too few, and after 138 there are 4416.
    const auto blocksPerReport = (interval + static_cast<int> (block) - 1) / static_cast<int> (block);

    for (int b = 1; b < blocksPerReport; ++b)
        runBlock (block);

    EXPECT_TRUE (messagesFor (recorder, monitorTag, lowPassId).empty());

    runBlock (block);

    auto low = messagesFor (recorder, monitorTag, lowPassId);
    auto high = messagesFor (recorder, monitorTag, highPassId);
    ASSERT_EQ (low.size(), 1u);
    ASSERT_EQ (high.size(), 1u);
    ASSERT_TRUE (low[0].list != nullptr && high[0].list != nullptr);
    EXPECT_EQ (std::vector<double> (low[0].list->begin(), low[0].list->end()), std::vector<double> { 21500.0 });
    EXPECT_EQ (std::vector<double> (high[0].list->begin(), high[0].list->end()), std::vector<double> { 20.0 });

    // Unchanged cut-offs are not reported again; a change soon after is held for the interval.
    for (int b = 0; b < 2 * blocksPerReport; ++b)
        runBlock (block);

    EXPECT_EQ (messagesFor (recorder, monitorTag, lowPassId).size(), 1u);

    // The last report is long past by now, so the change may leave with the very next block. Only
    // the low-pass moves at -50, which is why the high-pass count stays at one.
    patch->setParameterValue (PatchParameter::group4Filter, -50.0, engine.getCurrentTime());
    runBlock (block);

    low = messagesFor (recorder, monitorTag, lowPassId);
    ASSERT_EQ (low.size(), 2u);
    EXPECT_EQ ((*low[1].list)[0], 1362.5);
    EXPECT_EQ (messagesFor (recorder, monitorTag, highPassId).size(), 1u);

    // This change follows directly on a report, so it has to wait: nothing during 137 blocks, then
    // the new value with the 138th.
    patch->setParameterValue (PatchParameter::group4Filter, -75.0, engine.getCurrentTime());

    for (int b = 1; b < blocksPerReport; ++b)
        runBlock (block);

    EXPECT_EQ (messagesFor (recorder, monitorTag, lowPassId).size(), 2u);

    runBlock (block);
    low = messagesFor (recorder, monitorTag, lowPassId);
    ASSERT_EQ (low.size(), 3u);
    EXPECT_EQ ((*low[2].list)[0], 103.90625);
}

TEST_F (StartedPatch, EveryGroupFilterAnnouncesItsTwoMonitorsAtStartUp)
{
    // Listed in group order, and the expected ids are built low-pass before high-pass within each
    // name. The comparison at the end depends on this order.
    const char* const patchNames[] = { "p_obj-151", "p_obj-75", "p_obj-85", "p_obj-117",
                                       "p_obj-136", "p_obj-155", "p_obj-172", "p_obj-192" };

    std::vector<MessageTag> expected;

    for (const auto* name : patchNames)
        for (const auto* suffix : { "/number~_obj-139", "/number~_obj-140" })
            expected.push_back (computeMessageTag ((std::string (name) + suffix).c_str()));

    std::vector<MessageTag> announced;

    for (const auto& message : messagesTagged (computeMessageTag ("setup")))
    {
        if (std::find (expected.begin(), expected.end(), message.objectId) != expected.end())
        {
            // Duplicates are kept on purpose, so a monitor that announced itself twice would make
            // the lists differ.
            announced.push_back (message.objectId);
            EXPECT_EQ (message.number, 1.0);
        }
    }

    EXPECT_EQ (announced, expected);

    for (int group = 1; group <= KestrivelPatch::numGroups; ++group)
        EXPECT_EQ (patch->getGroupFilter (group).getQ(), 0.8) << group;
}

TEST_F (GroupFilters, ResolvesTheTagsItKnowsAndNoOthers)
{
    const auto& f = filter (8);

    for (const auto* text : { "assign", "mode", "setup", "sig", "monitor",
                              "p_obj-192/number~_obj-139", "p_obj-192/number~_obj-140" })
    {
        const auto* resolved = f.resolveTag (computeMessageTag (text));
        ASSERT_NE (resolved, nullptr) << text;
        // Compares the text rather than the pointer, since the filter may return its own copy of
        // the string.
        EXPECT_STREQ (resolved, text);
    }

    // This id belongs to group 1, so group 8 must not know it even though the part after the slash
    // is the same as in its own.
    EXPECT_EQ (f.resolveTag (computeMessageTag ("p_obj-151/number~_obj-139")), nullptr);
    EXPECT_EQ (f.resolveTag (computeMessageTag ("valout")), nullptr);
}

TEST_F (GroupFilters, MonitorMessagesAndClocksLeaveTheSoundAlone)
{
    startUp();
    // Both groups get the same setting and later the same input, but only group 1 receives
    // messages. Group 2 is the untouched comparison.
    setFilter (1, 35.0);
    setFilter (2, 35.0);

    const auto id = computeMessageTag ("p_obj-151/number~_obj-139");
    auto& f = filter (1);
    const auto now = engine.getCurrentTime();
    // The first four calls address a monitor that group 1 owns, with a number, a mode, an empty
    // list and a bang. The clock index and the last message's tag and object are arbitrary ones,
    // which must pass without effect too.
    f.processNumberMessage (computeMessageTag ("sig"), id, now, 0.3);
    f.processNumberMessage (computeMessageTag ("mode"), id, now, 1.0);
    f.processListMessage (computeMessageTag ("sig"), id, now, list {});
    f.processBangMessage (computeMessageTag ("sig"), id, now);
    f.processClockEvent (now, 42, true, 7.0);
    f.processNumberMessage (computeMessageTag ("unknown"), 99, now, 5.0);

    auto left1 = sine (2000.0, 44100.0, 512);
    auto right1 = left1;
    auto left2 = left1;
    auto right2 = left1;
    runFilter (1, left1, right1);
    runFilter (2, left2, right2);

    // Exact equality is right here, because two filters with the same coefficients and history do
    // identical arithmetic; any difference must come from the messages.
    EXPECT_EQ (left1, left2);
    EXPECT_EQ (right1, right2);
}
