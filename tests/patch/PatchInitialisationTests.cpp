/*
 * Pins down what the patch holds and what it has announced between initialisation and the end of
 * the first audio block. Tests that never call start (64) read the pending event queue, the stored
 * values and the messages left by initialisation alone. The others run that block first, so the
 * queued notices and bangs have been carried out, and then look at their results. The recorder is
 * the witness for everything that reached the interface, so several tests depend on when they read
 * it as much as on what it holds.
 */
#include "ExpectedParameters.h"
#include "PatchFixture.h"

#include "TriggerQuantizer.h"

#include <algorithm>
#include <numeric>

using namespace Tessera;

namespace
{
    // Entry i names data reference i + 1, because reference 0 is the looper: kitSlots[0] is
    // reference 1 and kitSlots[27] is reference 28. The names only label failures.
    const char* const kitSlots[] = {
        "TRIG_01L", "TRIG_02L", "TRIG_03L", "TRIG_04L", "TRIG_05L", "TRIG_06L", "TRIG_07L", "TRIG_08L",
        "TRIG_01R", "TRIG_02R", "TRIG_03R", "TRIG_04R", "TRIG_05R", "TRIG_06R", "TRIG_07R", "TRIG_08R",
        "SHAKEA_L", "SHAKEA_R", "SHAKEB_L", "SHAKEB_R",
        "COUNTA_1", "COUNTA_2", "COUNTA_3", "COUNTA_4", "COUNTB_1", "COUNTB_2", "COUNTB_3", "COUNTB_4",
    };

    // One group number for each of 28 entries, the same length as the gain, pan and pitch lists
    // checked beside it. The comparison covers order as well as content.
    const std::vector<double> defaultKitGroups {
        1, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 2, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8,
    };
}

//==============================================================================
TEST_F (StartedPatch, SchedulesTwoDataNoticesTheStartUpClockAndOneBangPerParameter)
{
    std::vector<DataRefIndex> notices;
    std::vector<ParameterIndex> bangs;
    int startupClocks = 0;
    bool clockBeforeFirstBang = false;

    // An event is a variant, and std::get_if answers null for any kind it does not hold. Kinds
    // other than the three handled here fall through and are not counted.
    for (const auto& event : engine.getPendingEvents())
    {
        if (auto* notice = std::get_if<DataRefEvent> (&event))
        {
            notices.push_back (notice->index);
        }
        else if (auto* clock = std::get_if<ClockEvent> (&event))
        {
            // Clocks aimed at another target are passed over. The cast makes both sides the same
            // base pointer type before the addresses are compared.
            if (clock->target == static_cast<EventTarget*> (patch))
            {
                EXPECT_EQ (clock->clockIndex, 892732297);
                EXPECT_EQ (clock->time, engine.getCurrentTime());
                ++startupClocks;
                // The queue is walked in order, so an empty list here means that no bang came
                // before this clock. Without a clock the flag stays false and the check at the end
                // fails.
                clockBeforeFirstBang = bangs.empty();
            }
        }
        else if (auto* bang = std::get_if<ParameterBangEvent> (&event))
        {
            EXPECT_EQ (bang->time, engine.getCurrentTime());
            bangs.push_back (bang->index);
        }
    }

    // The quantiser's note table first, then the looper; the kit slots wait for the kit loader.
    EXPECT_EQ (notices, (std::vector<DataRefIndex> { 29, 0 }));
    EXPECT_EQ (startupClocks, 1);
    EXPECT_TRUE (clockBeforeFirstBang);

    // Holds 0 to 55. Equality with this list demands exactly one bang per parameter in ascending
    // order, so a missing, doubled or swapped bang fails.
    std::vector<ParameterIndex> everyIndex (56);
    std::iota (everyIndex.begin(), everyIndex.end(), ParameterIndex (0));
    EXPECT_EQ (bangs, everyIndex);
}

