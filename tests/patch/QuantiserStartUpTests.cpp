/*
 * Checks the quantiser's state from the moment the patch is installed, through its first block, to
 * later changes of its tempo box and play toggle. Before a block has run, the hold mode is 0, the
 * grids already have their lengths and one start-up clock is pending. That clock's refresh then
 * reports the displays and fires the button. The tests read this from recorded messages picked out
 * by tag and object id, and call forget() first where only the next step's messages may count.
 */
#include "FaderRoadPatch.h"

using namespace Tessera;

namespace
{
    const MessageTag setupTag = computeMessageTag ("setup");
    const MessageTag valoutTag = computeMessageTag ("valout");
    const MessageTag bangoutTag = computeMessageTag ("bangout");
    const MessageTag tempoBox = computeMessageTag ("p_obj-160/number_obj-2");
    const MessageTag playToggle = computeMessageTag ("p_obj-160/toggle_obj-65");
    const MessageTag refreshButton = computeMessageTag ("p_obj-160/button_obj-169");

    /** The patch right after the engine installed it, before its first block. */
    class QuantiserStartUp : public FaderRoadPatch
    {
    protected:
        // Keeps the messages in order and turns each bang into 1.0, so comparing with { 1.0 }
        // proves that exactly one bang came, not merely that one did.
        std::vector<double> reported (MessageTag tag, MessageTag objectId) const
        {
            std::vector<double> values;

            for (const auto& message : messagesTagged (tag))
                if (message.objectId == objectId)
                    values.push_back (message.type == MessageEvent::Bang ? 1.0 : message.number);

            return values;
        }
    };
}

//==============================================================================
TEST_F (QuantiserStartUp, TheTempoBoxAnnouncesItselfAndTheGridsAreLaidOutAt120)
{
    EXPECT_EQ (reported (setupTag, tempoBox), std::vector<double> { 1.0 });
    EXPECT_EQ (quantizer().getTempoBox().format, 6);

    // A beat lasts 500 ms at 120, so a quarter of it gives 125 ms for grid 2. "Quantize" counts
    // from 1 here: choice 3, 16n, uses grid 2.
    const double periods[] = { 250.0, 500.0 / 3.0, 125.0, 250.0 / 3.0, 62.5, 125.0 / 3.0 };

    for (size_t k = 0; k < 6; ++k)
        EXPECT_NEAR (quantizer().getGrid (k).periodMs, periods[k], 1e-9) << "grid " << k;

    // The host is stopped: the start-up refresh is the quantiser's only clock.
    std::vector<ClockId> clocks;

    for (const auto& event : engine.getPendingEvents())
        if (auto* clock = std::get_if<ClockEvent> (&event))
            if (clock->target == static_cast<EventTarget*> (&quantizer()))
                clocks.push_back (clock->clockIndex);

    EXPECT_EQ (clocks, std::vector<ClockId> { KestrivelPatch::TriggerQuantizer::startupRefreshClock });
}

TEST_F (QuantiserStartUp, AHitBeforeTheFirstModeIsChosenIsDropped)
{
    // Mode 0 neither passes (1) nor holds (2), which is why both the output and the pending slot
    // must stay empty below.
    EXPECT_EQ (quantizer().getHoldMode(), 0.0);

    // The hit goes straight to the quantiser, so the patch's event time has to be set before it is
    // read as the hit's time.
    patch->syncEventTime (now());
    quantizer().triggerIn (listOf ({ 5.0, 1.0 }), patch->getEventTime());

    EXPECT_TRUE (hits().empty());
    EXPECT_EQ (quantizer().getPendingHits()[5], 0.0);
}

TEST_F (QuantiserStartUp, AfterTheFirstBlockSixteenthsPassWhileTheHostIsStopped)
{
    startUp (48000.0, 32);

    EXPECT_EQ (quantizer().getHoldMode(), 1.0);
    EXPECT_EQ (quantizer().getMidiInputPass(), 1.0);
    EXPECT_EQ (quantizer().getQuantizeSetting(), 3.0);
    EXPECT_EQ (quantizer().getInputBaseNote(), 36.0);
    EXPECT_EQ (quantizer().getOutputBaseNote(), 36.0);
    EXPECT_EQ (quantizer().getTempoBox().value, 120.0);
    EXPECT_EQ (quantizer().getPlayToggle().value, 0.0);
    EXPECT_EQ (quantizer().getNoteStatus()->cachedSize, 512u);
}

TEST_F (QuantiserStartUp, TheStartUpRefreshReportsBothDisplaysAndFiresTheButtonOnTheNewTempo)
{
    prepare (48000.0, 32);
    runBlock (32);

    // The toggle reports even though its value stays the same, so a valout message alone is no
    // sign of a change.
    EXPECT_EQ (reported (valoutTag, playToggle), std::vector<double> { 0.0 });
    EXPECT_EQ (reported (valoutTag, tempoBox), std::vector<double> { 120.0 });

    // The toggle stays at 0; the tempo box goes from 0 to 120.
    EXPECT_EQ (reported (bangoutTag, refreshButton), std::vector<double> { 1.0 });
}

TEST_F (QuantiserStartUp, TheTempoBoxShowsWholeTempoUnderAnotherFormatButTheGridsUseTheTempo)
{
    startUp (48000.0, 32);

    const auto format = computeMessageTag ("format");
    const auto valin = computeMessageTag ("valin");

    struct Case { double format; int stored; };

    // The format is cut to a whole number, not rounded, and kept within 0 to 6: 2.7 gives 2, 9
    // gives 6 and -1 gives 0.
    for (const auto c : { Case { 2.7, 2 }, Case { 9.0, 6 }, Case { -1.0, 0 } })
    {
        patch->processNumberMessage (format, tempoBox, now(), c.format);
        EXPECT_EQ (quantizer().getTempoBox().format, c.stored) << c.format;
    }

    // The loop above ends with format 0 stored, so 2 has to be set again.
    patch->processNumberMessage (format, tempoBox, now(), 2.7);
    forget();
    engine.scheduleEvent (TempoEvent { now(), 121.5 });
    runBlocks (1);

    EXPECT_EQ (reported (valoutTag, tempoBox), std::vector<double> { 121.0 });
    // The step is about 123.457 ms at 121.5; the displayed 121 would give about 123.967 ms, well
    // outside the tolerance.
    EXPECT_NEAR (quantizer().getGrid (2).periodMs, 60.0 / 121.5 * 0.25 * 1000.0, 1e-9);

    // A value sent to the toggle is shown and, being new, re-chooses the mode.
    forget();
    patch->processNumberMessage (valin, playToggle, now(), 5.0);
    EXPECT_EQ (reported (valoutTag, playToggle), std::vector<double> { 1.0 });
    EXPECT_EQ (reported (bangoutTag, refreshButton), std::vector<double> { 1.0 });
}

TEST_F (QuantiserStartUp, ResolvesTheTextsOfItsOwnTags)
{
    const char* const texts[] = {
        "valout", "valin", "format", "setup", "bangout", "bangin", "startupbang",
        "p_obj-160/number_obj-2", "p_obj-160/toggle_obj-65", "p_obj-160/button_obj-169", "p_obj-160/loadbang_obj-131",
    };

    for (const auto* text : texts)
    {
        const auto* resolved = quantizer().resolveTag (computeMessageTag (text));
        ASSERT_NE (resolved, nullptr) << text;
        EXPECT_STREQ (resolved, text);
    }

    // A tag outside the quantiser's own set gives null, so a caller must test the result before
    // using it as text.
    EXPECT_EQ (quantizer().resolveTag (computeMessageTag ("Trig")), nullptr);
}
