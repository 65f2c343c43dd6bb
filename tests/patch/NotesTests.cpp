/*
 * Checks how a trigger hit becomes a MIDI note and how an incoming note becomes a hit. Hits enter
 * through a fader move, the hit inlet or a MIDI message, the engine runs some blocks, and the
 * outcome is read from the recorded hits and notes, the players' pending starts and the
 * quantizer's note status table. Recorded events build up until forget() drops them, and a sent
 * note is followed by a second message 100 ms later, so a test that counts again has to let that
 * end go by first.
 */
#include "FaderRoadPatch.h"
#include "PatchTestAccess.h"

using namespace Tessera;

namespace
{

    /** Trigger index i plays group entry i of the initial "Kit Groups" list. */
    const double defaultGroups[28] = { 1, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 2, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8 };

    /** The patch at 44.1 kHz in blocks of 32, stopped, "Quantize" 16n, so every hit passes at
        once; "Base Note" 36 and the note tables 0 to 27. */
    class TriggerNotes : public FaderRoadPatch
    {
    protected:
        // The base SetUp comes first because the later calls work on the patch it provides.
        // forget() and clearPlayers() come last, so that nothing left over from start-up counts as
        // a test's result.
        void SetUp() override
        {
            FaderRoadPatch::SetUp();
            startUp (44100.0, 32);
            enableOnly ({});
            forget();
            clearPlayers();
        }

        /** Marks every player as not asked to start, so a test sees which one a hit reached. */
        void clearPlayers()
        {
            for (int group = 1; group <= KestrivelPatch::numGroups; ++group)
            {
                PatchTestAccess::markUnreached (patch->getGroupPlayer (group));
            }
        }

        /** The group whose player the last hits reached, or 0 when none did. */
        int startedGroup() const
        {
            // The lowest pending group wins, so after hits in several groups the higher ones stay
            // hidden. Groups count from 1, which leaves 0 free to mean none.
            for (int group = 1; group <= KestrivelPatch::numGroups; ++group)
                if (patch->getGroupPlayer (group).isStartPending())
                    return group;

            return 0;
        }

        // The data ref holds raw bytes, read here as one unsigned int per key. There is no range
        // check, so the key must lie within the table.
        unsigned int noteStatus (int key) const
        {
            return reinterpret_cast<const unsigned int*> (quantizer().getDataRef (KestrivelPatch::TriggerQuantizer::noteStatusDataRefIndex)->data)[key];
        }

        static constexpr MillisecondTime noteLength = 100.0;
    };
}

//==============================================================================
TEST_F (TriggerNotes, AHitSendsItsNoteNowAndEndsIt100MillisecondsLater)
{
    // The fader is parked above left F's point first, and forget() then drops whatever that move
    // produced, so the hit under test is the only one counted.
    enableOnly ({ PatchParameter::trigFLeft });
    move ({ 0.8 });
    forget();

    // Down from 0.8 to 0.7 crosses left F at 0.71: trigger 5.
    const auto hitTime = now() + 0.25;
    // A block of 32 samples lasts about 0.73 ms at 44.1 kHz, so an event 0.25 ms ahead falls
    // inside the single block run next.
    setAt (PatchParameter::fader, 0.7, hitTime);
    runBlocks (1);

    ASSERT_EQ (hits().size(), 1u);
    EXPECT_EQ (hits()[0].index, 5.0);
    EXPECT_EQ (hits()[0].velocity, 1.0);
    EXPECT_EQ (hits()[0].time, hitTime);

    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].status, 0x90);
    // 0x29 is 41, which is "Base Note" 36 plus table entry 5.
    EXPECT_EQ (notes[0].key, 0x29);
    EXPECT_EQ (notes[0].velocity, 0x7F);
    EXPECT_EQ (notes[0].time, hitTime);
    EXPECT_EQ (noteStatus (0x29), 1u);

    // Its hit list went to the player of its group, group 4 for index 5.
    EXPECT_EQ (startedGroup(), 4);
    EXPECT_EQ (patch->getGroupPlayer (4).getSlotIndex(), 5.0);

    runUntil (hitTime + noteLength);

    ASSERT_EQ (notes.size(), 2u);
    // The end is a note-on with velocity 0, which MIDI treats as a note-off, so the status byte
    // stays 0x90.
    EXPECT_EQ (notes[1].status, 0x90);
    EXPECT_EQ (notes[1].key, 0x29);
    EXPECT_EQ (notes[1].velocity, 0x00);
    EXPECT_EQ (notes[1].time, hitTime + noteLength);
    EXPECT_EQ (noteStatus (0x29), 0u);
}