TEST_F (StartedPatch, RightAfterInitialisationNothingHasBeenAppliedYet)
{
    for (const auto& p : expectedParameters())
    {
        EXPECT_EQ (patch->getParameterValue (p.index), p.initialValue) << p.name;
        // The value is already stored, but no report has gone out, so the last notified value is
        // still 0.0 whatever the initial value is.
        EXPECT_EQ (patch->getLastNotifiedValue (p.index), 0.0) << p.name;
    }

    // These stop the test on a wrong size, because the loop below reads 56 entries from both
    // lists.
    ASSERT_EQ (patch->getInitialBangIndices().size(), 56u);
    ASSERT_EQ (patch->getInitialBangOrder().size(), 56u);

    for (Index k = 0; k < 56; ++k)
    {
        // The index list is already filled with 0 to 55, while the order list is still all zeros
        // at this point.
        EXPECT_EQ (patch->getInitialBangIndices()[k], k);
        EXPECT_EQ (patch->getInitialBangOrder()[k], 0u);
    }

    // The start-up list has not been handed out yet.
    EXPECT_EQ (patch->getTrigPoints().getCount(), 1.0);
    // The bangs are only queued here, so no handler has reported a value yet.
    EXPECT_TRUE (recorder.deliveredOfKind<ParameterEvent>().empty());
    EXPECT_EQ (patch->getTransport().getBarFrequency(), 0.5);
}

TEST_F (StartedPatch, AnnouncesItsNumberBoxesMessageBoxesAndMetersInOrder)
{
    // Tags and object names are kept as text for readable failures and hashed with
    // computeMessageTag when compared, since the delivered messages carry only the hashes.
    struct Expected { const char* tag; const char* object; std::vector<double> values; };

    const Expected expected[] = {
        { "setup", "number_obj-209", { 1 } },  { "setup", "number_obj-210", { 1 } },
        { "setup", "number_obj-211", { 1 } },  { "setup", "number_obj-212", { 1 } },
        { "setup", "number_obj-370", { 1 } },
        { "listout", "message_obj-64", { 15, 1 } },
        { "setup", "meter~_obj-222", { 1 } },
        { "listout", "message_obj-50", { 17, 1 } },
        { "setup", "meter~_obj-333", { 1 } },  { "setup", "meter~_obj-292", { 1 } },
        { "setup", "meter~_obj-283", { 1 } },  { "setup", "meter~_obj-296", { 1 } },
        { "setup", "meter~_obj-301", { 1 } },  { "setup", "meter~_obj-305", { 1 } },
        { "setup", "meter~_obj-309", { 1 } },  { "setup", "meter~_obj-315", { 1 } },
    };

    // Messages from objects outside the table are dropped, so the count and order checks concern
    // the sixteen listed objects alone.
    auto isTopLevelObject = [&] (MessageTag id)
    {
        return std::any_of (std::begin (expected), std::end (expected),
                            [id] (const Expected& e) { return computeMessageTag (e.object) == id; });
    };

    std::vector<MessageEvent> announced;

    for (const auto& message : recorder.deliveredOfKind<MessageEvent>())
        if (isTopLevelObject (message.objectId))
            announced.push_back (message);

    // The loop pairs messages with table rows by position, so the counts have to agree before it
    // runs.
    ASSERT_EQ (announced.size(), std::size (expected));

    for (size_t i = 0; i < announced.size(); ++i)
    {
        SCOPED_TRACE (expected[i].object);
        EXPECT_EQ (announced[i].tag, computeMessageTag (expected[i].tag));
        EXPECT_EQ (announced[i].objectId, computeMessageTag (expected[i].object));
        EXPECT_EQ (valuesOf (announced[i]), expected[i].values);
    }

    for (const auto* box : { "number_obj-209", "number_obj-210", "number_obj-211", "number_obj-212", "number_obj-370" })
        EXPECT_EQ (patch->getFaderRoad().getNumberBox (computeMessageTag (box))->format, 6) << box;
}

