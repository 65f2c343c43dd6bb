/*
 * Number and list messages go straight into a started patch here, and each test then reads back
 * the state they leave and the messages the recorder caught on the way out. The first fixture
 * wraps the patch's entry points and sorts the caught messages by tag and object id; the one
 * derived from it puts logging wrappers around the subpatchers to show what is passed on to them.
 * The recorder keeps collecting until it is cleared, so a test that counts messages clears it
 * after its own preparation or counts on from the earlier ones.
 */
#include "LoggingSubpatcher.h"
#include "PatchFixture.h"

#include <cmath>
#include <limits>

using namespace Tessera;

namespace
{
    // The tags and object ids as the product's message table gives them.
    constexpr MessageTag valin = 0x25A08786;
    constexpr MessageTag format = 0x374297D7;
    constexpr MessageTag listin = 0x56C3E483;
    constexpr MessageTag refreshTrigPoints = 0x68C9FEC2;
    constexpr MessageTag kitGroups = 0xFF6F2D3E;
    constexpr MessageTag kitGains = 0x3792B50A;
    constexpr MessageTag kitPans = 0xE1C60DA0;
    constexpr MessageTag kitPitches = 0xD3B1C824;
    constexpr MessageTag valout = 0xCD02B92D;
    constexpr MessageTag listout = 0x41B39B70;

    constexpr MessageTag faderLogicBox = 0xC4BE81AF;    // number_obj-209
    // The gate's value picks the box that gets through to the fader logic: 1 the hand box, 2 the
    // replay box, 0 neither of them.
    constexpr MessageTag looperGateBox = 0xC4BF81E5;    // number_obj-210
    constexpr MessageTag faderHandBox = 0xC4BF81E6;     // number_obj-211
    constexpr MessageTag looperReplayBox = 0xC4BF81E7;  // number_obj-212
    constexpr MessageTag shakeMessageBox = 0x55591D29;  // message_obj-50
    constexpr MessageTag crossingMessageBox = 0x555A1D6C;  // message_obj-64

    // Positions that reach the fader logic and lie in 0 to 1 go out under this tag with object id
    // 0.
    const MessageTag faderLooper = computeMessageTag ("Fader Looper");

    // NaN compares unequal even to itself, so it serves only as input; the expected lists hold the
    // neutral value that replaces it.
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();

    /** The patch started, with every report of the start cleared away. */
    class InportMessages : public StartedPatch
    {
    protected:
        void SetUp() override
        {
            StartedPatch::SetUp();
            start (64);
            // Comes last because starting the patch sends reports of its own, which would spoil
            // the tests that expect no message or an exact count.
            recorder.delivered.clear();
        }

        // Calls the patch directly at the engine's present time, so the stored state and the
        // echoes can be checked as soon as the call returns, with no block run in between.
        void sendNumber (MessageTag tag, MessageTag objectId, double value)
        {
            patch->processNumberMessage (tag, objectId, engine.getCurrentTime(), value);
        }

        void sendList (MessageTag tag, MessageTag objectId, const list& values)
        {
            patch->processListMessage (tag, objectId, engine.getCurrentTime(), values);
        }

        // The id must belong to an existing number box, as the pointer from the lookup is
        // dereferenced as it is.
        const FaderRoad::NumberBox& numberBox (MessageTag objectId) const
        {
            return *patch->getFaderRoad().getNumberBox (objectId);
        }

        const FaderRoad::MessageBox& messageBox (MessageTag objectId) const
        {
            return *patch->getFaderRoad().getMessageBox (objectId);
        }

        /** The values of every message delivered under a tag to an object, in order. */
        std::vector<std::vector<double>> sent (MessageTag tag, MessageTag objectId) const
        {
            // Stays empty when nothing matches, so a caller that takes the first or last entry
            // relies on at least one message having been sent.
            std::vector<std::vector<double>> found;

            for (const auto& message : messagesTagged (tag))
                if (message.objectId == objectId)
                    found.push_back (valuesOf (message));

            return found;
        }
    };

    /** The same, with every subpatcher watched; no block runs once they are. */
    class InportHandOn : public InportMessages
    {
    protected:
        void SetUp() override
        {
            InportMessages::SetUp();
            // Wrapping after the start keeps the start's own traffic out of the log, which then
            // begins with the test's first message.
            LoggingSubpatcher::wrapAll (*patch, log);
        }

        void TearDown() override
        {
            // The engine lets go of the patch before the base class tears down, while the log that
            // the wrappers write to still exists.
            engine.setPatcher (nullptr);
            InportMessages::TearDown();
        }