TEST_F (TriggerNotes, TheHitsVelocityBecomesTheNotesRoundedHalfAwayFromZero)
{
    struct Case { double velocity; int midi; };

    // The scale is 127: 0.5 gives 63.5 and rounds up to 64, 0.996 gives 126.49 and stays at 126,
    // and 0.003 gives 0.38 and becomes 0. A velocity of 0 still sends its message.
    const Case cases[] = { { 1.0, 127 }, { 0.5, 64 }, { 0.996, 126 }, { 0.003, 0 }, { 0.0, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.velocity);
        forget();
        hitInlet (3.0, c.velocity);
        runBlocks (1);
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].key, 39);
        EXPECT_EQ (notes[0].velocity, c.midi);
        // Lets this note's end go by, so that the next case's forget() removes it and exactly one
        // note is counted there.
        runUntil (now() + noteLength);
    }
}

TEST_F (TriggerNotes, ANoteOutsideTheMidiRangeIsNotSentButItsHitStillPlays)
{
    set (PatchParameter::baseNote, 100.0);

    // Entry 5 of the table is 30, so trigger 5 would be note 130; trigger 3 stays 103.
    sendList ("midiNotes", { 0, 1, 2, 3, 4, 30, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27 }, now());
    runBlocks (1);
    forget();

    hitInlet (5.0, 1.0);
    // Twice the note length, so that a wrongly scheduled end would show up as well as a wrongly
    // sent start.
    runUntil (now() + 2 * noteLength);

    EXPECT_TRUE (notes.empty());
    ASSERT_EQ (hits().size(), 1u);
    EXPECT_EQ (hits()[0].index, 5.0);
    EXPECT_EQ (startedGroup(), 4);

    hitInlet (3.0, 1.0);
    runBlocks (1);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].key, 103);
}

TEST_F (TriggerNotes, AnIncomingNotePlaysItsTriggerWithoutAnEcho)
{
    // Half a millisecond still lies within the first block, and the hit must keep this exact time
    // instead of moving to a block boundary.
    const auto noted = now() + 0.5;
    sendMidi (0x90, 40, 100, noted);
    runUntil (now() + 2 * noteLength);

    ASSERT_EQ (hits().size(), 1u);
    EXPECT_EQ (hits()[0].index, 4.0);
    // 100 / 127 is 0.7874. The first check pins the readable figure, the second the exact
    // quotient.
    EXPECT_NEAR (hits()[0].velocity, 0.787, 0.0005);
    EXPECT_EQ (hits()[0].velocity, 100.0 / 127.0);
    EXPECT_EQ (hits()[0].time, noted);

    EXPECT_TRUE (notes.empty());
    EXPECT_EQ (startedGroup(), static_cast<int> (defaultGroups[4]));
    EXPECT_EQ (patch->getGroupPlayer (3).getSlotIndex(), 4.0);
}

TEST_F (TriggerNotes, IncomingMessagesThatPlayNothing)
{
    struct Case { const char* what; uint8_t status; uint8_t key; uint8_t velocity; double plays; };

    // With "Base Note" 36 the 28 triggers answer to notes 36 to 63, so 35 and 64 are the nearest
    // misses. The low half of the status byte is the channel, which makes 0x9F a note-on like
    // 0x90. A negative last field means that no hit is expected.
    const Case cases[] = {
        { "a note-on with velocity 0", 0x90, 40, 0, -1 },
        { "a note-off", 0x80, 40, 100, -1 },
        { "a controller", 0xB0, 40, 100, -1 },
        { "a note below Base Note", 0x90, 35, 100, -1 },
        { "a note more than 27 above Base Note", 0x90, 64, 100, -1 },
        { "the highest note that plays", 0x90, 63, 100, 27 },
        { "the lowest note that plays, on channel 16", 0x9F, 36, 100, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        forget();
        sendMidi (c.status, c.key, c.velocity, now());
        runBlocks (1);

        if (c.plays < 0.0)
        {
            EXPECT_TRUE (hits().empty());
        }
        else
        {
            ASSERT_EQ (hits().size(), 1u);
            EXPECT_EQ (hits()[0].index, c.plays);
        }

        // Holds for the cases that play too, since a hit caused by an incoming note is not echoed.
        EXPECT_TRUE (notes.empty());
    }
}

TEST_F (TriggerNotes, MidiNotesReplacesTheNotesBothWaysAndItsBangEmptiesThem)
{
    // Entry i is 27 - i, so a lookup in the wrong direction or in the old table gives a different
    // result.
    sendList ("midiNotes", { 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 }, now());
    runBlocks (1);

    hitInlet (0.0, 1.0);
    runBlocks (1);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].key, 36 + 27);

    // Note 36 is entry 0 less the base, found at position 27.
    forget();
    sendMidi (0x90, 36, 127, now());
    runBlocks (1);
    ASSERT_EQ (hits().size(), 1u);
    EXPECT_EQ (hits()[0].index, 27.0);

    Tessera::MessageEvent bang;
    bang.tag = computeMessageTag ("midiNotes");
    bang.time = now();
    bang.type = MessageEvent::Bang;
    engine.scheduleEvent (bang);
    runBlocks (1);
    EXPECT_EQ (quantizer().getNoteOutTable().size(), 0u);
    EXPECT_EQ (quantizer().getNoteInTable().size(), 0u);

    // Without tables a hit still plays but sends no note, and incoming notes play nothing.
    runUntil (now() + noteLength);
    // The end of the note sent before the bang has gone by now; had it come later, it would fail
    // the check for no notes.
    forget();
    hitInlet (0.0, 1.0);
    sendMidi (0x90, 36, 127, now());
    runBlocks (1);

    EXPECT_TRUE (notes.empty());
    ASSERT_EQ (hits().size(), 1u);
    EXPECT_EQ (hits()[0].index, 0.0);
}

