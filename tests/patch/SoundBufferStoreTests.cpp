/*
 * Checks how the patch's sample slots are typed at set-up, and how the view on each slot follows
 * the data record behind it. Buffers arrive either through a hand-over followed by a block, or by
 * changing a record directly and telling the store its index. Most checks compare the frame counts
 * of all the views at once, which also shows that no other slot has changed.
 */
#include "SoundPatch.h"

#include "SampleBufferStore.h"

using namespace Tessera;

namespace
{
    // Listed in slot order from 0, while the patch's data references count from 1: "TRIG_05L" is
    // slot 4 and index 5.
    const char* const kitSlotNames[] = {
        "TRIG_01L", "TRIG_02L", "TRIG_03L", "TRIG_04L", "TRIG_05L", "TRIG_06L", "TRIG_07L", "TRIG_08L",
        "TRIG_01R", "TRIG_02R", "TRIG_03R", "TRIG_04R", "TRIG_05R", "TRIG_06R", "TRIG_07R", "TRIG_08R",
        "SHAKEA_L", "SHAKEA_R", "SHAKEB_L", "SHAKEB_R",
        "COUNTA_1", "COUNTA_2", "COUNTA_3", "COUNTA_4",
        "COUNTB_1", "COUNTB_2", "COUNTB_3", "COUNTB_4",
    };
}

/** The installed patch's sample buffer store and the frame counts of its 28 views. */
class BufferStore : public SoundPatch
{
protected:
    KestrivelPatch::SampleBufferStore& store() const  { return patch->getBufferStore(); }

    std::vector<uint64_t> viewedFrames() const
    {
        std::vector<uint64_t> frames;

        for (size_t slot = 0; slot < KestrivelPatch::SampleBufferStore::numSampleSlots; ++slot)
        {
            const auto* view = store().getSampleView (slot);
            // A missing view is recorded as the largest 64-bit number, since 0 is the valid count
            // of an empty slot.
            frames.push_back (view != nullptr ? view->cachedSize : ~uint64_t {});
        }

        return frames;
    }
};

TEST_F (BufferStore, TypesEveryKitSlotAsEmpty32BitAudioAtSetUp)
{
    for (size_t slot = 0; slot < KestrivelPatch::SampleBufferStore::numSampleSlots; ++slot)
    {
        SCOPED_TRACE (kitSlotNames[slot]);
        const auto& record = *patch->getDataRef (static_cast<DataRefIndex> (slot + 1));
        EXPECT_STREQ (record.id, kitSlotNames[slot]);
        EXPECT_EQ (record.dataType.kind, DataType::Float32Audio);
        EXPECT_EQ (record.dataType.channels, 0u);
        EXPECT_EQ (record.dataType.samplerate, 44100.0);

        const auto* view = store().getSampleView (slot);
        ASSERT_NE (view, nullptr);
        // The view must point at the patch's own record and not at a copy, or later changes to the
        // record would not reach it.
        EXPECT_EQ (view->dataRef, &record);
        EXPECT_EQ (view->cachedSize, 0u);
    }
}

TEST_F (BufferStore, AHandedOverBufferIsSeenInFramesOfItsOwnChannelCount)
{
    struct Case { const char* slotName; size_t slot; uint64_t channels; uint64_t frames; };
    // Each case hands over 1000 samples, and frames are samples divided by channels: 500 for two
    // channels, 1000 for one, 250 for four.
    const Case cases[] = { { "TRIG_05L", 4, 2, 500 }, { "COUNTB_4", 27, 1, 1000 }, { "SHAKEA_R", 17, 4, 250 } };

    prepare (44100.0, 32);
    runBlock (32);

    auto expected = viewedFrames();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slotName);
        handOver (c.slotName, constantSamples (1000, 0.25f), c.channels, 48000.0);
        runBlock (32);

        // The expectation builds up from case to case, so buffers handed over earlier must keep
        // their counts too.
        expected[c.slot] = c.frames;
        EXPECT_EQ (viewedFrames(), expected);
        EXPECT_EQ (store().getSampleView (c.slot)->cachedChannels, c.channels);
    }
}

TEST_F (BufferStore, AnUpdateRebindsOnlyTheSlotOfItsIndex)
{
    // The records behind slots 4 and 5 change, but only index 5 (slot 4, "TRIG_05L") is told.
    static float block[1000] {};

    for (const DataRefIndex index : { 5, 6 })
    {
        auto& record = *patch->getDataRef (index);
        record.data = reinterpret_cast<char*> (block);
        record.sizeInBytes = sizeof (block);
        record.dataType.channels = 1;
    }

    // Valid indices are 1 to 28. These four lie outside and must leave slot 4 empty, although its
    // record already points at new data.
    for (const DataRefIndex ignored : { 0, 29, -1, 100 })
    {
        store().processDataViewUpdate (ignored, engine.getCurrentTime());
        EXPECT_EQ (store().getSampleView (4)->cachedSize, 0u) << ignored;
    }

    store().processDataViewUpdate (5, engine.getCurrentTime());

    // The 4000 bytes of one-channel 32-bit samples make 1000 frames. Slot 5's record was changed
    // in the same way but still reads 0, because its index was not announced.
    EXPECT_EQ (store().getSampleView (4)->cachedSize, 1000u);
    EXPECT_EQ (store().getSampleView (5)->cachedSize, 0u);

    // The array is static and not heap memory, so the records let go of it before the fixture is
    // torn down.
    for (const DataRefIndex index : { 5, 6 })
    {
        auto& record = *patch->getDataRef (index);
        record.data = nullptr;
        record.sizeInBytes = 0;
    }
}

TEST_F (BufferStore, APrepareAtANewRateSetsTheSlotsUpWithoutResizingThem)
{
    prepare (44100.0, 32);
    handOver ("TRIG_01L", constantSamples (300, 0.5f), 1, 44100.0);
    runBlock (32);
    const auto before = viewedFrames();

    prepare (48000.0, 64);

    for (size_t slot = 0; slot < KestrivelPatch::SampleBufferStore::numSampleSlots; ++slot)
        EXPECT_TRUE (store().isSlotSetUp (slot)) << slot;

    // Frame counts belong to the sample and are not converted to the new rate: 300 frames stay
    // 300.
    EXPECT_EQ (viewedFrames(), before);
    EXPECT_EQ (viewedFrames()[0], 300u);
}