        // One entry per subpatcher for each message, in the order the subpatchers are reached.
        std::vector<std::string> log;
    };

    // A list as long as a whole kit, one value per trigger index, counting up by one: from 1 it
    // runs to 28.
    list twentyEight (double first)
    {
        list values;

        for (int i = 0; i < 28; ++i)
            values.push (first + i);

        return values;
    }
}

//==============================================================================
TEST_F (InportMessages, KitListsHoldWhatArrivedLast)
{
    // The flag decides whether the number or the list of a row is sent; the other one is ignored.
    struct Case { const char* what; MessageTag tag; bool asNumber; double number; list values; const list& (*read) (KestrivelPatch&); std::vector<double> held; };

    // The return type is spelled out because a lambda would otherwise return a copy of the list
    // and no longer convert to the function pointer in the table.
    auto groups = [] (KestrivelPatch& p) -> const list& { return p.getKitRouting().getKitGroups(); };
    auto gains = [] (KestrivelPatch& p) -> const list& { return p.getKitRouting().getKitGains(); };
    auto pans = [] (KestrivelPatch& p) -> const list& { return p.getKitRouting().getKitPans(); };
    auto pitches = [] (KestrivelPatch& p) -> const list& { return p.getKitRouting().getKitPitches(); };

    const Case cases[] = {
        { "a number to Kit Groups",      kitGroups,  true,  3.0,  {},                           groups,  { 3.0 } },
        { "a whole kit of groups",       kitGroups,  false, 0.0,  listOf ({ 2, 2, 8, 1 }),      groups,  { 2, 2, 8, 1 } },
        { "an empty list to Kit Gains",  kitGains,   false, 0.0,  {},                           gains,   {} },
        { "a number to Kit Pans",        kitPans,    true,  -0.5, {},                           pans,    { -0.5 } },
        { "a list to Kit Pitches",       kitPitches, false, 0.0,  listOf ({ 1, -2, 3.5 }),      pitches, { 1, -2, 3.5 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.asNumber)
            sendNumber (c.tag, 0, c.number);
        else
            sendList (c.tag, 0, c.values);

        // A message replaces the whole list rather than merging into it: the groups go from one
        // value to four, and an empty list leaves the gains with none.
        EXPECT_EQ (valuesOf (c.read (*patch)), c.held);
    }

    // Nothing was sent back: a kit list only changes what the next hit reads.
    EXPECT_TRUE (recorder.deliveredOfKind<MessageEvent>().empty());
}

TEST_F (InportMessages, KitValuesThatCannotBeUsedBecomeNeutralOrAreClamped)
{
    struct Case { const char* what; MessageTag tag; const list& (*read) (KestrivelPatch&); std::vector<double> expected; };

    // Infinities count as unusable rather than as very large: for the gains infinity becomes 0,
    // while 100 is clamped to 24 and -100 to -72. Groups have a neutral value but no clamp at this
    // point, so 100, -100 and 0.25 are held as given.
    const auto given = listOf ({ notANumber, infinity, -infinity, 100.0, -100.0, 0.25 });

    const Case cases[] = {
        { "groups: group 1",             kitGroups,  [] (KestrivelPatch& p) -> const list& { return p.getKitRouting().getKitGroups(); }, { 1, 1, 1, 100, -100, 0.25 } },
        { "gains: 0 dB, -72 to +24",     kitGains,   [] (KestrivelPatch& p) -> const list& { return p.getKitRouting().getKitGains(); },  { 0, 0, 0, 24, -72, 0.25 } },
        { "pans: centre, -1 to 1",       kitPans,    [] (KestrivelPatch& p) -> const list& { return p.getKitRouting().getKitPans(); },   { 0, 0, 0, 1, -1, 0.25 } },
        { "pitches: 0, -48 to +48",      kitPitches, [] (KestrivelPatch& p) -> const list& { return p.getKitRouting().getKitPitches(); }, { 0, 0, 0, 48, -48, 0.25 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        sendList (c.tag, 0, given);
        EXPECT_EQ (valuesOf (c.read (*patch)), c.expected);

        // A single unusable number also replaces the six values before it, leaving a list of just
        // the neutral value: 1 for groups, 0 for the others.
        sendNumber (c.tag, 0, notANumber);
        EXPECT_EQ (valuesOf (c.read (*patch)), std::vector<double> { c.expected[0] });
    }
}

TEST_F (InportMessages, AWholeKitReusesTheStorageTheListsStartedWith)
{
    for (auto [tag, held] : { std::pair { kitGroups, &patch->getKitRouting().getKitGroups() }, std::pair { kitGains, &patch->getKitRouting().getKitGains() },
                              std::pair { kitPans, &patch->getKitRouting().getKitPans() }, std::pair { kitPitches, &patch->getKitRouting().getKitPitches() } })
    {
        // The address is only compared, not read through. If it is unchanged after 28 values have
        // arrived, they fitted the room the list already had and were copied into it, without a
        // new allocation.
        const auto* storage = held->begin();
        sendList (tag, 0, twentyEight (0.0));

        EXPECT_EQ (held->begin(), storage);
        EXPECT_EQ (held->size(), 28u);
    }
}

//==============================================================================
TEST_F (InportMessages, FaderBoxValuesReachTheFaderLogicOnlyThroughTheOpenGate)
{
    struct Case { double gate; MessageTag box; double value; bool reaches; };

    const Case cases[] = {
        { 1.0, faderHandBox,    0.75, true },
        { 2.0, faderHandBox,    0.75, false },
        { 2.0, looperReplayBox, 0.6,  true },
        { 1.0, looperReplayBox, 0.6,  false },
        { 0.0, faderHandBox,    0.3,  false },
        { 0.0, looperReplayBox, 0.3,  false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "gate " << c.gate << " box " << c.box);
        sendNumber (valin, looperGateBox, c.gate);
        EXPECT_EQ (patch->getFaderRoad().getLooperGate(), c.gate);
        // The last echo is the one to look at, since the recorder still holds the messages of the
        // previous row.
        EXPECT_EQ (sent (valout, looperGateBox).back(), std::vector<double> { c.gate });

        // Drops the echo of the gate itself, so that the counts below belong to the box value
        // alone.
        recorder.delivered.clear();
        sendNumber (valin, c.box, c.value);

        // The box echoes its value even when the gate stops it, because the gate stands behind the
        // box and not in front of it.
        EXPECT_EQ (sent (valout, c.box), (std::vector<std::vector<double>> { { c.value } }));
        EXPECT_EQ (sent (faderLooper, 0).size(), c.reaches ? 1u : 0u);
        EXPECT_EQ (sent (valout, faderLogicBox).size(), c.reaches ? 1u : 0u);

        if (c.reaches)
        {
            EXPECT_EQ (sent (faderLooper, 0)[0], std::vector<double> { c.value });
        }
    }
}

TEST_F (InportMessages, TheFormatDecidesWhetherABoxTruncates)
{
    struct Case { double format; int stored; double given; double shown; };

    // The stored format is a whole number held to 0 to 6: 7.5 becomes 6, 2.9 becomes 2 and -3
    // becomes 0. With 6 the fraction stays; with 2 or 0 it is cut off towards zero, so -1.7 shows
    // as -1 and not -2.
    const Case cases[] = {
        { 7.5, 6, 0.6, 0.6 },   { 6.0, 6, -1.7, -1.7 },
        { 2.9, 2, 1.7, 1.0 },   { 2.9, 2, -1.7, -1.0 },
        { 0.0, 0, 0.6, 0.0 },   { -3.0, 0, 2.5, 2.0 },
    };

    // Opens the gate for the replay box; without it no value would reach the fader logic and the
    // last two checks of each row would fail.
    sendNumber (valin, looperGateBox, 2.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "format " << c.format << " given " << c.given);
        sendNumber (format, looperReplayBox, c.format);
        EXPECT_EQ (numberBox (looperReplayBox).format, c.stored);

        recorder.delivered.clear();
        sendNumber (valin, looperReplayBox, c.given);

        EXPECT_EQ (numberBox (looperReplayBox).value, c.shown);
        EXPECT_EQ (sent (valout, looperReplayBox), (std::vector<std::vector<double>> { { c.shown } }));

        // What goes on is what the box shows; only positions in 0 to 1 are reported as the fader's.
        const auto inRange = c.shown >= 0.0 && c.shown <= 1.0;
        // Both ends count as inside, so 1.0 and 0.0 are reported; -1.7, -1.0 and 2.0 are not,
        // though the logic box still shows them.
        EXPECT_EQ (sent (faderLooper, 0).size(), inRange ? 1u : 0u);
        EXPECT_EQ (sent (valout, faderLogicBox), (std::vector<std::vector<double>> { { c.shown } }));
    }
}

TEST_F (InportMessages, MessageBoxesStoreAndEchoOnly)
{
    sendList (listin, crossingMessageBox, listOf ({ 2.0, 1.0 }));

    EXPECT_EQ (valuesOf (messageBox (crossingMessageBox).content), (std::vector<double> { 2.0, 1.0 }));
    // The echo is the only message sent, so storing a pair in this box sets off nothing further.
    EXPECT_EQ (recorder.deliveredOfKind<MessageEvent>().size(), 1u);
    EXPECT_EQ (sent (listout, crossingMessageBox), (std::vector<std::vector<double>> { { 2.0, 1.0 } }));

    // A number is stored and echoed as a list of one value.
    sendNumber (listin, shakeMessageBox, 5.0);

    EXPECT_EQ (valuesOf (messageBox (shakeMessageBox).content), std::vector<double> { 5.0 });
    EXPECT_EQ (sent (listout, shakeMessageBox), (std::vector<std::vector<double>> { { 5.0 } }));
    // Two in total because the recorder was not cleared: one echo for each of the two messages.
    EXPECT_EQ (recorder.deliveredOfKind<MessageEvent>().size(), 2u);
}

TEST_F (InportMessages, NumbersAndListsThatNoBoxTakes)
{
    // With the hand box let through, a value it wrongly took would also travel on to the fader
    // logic and show up among the messages.
    sendNumber (valin, looperGateBox, 1.0);
    const auto handValue = numberBox (faderHandBox).value;
    const auto crossing = valuesOf (messageBox (crossingMessageBox).content);
    recorder.delivered.clear();

    // The right tags and a real number box, but as lists, which number boxes do not take even with
    // a single value inside.
    sendList (valin, faderHandBox, listOf ({ 0.3 }));
    sendList (format, faderHandBox, listOf ({ 0.0 }));
    sendNumber (valin, computeMessageTag ("number_obj-999"), 0.4);
    sendNumber (listin, computeMessageTag ("message_obj-999"), 0.4);
    // This id exists, but it names a number box, and the list tag only reaches message boxes.
    sendNumber (listin, faderHandBox, 0.4);

    EXPECT_EQ (numberBox (faderHandBox).value, handValue);
    // Had the list sent under the format tag been taken, this would now be 0.
    EXPECT_EQ (numberBox (faderHandBox).format, 6);
    EXPECT_EQ (valuesOf (messageBox (crossingMessageBox).content), crossing);
    EXPECT_TRUE (recorder.deliveredOfKind<MessageEvent>().empty());
}

TEST_F (InportMessages, RefreshTrigPointsAsANumberOrAListResendsBothLists)
{
    // The payload plays no part: the number and the list each send both lists once, which gives
    // the two of each counted below.
    sendNumber (refreshTrigPoints, 0, 1.0);
    sendList (refreshTrigPoints, 0, listOf ({ 1.0, 2.0 }));

    EXPECT_EQ (messagesTagged (computeMessageTag ("Left Trig Points")).size(), 2u);
    EXPECT_EQ (messagesTagged (computeMessageTag ("Right Trig Points")).size(), 2u);
}

TEST_F (InportHandOn, EveryMessageIsHandedOnAfterwardsWithItsOwnPayload)
{
    const auto time = engine.getCurrentTime();
    const auto kit = twentyEight (1.0);

    // The three cover a message the patch stores, one that no box takes and one that a message box
    // takes, so being handed on does not depend on being used.
    patch->processListMessage (kitGains, 0, time, kit);
    patch->processListMessage (valin, faderHandBox, time, kit);
    patch->processNumberMessage (listin, crossingMessageBox, time, 4.0);

    const auto at = " @" + LoggingSubpatcher::number (time);
    const auto kitEntry = "list " + std::to_string (kitGains) + " 0 size 28" + at;
    const auto valinEntry = "list " + std::to_string (valin) + " " + std::to_string (faderHandBox) + " size 28" + at;
    // The box stores this number as a list, yet it is handed on as the number that came in.
    const auto listinEntry = "number " + std::to_string (listin) + " " + std::to_string (crossingMessageBox) + " 4" + at;

    // Three messages to 27 subpatchers make 81 entries, grouped by message: 0 to 26, 27 to 53 and
    // 54 to 80. The checks below take entries from the edges of these groups, so the size has to
    // hold before they index.
    ASSERT_EQ (log.size(), 3u * 27u);
    EXPECT_EQ (log[0], LoggingSubpatcher::entry ("p_obj-160", kitEntry));
    EXPECT_EQ (log[26], LoggingSubpatcher::entry ("remap[1]", kitEntry));
    EXPECT_EQ (log[27], LoggingSubpatcher::entry ("p_obj-160", valinEntry));
    EXPECT_EQ (log[54], LoggingSubpatcher::entry ("p_obj-160", listinEntry));
    EXPECT_EQ (log[80], LoggingSubpatcher::entry ("remap[1]", listinEntry));
}
