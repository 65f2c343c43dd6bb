#include "FaderRoadPatch.h"

#include "AllocationCounter.h"

using namespace Tessera;

namespace
{
    /** The patch as the host runs it out of the box: 44.1 kHz, blocks of 32, stopped, every
        parameter at its initial value. */
    class GoldenFaderHits : public FaderRoadPatch
    {
    protected:
        void SetUp() override
        {
            FaderRoadPatch::SetUp();
            startUp (44100.0, 32);
        }

        /** The sample of a note counted from the very first block. */
        int64_t sampleOf (const Note& note) const
        {
            return static_cast<int64_t> (note.block + 1) * static_cast<int64_t> (blockFrames) + note.position;
        }
    };
}

//==============================================================================
TEST_F (GoldenFaderHits, AFirstSmallMoveFiresTheLowestRightPointAndARightShake)
{
    // 63 blocks, the first one included, are the first 2016 samples.
    runBlocks (62);
    forget();

    const auto moved = now() + 10.0 * 1000.0 / 44100.0;
    setAt (PatchParameter::fader, 0.02, moved);
    runUntil (moved + 110.0);

    // "Spread" 1 puts right A at 0.01, and the rise of 0.02 from the start-up position 0 is more
    // than the threshold 0.01 that "Shaker" 1 gives.
    const auto fired = hits();
    ASSERT_EQ (fired.size(), 2u);
    EXPECT_EQ (fired[0].index, 8.0);
    EXPECT_EQ (fired[1].index, 17.0);

    for (const auto& hit : fired)
    {
        EXPECT_EQ (hit.velocity, 1.0);
        EXPECT_EQ (hit.time, moved);
    }

    struct Expected { int key; int velocity; int64_t sample; };

    const Expected expected[] = {
        { 0x2C, 127, 2026 },
        { 0x35, 127, 2026 },
        { 0x2C, 0, 2026 + 4410 },
        { 0x35, 0, 2026 + 4410 },
    };

    ASSERT_EQ (notes.size(), std::size (expected));

    for (size_t i = 0; i < notes.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (notes[i].status, 0x90);
        EXPECT_EQ (notes[i].key, expected[i].key);
        EXPECT_EQ (notes[i].velocity, expected[i].velocity);
        EXPECT_EQ (sampleOf (notes[i]), expected[i].sample);
    }

    // Trigger 8 is group 4's, trigger 17 group 6's.
    EXPECT_EQ (patch->getGroupPlayer (4).getSlotIndex(), 8.0);
    EXPECT_EQ (patch->getGroupPlayer (6).getSlotIndex(), 17.0);
}

TEST_F (GoldenFaderHits, AFaderPerformanceOnTheGridAllocatesNothingAfterTheFirstBlocks)
{
    engine.getRegisteredInterfaces().clear();
    midiIn.reserve (8);
    midiOut.reserve (64);
    notes.reserve (20000);
    hitSender.hits.reserve (8);

    startTransport (now());
    runBlocks (8);

    AllocationCounter::Scope scope;

    // The fader sweeps up and down across every point, shakes at each turn, crosses the outer
    // points and their counters; notes come in; "Quantize" moves between grids.
    for (int block = 0; block < 4000; ++block)
    {
        const auto phase = static_cast<double> (block % 200) / 100.0;
        setAt (PatchParameter::fader, phase <= 1.0 ? phase : 2.0 - phase, now());

        if (block % 7 == 0)
            sendMidi (0x90, static_cast<uint8_t> (36 + block % 30), 100, now());

        if (block % 500 == 0)
            setAt (PatchParameter::quantize, static_cast<double> ((block / 500) % 8), now());

        runBlocks (1);
    }

    EXPECT_EQ (scope.getCount(), 0u);
    EXPECT_GT (notes.size(), 500u);
}
