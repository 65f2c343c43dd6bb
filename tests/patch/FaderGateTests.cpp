/*
 * Tests how fader moves and the grace delay decide whether the hand or the looper holds the fader
 * road. A move sets the gate to 1 and starts a delay of GraceTime; when that runs out, the gate
 * goes to 2 if the looper is on and stays at 1 if not. The tests drive the patch in small blocks
 * and read the outcome from three places: the recorded messages, the engine's pending clocks and
 * the getters of the fader road. Calling forget() first limits the recorded messages to what
 * follows.
 */
#include "FaderRoadPatch.h"

using namespace Tessera;

namespace
{
    // "valout" and "Fader Looper" are compared with a message's tag, while the three number_obj
    // tags are compared with its objectId to tell which box sent a "valout".
    const MessageTag valout = computeMessageTag ("valout");
    const MessageTag looperGateBox = computeMessageTag ("number_obj-210");
    const MessageTag idleFactorBox = computeMessageTag ("number_obj-370");
    const MessageTag faderHandBox = computeMessageTag ("number_obj-211");
    const MessageTag faderLooper = computeMessageTag ("Fader Looper");

    /** The patch at 48 kHz in blocks of 32 (two thirds of a millisecond), started, with the
        default GraceTime of 150 ms. */
    class FaderGate : public FaderRoadPatch
    {
    protected:
        // The base fixture must be set up before startUp can run the patch.
        void SetUp() override
        {
            FaderRoadPatch::SetUp();
            startUp (48000.0, 32);
        }

        /** The values a number box reported, with their times. */
        std::vector<std::pair<double, MillisecondTime>> reports (MessageTag box) const
        {
            // Keeps the order in which the messages were recorded, so back() on the result is the
            // box's latest report.
            std::vector<std::pair<double, MillisecondTime>> found;

            for (const auto& message : messagesTagged (valout))
                if (message.objectId == box)
                    found.push_back ({ message.number, message.time });

            return found;
        }

        // Lists when the waiting grace delays fall due. The engine's queue may hold other events
        // too, so an entry counts only if it is a clock event, aimed at this patch, with the grace
        // delay's index.
        std::vector<MillisecondTime> pendingGraceClocks() const
        {
            std::vector<MillisecondTime> times;

            for (const auto& event : engine.getPendingEvents())
                if (auto* clock = std::get_if<ClockEvent> (&event))
                    if (clock->target == static_cast<EventTarget*> (patch) && clock->clockIndex == FaderRoad::graceDelayClock)
                        times.push_back (clock->time);

            return times;
        }
    };
}

//==============================================================================
TEST_F (FaderGate, WithTheLooperOnTheGateOpensGraceTimeAfterTheLastMoveAndTheNextMoveTakesItBack)
{
    // Idle since start-up, so switching the looper on hands it the fader road at once.
    set (PatchParameter::looperEnable, 1.0);
    EXPECT_EQ (patch->getFaderRoad().getLooperGate(), 2.0);
    EXPECT_EQ (reports (looperGateBox).back().first, 2.0);

    forget();
    // Read before the move, because the reports and the delay are timed from this moment.
    const auto moved = now();
    move ({ 0.3 });

    EXPECT_EQ (reports (looperGateBox), (std::vector<std::pair<double, MillisecondTime>> { { 1.0, moved } }));
    EXPECT_EQ (reports (idleFactorBox), (std::vector<std::pair<double, MillisecondTime>> { { 0.0, moved } }));
    EXPECT_EQ (patch->getFaderRoad().getLooperGateLevel(), 0.0);

    // Ten milliseconds past the 150 ms delay, so that it has certainly run out.
    runUntil (moved + 160.0);

    // The opening is stamped with the moment the delay falls due, moved + 150, not with the time
    // at which the run stops.
    EXPECT_EQ (reports (looperGateBox), (std::vector<std::pair<double, MillisecondTime>> { { 1.0, moved }, { 2.0, moved + 150.0 } }));
    EXPECT_EQ (reports (idleFactorBox), (std::vector<std::pair<double, MillisecondTime>> { { 0.0, moved }, { 1.0, moved + 150.0 } }));
    EXPECT_EQ (patch->getFaderRoad().getLooperGate(), 2.0);
    EXPECT_EQ (patch->getFaderRoad().getLooperGateLevel(), 1.0);

    // The touch that takes the road back is itself played.
    forget();
    const auto touched = now();
    move ({ 0.6 });

    // The gate returns to 1 at the time of the touch itself, and the message checked next shows
    // that 0.6 was not swallowed by the change.
    EXPECT_EQ (reports (looperGateBox), (std::vector<std::pair<double, MillisecondTime>> { { 1.0, touched } }));
    ASSERT_EQ (messagesTagged (faderLooper).size(), 1u);
    EXPECT_EQ (messagesTagged (faderLooper)[0].number, 0.6);
    EXPECT_EQ (messagesTagged (faderLooper)[0].time, touched);
}