TEST_F (StartedPatch, TheLooperIsOneSecondOfSilenceAndTheKitSlotsAreTypedButEmpty)
{
    const auto& looper = *patch->getDataRef (0);
    EXPECT_EQ (looper.index, 0);
    EXPECT_EQ (looper.dataType.kind, DataType::Float64Audio);
    EXPECT_EQ (looper.dataType.channels, 1u);
    EXPECT_EQ (looper.dataType.samplerate, 44100.0);
    // 44100 frames of one channel at 8 bytes per double make 352800 bytes.
    EXPECT_EQ (looper.sizeInBytes, 352800u);
    ASSERT_NE (looper.data, nullptr);

    // The record stores raw bytes. Reading them as doubles is right only for the Float64Audio kind
    // checked above.
    const auto* samples = reinterpret_cast<const double*> (looper.data);
    EXPECT_TRUE (std::all_of (samples, samples + 44100, [] (double s) { return s == 0.0; }));

    // The first block brings the looper's notice (and the "Looper Clear" bang, which fills
    // the buffer with -1).
    start (64);

    // The looper's notice gave every looper object a view of the whole buffer.
    for (int which = 0; which < 4; ++which)
    {
        const auto* view = patch->getLooper().getView (which);
        ASSERT_NE (view, nullptr);
        EXPECT_EQ (view->cachedChannels, 1u);
        // The view counts frames, not bytes: 352800 / 8 / 1 channel = 44100.
        EXPECT_EQ (view->cachedSize, 44100u);
    }

    // This runs after the first block, so it also shows that the block leaves the slots without
    // samples: the kind and rate are set, but there are no channels, no data and no bytes.
    for (DataRefIndex i = 1; i <= 28; ++i)
    {
        SCOPED_TRACE (kitSlots[i - 1]);
        const auto& slot = *patch->getDataRef (i);
        EXPECT_EQ (slot.index, i);
        EXPECT_EQ (slot.dataType.kind, DataType::Float32Audio);
        EXPECT_EQ (slot.dataType.channels, 0u);
        EXPECT_EQ (slot.dataType.samplerate, 44100.0);
        EXPECT_EQ (slot.data, nullptr);
        EXPECT_EQ (slot.sizeInBytes, 0u);
    }

    // 512 note entries, all silent.
    const auto& noteStatus = *patch->getQuantizer().getDataRef (KestrivelPatch::TriggerQuantizer::noteStatusDataRefIndex);
    // 512 entries of 4 bytes each.
    EXPECT_EQ (noteStatus.sizeInBytes, 2048u);
    ASSERT_NE (noteStatus.data, nullptr);
    const auto* notes = reinterpret_cast<const uint32_t*> (noteStatus.data);
    EXPECT_TRUE (std::all_of (notes, notes + 512, [] (uint32_t n) { return n == 0; }));
}

TEST_F (StartedPatch, TheFirstBlockRunsEveryHandlerOnceWithTheInitialValues)
{
    start (64);

    // The bangs run while the engine still counts as initialising the patch, so each report
    // reaches the interface at once.
    const auto reports = recorder.deliveredOfKind<ParameterEvent>();
    // The loop uses parameter indices as positions in this list, so it needs all 56 entries.
    ASSERT_EQ (reports.size(), 56u);

    for (const auto& p : expectedParameters())
    {
        SCOPED_TRACE (p.name);
        // The parameter's index serves both as the position and as the expected index, which
        // proves that the reports arrived in index order.
        EXPECT_EQ (reports[static_cast<size_t> (p.index)].index, p.index);
        EXPECT_EQ (reports[static_cast<size_t> (p.index)].value, p.initialValue);
        EXPECT_EQ (patch->getParameterValue (p.index), p.initialValue);
    }

    EXPECT_TRUE (recorder.queued.empty());
}

TEST_F (StartedPatch, TheFirstBlockHandsOutTheStartUpList)
{
    start (64);

    // The count was 1.0 before the block, as RightAfterInitialisationNothingHasBeenAppliedYet
    // checks, so 8.0 can only come from the block.
    EXPECT_EQ (patch->getTrigPoints().getCount(), 8.0);
    EXPECT_EQ (patch->getFaderRoad().getCrossingCount(), 8.0);
    EXPECT_EQ (patch->getFaderRoad().getShakeIndexBase(), 8.0);
    EXPECT_EQ (patch->getFaderRoad().getCountBTriggerIndex(), 15.0);

    EXPECT_EQ (patch->getTrigPoints().getLeftTrigPositions().size(), 8u);
    EXPECT_EQ (patch->getTrigPoints().getRightTrigPositions().size(), 8u);
}

TEST_F (StartedPatch, KitListsStartWithTheDefaultGroupsAndNeutralValues)
{
    start (64);

    EXPECT_EQ (valuesOf (patch->getKitRouting().getKitGroups()), defaultKitGroups);

    // Iterating over pointers reads the patch's own lists instead of copies, which matters for the
    // capacity check: a copy need not keep the capacity of its source.
    for (const auto* kitList : { &patch->getKitRouting().getKitGains(), &patch->getKitRouting().getKitPans(), &patch->getKitRouting().getKitPitches() })
    {
        EXPECT_EQ (valuesOf (*kitList), std::vector<double> (28, 0.0));
        EXPECT_GE (kitList->capacity(), 28u);
    }
}