TEST_F (TriggerNotes, TheFirstNoteOffEndsANoteThatWasHitTwice)
{
    const auto first = now();
    hitInlet (4.0, 1.0);
    runUntil (first + 50.0);
    // Read from the clock instead of assumed to be first + 50, because time advances in whole
    // blocks and may stop a little later.
    const auto second = now();
    hitInlet (4.0, 1.0);
    runUntil (second + noteLength);

    // Each hit schedules its own end. The first end arrives 100 ms after the first hit, about
    // halfway through the second note, and the second end is still sent.
    ASSERT_EQ (notes.size(), 4u);
    EXPECT_EQ (notes[0].time, first);
    EXPECT_EQ (notes[1].time, second);
    EXPECT_EQ (notes[2].time, first + noteLength);
    EXPECT_EQ (notes[2].velocity, 0);
    EXPECT_EQ (notes[3].time, second + noteLength);
    EXPECT_EQ (notes[3].velocity, 0);

    for (const auto& note : notes)
        EXPECT_EQ (note.key, 40);
}

TEST_F (TriggerNotes, NoteStatusWritesStayWithinTheTableWhateverItsSize)
{
    // A table of 16 entries inside a block that is longer, so that a write past the table's end
    // would show.
    std::vector<unsigned int> block (64, 0xAAAAAAAAu);
    auto& record = *quantizer().getDataRef (KestrivelPatch::TriggerQuantizer::noteStatusDataRefIndex);
    auto* ownData = record.data;
    const auto ownSize = record.sizeInBytes;
    const auto ownAllocated = record.allocated;

    std::fill (block.begin(), block.begin() + 16, 0u);
    // The quantizer's own memory is swapped for the test's block. The vector keeps ownership, so
    // the record is marked as not allocated.
    record.data = reinterpret_cast<char*> (block.data());
    record.sizeInBytes = 16 * sizeof (unsigned int);
    record.allocated = false;
    // The quantizer works from a cached size, which has to be refreshed after the record changes.
    quantizer().processDataViewUpdate (KestrivelPatch::TriggerQuantizer::noteStatusDataRefIndex, now());
    EXPECT_EQ (quantizer().getNoteStatus()->cachedSize, 16u);

    // Note 41 lies past the table and is still sent; with "Base Note" 0 trigger 5 is note 5.
    hitInlet (5.0, 1.0);
    runBlocks (1);
    set (PatchParameter::baseNote, 0.0);
    hitInlet (5.0, 1.0);
    runBlocks (1);

    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].key, 41);
    EXPECT_EQ (notes[1].key, 5);
    EXPECT_EQ (block[5], 1u);

    runUntil (now() + noteLength);
    EXPECT_EQ (block[5], 0u);

    for (size_t i = 16; i < block.size(); ++i)
        EXPECT_EQ (block[i], 0xAAAAAAAAu) << "entry " << i;

    // The record must get its own memory back before the vector goes out of scope, or it would
    // point at freed memory. The second update refreshes the cached size again.
    record.data = ownData;
    record.sizeInBytes = ownSize;
    record.allocated = ownAllocated;
    quantizer().processDataViewUpdate (KestrivelPatch::TriggerQuantizer::noteStatusDataRefIndex, now());
}
