/*
 * Sends single hits into the patch and checks which group player each one reaches, which values
 * that player ends up with, and what is still reported when no player is reached. A hit is traced
 * by marking every player as unreached, playing the hit in one block and then collecting the
 * players that have a start pending. Kit lists are sent and a block is run before the hit that
 * relies on them.
 */
#include "FaderRoadPatch.h"
#include "PatchTestAccess.h"

using namespace Tessera;

namespace
{
    /** The initial "Kit Groups" list, by trigger index. */
    const int defaultGroups[28] = { 1, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 2, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8 };

    /** The patch at 44.1 kHz in blocks of 32, stopped, so every hit passes at once, with a look
        at which group player each hit reaches. */
    class HitRouting : public FaderRoadPatch
    {
    protected:
        void SetUp() override
        {
            FaderRoadPatch::SetUp();
            startUp (44100.0, 32);
            forget();
        }

        // Without this step a start left pending by an earlier hit would be counted for the next
        // one. Group numbers begin at 1, so the loop includes numGroups itself.
        void clearPlayers()
        {
            for (int group = 1; group <= KestrivelPatch::numGroups; ++group)
            {
                PatchTestAccess::markUnreached (patch->getGroupPlayer (group));
            }
        }

        /** The groups whose players a hit reached. */
        std::vector<int> startedGroups() const
        {
            // Groups are gathered in ascending order, so a test can compare the whole vector. A
            // hit that reached a second player would add an entry and fail a one-element
            // comparison.
            std::vector<int> groups;

            for (int group = 1; group <= KestrivelPatch::numGroups; ++group)
                if (patch->getGroupPlayer (group).isStartPending())
                    groups.push_back (group);

            return groups;
        }

        /** Plays one hit in a block of its own, with every player marked as not asked first. */
        void play (double index, double velocity = 1.0)
        {
            clearPlayers();
            forget();
            hitInlet (index, velocity);
            runBlocks (1);
        }
    };
}

//==============================================================================
TEST_F (HitRouting, EveryTriggerReachesThePlayerOfItsKitGroupOnly)
{
    for (int index = 0; index < 28; ++index)
    {
        SCOPED_TRACE (index);
        play (index);

        const auto group = defaultGroups[index];
        EXPECT_EQ (startedGroups(), std::vector<int> { group });
        // The player keeps the trigger index, counted from 0, and not its group number: trigger 15
        // goes to group 2, whose slot index then reads 15.
        EXPECT_EQ (patch->getGroupPlayer (group).getSlotIndex(), static_cast<double> (index));
        EXPECT_EQ (hitIndices(), std::vector<double> { static_cast<double> (index) });
    }
}

TEST_F (HitRouting, ThePlayerTakesTheHitsKitGainPanPitchAndVelocity)
{
    // Only index 6 differs from 0 in the three lists, so a value read from any other index would
    // show up as 0.
    std::initializer_list<double> gains = { 0, 0, 0, 0, 0, 0, -6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    std::initializer_list<double> pans = { 0, 0, 0, 0, 0, 0, -0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    std::initializer_list<double> pitches = { 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    sendList ("Kit Gains", gains, now());
    sendList ("Kit Pans", pans, now());
    sendList ("Kit Pitches", pitches, now());
    runBlocks (1);

    play (6.0, 0.5);

    // Index 6 is group 5's; a kit pan of -0.5 is the pan position 0.25.
    ASSERT_EQ (startedGroups(), std::vector<int> { 5 });
    const auto& player = patch->getGroupPlayer (5);
    EXPECT_EQ (player.getSlotIndex(), 6.0);
    EXPECT_EQ (player.getTriggerGain(), -6.0);
    EXPECT_EQ (player.getPan(), 0.25);
    EXPECT_EQ (player.getTriggerPitch(), 7.0);
    EXPECT_EQ (player.getVelocity(), 0.5);
}

TEST_F (HitRouting, AGroupNumberThatNoPlayerAnswersToSilencesTheHitButNotItsReportOrNote)
{
    // The group is a double because the list carries doubles, and it must match exactly: 3.0000001
    // is not rounded to group 3.
    struct Case { const char* what; double group; };

    const Case cases[] = {
        { "group 0", 0.0 },
        { "group 9", 9.0 },
        { "a fraction above group 3", 3.0000001 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Only the entry at index 3 is varied, and the hit below plays that index.
        sendList ("Kit Groups", { 1, 3, 4, c.group, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 2, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8 }, now());
        runBlocks (1);
        play (3.0);

        EXPECT_TRUE (startedGroups().empty());
        EXPECT_EQ (hitIndices(), std::vector<double> { 3.0 });
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].key, 39);
        runUntil (now() + 100.0);
    }
}

TEST_F (HitRouting, AShortKitGroupsListLeavesTheHigherTriggersUnrouted)
{
    // Three entries cover triggers 0 to 2. Trigger 2 starts out in group 4, so reaching group 2
    // proves that the new list is in use, while trigger 3 does not fall back to its initial group
    // 5.
    sendList ("Kit Groups", { 2, 2, 2 }, now());
    runBlocks (1);

    play (2.0);
    EXPECT_EQ (startedGroups(), std::vector<int> { 2 });

    play (3.0);
    EXPECT_TRUE (startedGroups().empty());
    EXPECT_EQ (hitIndices(), std::vector<double> { 3.0 });
    EXPECT_EQ (notes.size(), 1u);
}

TEST_F (HitRouting, AValueAShortKitListLacksIsTheOneThePreviousHitHad)
{
    std::initializer_list<double> gains = { 0, 0, -9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    sendList ("Kit Gains", gains, now());
    runBlocks (1);
    play (2.0);
    EXPECT_EQ (patch->getGroupPlayer (4).getTriggerGain(), -9.0);

    // Index 6 has no gain entry any more: group 5 gets it with the -9 dB of index 2.
    sendList ("Kit Gains", { 0, 0 }, now());
    runBlocks (1);
    // Group 5's player still reads 0 here, so the -9 seen later arrives with the hit and not with
    // the shortened list. It also crosses groups, as index 2 played on group 4.
    EXPECT_EQ (patch->getGroupPlayer (5).getTriggerGain(), 0.0);
    play (6.0);

    ASSERT_EQ (startedGroups(), std::vector<int> { 5 });
    EXPECT_EQ (patch->getGroupPlayer (5).getSlotIndex(), 6.0);
    EXPECT_EQ (patch->getGroupPlayer (5).getTriggerGain(), -9.0);
}