TEST_F (FaderGate, MovesCloserThanGraceTimeKeepOnePendingDelayFromTheLatest)
{
    set (PatchParameter::looperEnable, 1.0);
    forget();

    const auto first = now();
    // The gaps of 100 ms are shorter than the 150 ms delay, so each later move arrives while the
    // previous delay is still waiting.
    const double moves[] = { 0.0, 100.0, 200.0 };

    for (const auto offset : moves)
    {
        SCOPED_TRACE (offset);
        // Stops a millisecond short of the move, so that the move can be scheduled ahead of time
        // and take effect at its exact moment.
        runUntil (first + offset - 1.0);
        setAt (PatchParameter::fader, 0.2 + offset * 0.001, first + offset);
        runUntil (first + offset);

        // One entry means the old delay was replaced: after the second move, at 100, the clock due
        // at 150 is gone and the one due at 250 remains.
        EXPECT_EQ (pendingGraceClocks(), std::vector<MillisecondTime> { first + offset + 150.0 });
        EXPECT_EQ (patch->getFaderRoad().getLooperGateFactor(), 0.0);
    }

    runUntil (first + 360.0);

    // The gate opened once, for the last move only.
    const auto gate = reports (looperGateBox);
    // Three moves report 1 each and the single opening reports 2. Had the earlier delays survived,
    // there would be more reports.
    ASSERT_EQ (gate.size(), 4u);
    EXPECT_EQ (gate.back(), (std::pair<double, MillisecondTime> { 2.0, first + moves[2] + 150.0 }));
    EXPECT_TRUE (pendingGraceClocks().empty());
}

TEST_F (FaderGate, TheGraceDelayEndsTheRecordingWhetherOrNotTheLooperIsOn)
{
    struct Case { double looperEnable; double gate; };

    // With the looper off the gate stays at 1 after the delay, yet the factor and level checked
    // below still return to 1, as they do with it on.
    for (const auto c : { Case { 0.0, 1.0 }, Case { 1.0, 2.0 } })
    {
        SCOPED_TRACE (c.looperEnable);
        set (PatchParameter::looperEnable, c.looperEnable);
        forget();

        const auto moved = now();
        move ({ 0.4 });
        EXPECT_EQ (patch->getFaderRoad().getLooperGateLevel(), 0.0);

        runUntil (moved + 151.0);

        EXPECT_EQ (reports (looperGateBox).back(), (std::pair<double, MillisecondTime> { c.gate, moved + 150.0 }));
        EXPECT_EQ (patch->getFaderRoad().getLooperGate(), c.gate);
        EXPECT_EQ (patch->getFaderRoad().getLooperGateFactor(), 1.0);
        EXPECT_EQ (patch->getFaderRoad().getLooperGateLevel(), 1.0);
    }
}

TEST_F (FaderGate, ANewGraceTimeWaitsForTheNextMove)
{
    const auto moved = now();
    move ({ 0.4 });

    set (PatchParameter::graceTime, 50.0);
    // The waiting delay keeps the length it was started with; 50 ms applies from the next move,
    // which also replaces the old clock.
    EXPECT_EQ (pendingGraceClocks(), std::vector<MillisecondTime> { moved + 150.0 });

    const auto movedAgain = now();
    move ({ 0.5 });
    EXPECT_EQ (pendingGraceClocks(), std::vector<MillisecondTime> { movedAgain + 50.0 });
}

TEST_F (FaderGate, EveryFaderValueIsShownByItsBoxAndReachesTheFaderLogic)
{
    const auto moved = now();
    move ({ 0.25 });

    EXPECT_EQ (reports (faderHandBox), (std::vector<std::pair<double, MillisecondTime>> { { 0.25, moved } }));
    ASSERT_EQ (messagesTagged (faderLooper).size(), 1u);
    EXPECT_EQ (patch->getFaderRoad().getLastFaderValue(), 0.25);

    // A repeated value is handled in full again: shown, reported and its delay restarted.
    forget();
    const auto repeated = now();
    move ({ 0.25 });

    EXPECT_EQ (reports (faderHandBox), (std::vector<std::pair<double, MillisecondTime>> { { 0.25, repeated } }));
    EXPECT_EQ (messagesTagged (faderLooper).size(), 1u);
    // A single clock, timed from the repeat, shows that the first delay was dropped even though
    // the value did not change.
    EXPECT_EQ (pendingGraceClocks(), std::vector<MillisecondTime> { repeated + 150.0 });
}
