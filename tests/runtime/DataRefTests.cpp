/*
 * Exercises how sample memory is described, sized, handed over and given back. The first half
 * works on typed views over a DataRef with no engine involved. The second half sends install and
 * release events through an Engine's queue: a ledger makes numbered blocks, processBlock applies
 * the events to the patcher's records, and release functions report each block's return to the
 * ledger. The patcher stamps its data notices with a count of computed blocks, so a test can
 * compare when a record changed with when the patcher heard of it. Several tests destroy the
 * engine on purpose, since blocks still installed or queued are handed back then.
 */
#include "AllocationCounter.h"
#include "TesseraDataViews.h"
#include "TesseraEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace Tessera;

namespace
{
    // An empty range passes, as all_of is true over nothing, so where the length comes from the
    // record its size is asserted beforehand.
    bool isZeroFilled (const char* block, uint64_t bytes)
    {
        return std::all_of (block, block + bytes, [] (char c) { return c == 0; });
    }
}

//==============================================================================
TEST (DataViews, ConstructionDescribesTheRecordAndCachesItsSize)
{
    enum class View { float32, float64, int32 };

    struct Case
    {
        const char* what;
        View view;
        DataType::Kind kindBefore;
        uint64_t channels;
        uint64_t bytes;
        DataType::Kind kindAfter;
        // A float or double view that describes an untyped record sets its channels to 0, which
        // leaves the cached size at 0 although 4000 bytes are stated. The int view leaves the
        // channel count alone.
        uint64_t channelsAfter;
        // Elements per channel for the audio views: 4000 bytes in 2 channels give 4000 / 4 / 2 =
        // 500 floats or 4000 / 8 / 2 = 250 doubles. The int view ignores channels, so 4000 bytes
        // give 1000, and 10 bytes give 2 with the odd two bytes dropped.
        uint64_t cachedSize;
    };

    const Case cases[] =
    {
        { "float view on an untyped record",       View::float32, DataType::Untyped,      5, 4000, DataType::Float32Audio, 0, 0 },
        { "double view on an untyped record",      View::float64, DataType::Untyped,      5, 4000, DataType::Float64Audio, 0, 0 },
        { "float view, 2 channels of 4000 bytes",  View::float32, DataType::Float32Audio, 2, 4000, DataType::Float32Audio, 2, 500 },
        { "float view, 0 channels",                View::float32, DataType::Float32Audio, 0, 4000, DataType::Float32Audio, 0, 0 },
        { "double view, 2 channels of 4000 bytes", View::float64, DataType::Float64Audio, 2, 4000, DataType::Float64Audio, 2, 250 },
        { "int view takes over any kind",          View::int32,   DataType::Float32Audio, 2, 4000, DataType::UInt32Array,  2, 1000 },
        { "int view on an untyped record",         View::int32,   DataType::Untyped,      0, 10,   DataType::UInt32Array,  0, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DataRef record;
        // The rate differs from the 44100 that a view writes, so the check below can tell a
        // description that was replaced from one that was kept.
        record.dataType = { c.kindBefore, c.channels, 22050.0 };
        record.sizeInBytes = c.bytes;

        uint64_t cachedSize = 0;

        // The view is a temporary and is gone before the checks, so what they find is what its
        // constructor left behind in the record.
        if (c.view == View::float32)
            cachedSize = Float32Buffer (&record).cachedSize;
        else if (c.view == View::float64)
            cachedSize = Float64Buffer (&record).cachedSize;
        else
            cachedSize = IntBuffer (&record).cachedSize;

        EXPECT_EQ (record.dataType.kind, c.kindAfter);
        EXPECT_EQ (record.dataType.channels, c.channelsAfter);
        // The rate is rewritten just where a float or double view meets an untyped record. The int
        // view changes the kind and keeps the rate.
        EXPECT_EQ (record.dataType.samplerate, c.kindBefore == DataType::Untyped && c.view != View::int32 ? 44100.0 : 22050.0);
        EXPECT_EQ (cachedSize, c.cachedSize);
        // Describing a record allocates nothing, even when its stated size is above zero.
        EXPECT_EQ (record.data, nullptr);
    }
}

/** A two-channel float record without a block, and a view on it. */
class FloatView : public ::testing::Test
{
protected:
    // Runs while the view's argument is evaluated, so the record already has its kind and two
    // channels when the view's constructor reads it. Left untyped, it would be reset to no
    // channels.
    static DataRef* describedAsStereo (DataRef& r)
    {
        r.dataType = { DataType::Float32Audio, 2, 48000.0 };
        return &r;
    }

    // Must stay declared ahead of the view: members are built in this order, and the view is given
    // the record's address.
    DataRef record;
    Float32Buffer view { describedAsStereo (record) };
};

TEST_F (FloatView, RequestSizeGrowsCopyingOwnContentsAndShrinksInPlace)
{
    struct Step
    {
        // A frame takes 2 channels of 4 bytes, so 100 frames are 800 bytes and 50 frames are 400.
        uint64_t frames;
        uint64_t bytes;
        bool newBlock;
        // Stays true through the shrink, and turns false once old contents have been copied into a
        // larger block.
        bool fresh;
    };

    const Step steps[] =
    {
        { 100, 800, true,  true },   // no block yet: a zero-filled one of its own
        { 50,  400, false, true },   // shrinking keeps the block
        { 100, 800, true,  false },  // growing past 400 bytes copies the first 400
        { 100, 800, false, false },  // the same size again changes nothing
    };

    // Starting from null makes the first allocation count as a new block in the comparison below.
    const char* previous = nullptr;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.frames);
        view.requestSize (step.frames);

        EXPECT_EQ (record.requestedSizeInBytes, step.bytes);
        EXPECT_EQ (record.sizeInBytes, step.bytes);
        EXPECT_EQ (record.data != previous, step.newBlock);
        EXPECT_EQ (record.fresh, step.fresh);
        EXPECT_TRUE (record.allocated);
        EXPECT_EQ (view.cachedSize, step.frames);
        EXPECT_EQ (view.cachedData, reinterpret_cast<float*> (record.data));

        // Marks just the 400 bytes that survive the shrink to 50 frames, and does so once, so that
        // later steps show whether they were carried along.
        if (previous == nullptr)
            std::memset (record.data, 0x11, 400);

        previous = record.data;
    }

    // Byte 399 is the last one copied and byte 400 the first one added, so the two checks meet
    // exactly at the boundary.
    EXPECT_EQ (record.data[399], 0x11);
    EXPECT_TRUE (isZeroFilled (record.data + 400, 400));
}

TEST_F (FloatView, RequestSizeWithoutChannelsChangesNothing)
{
    record.dataType.channels = 0;
    // The record was changed directly, so the view has to read it again before the request. A
    // frame without channels has no bytes, and 100 of them ask for nothing.
    view.updateCachedSize();
    view.requestSize (100);

    EXPECT_EQ (record.requestedSizeInBytes, 0u);
    EXPECT_EQ (record.data, nullptr);
    EXPECT_FALSE (record.allocated);
}

TEST_F (FloatView, SetChannelsKeepsTheFramesAndClearsTheAudio)
{
    // One channel of 1000 frames makes 4000 bytes. They are filled with a non-zero value so that
    // clearing can be told from a block that was zero all along.
    view.setChannels (1).requestSize (1000);
    std::memset (record.data, 0x7f, static_cast<size_t> (record.sizeInBytes));

    // The frame count is held at 1000 while the bytes double to 1000 * 2 * 4 = 8000. The old
    // samples are cleared, not carried over as they are when requestSize grows a block.
    view.setChannels (2);

    EXPECT_EQ (record.dataType.channels, 2u);
    EXPECT_EQ (record.sizeInBytes, 8000u);
    EXPECT_EQ (view.cachedSize, 1000u);
    EXPECT_EQ (view.cachedChannels, 2u);
    EXPECT_TRUE (record.fresh);
    EXPECT_TRUE (isZeroFilled (record.data, record.sizeInBytes));
}

TEST_F (FloatView, AllocateIfNeededAppliesTheRequestedLayout)
{
    view.requestSize (10);
    std::memset (record.data, 0x22, static_cast<size_t> (record.sizeInBytes));

    // Without a requested channel count it does nothing at all.
    record.requestedSizeInBytes = 4000;
    view.allocateIfNeeded();
    // Still 10 frames * 2 channels * 4 bytes; the larger requested size alone had no effect.
    EXPECT_EQ (record.sizeInBytes, 80u);

    // With both requests present the layout is applied: 4000 bytes / 4 channels / 4 bytes give 250
    // frames.
    view.requestedChannels = 4;
    view.allocateIfNeeded();

    EXPECT_EQ (record.dataType.channels, 4u);
    EXPECT_EQ (record.sizeInBytes, 4000u);
    EXPECT_EQ (view.cachedSize, 250u);
    // The flag is false here although the block is all zeros, so it cannot be read as a test for
    // empty contents.
    EXPECT_FALSE (record.fresh);
    EXPECT_TRUE (isZeroFilled (record.data, 4000));
}

TEST_F (FloatView, AnExternalBlockIsNeitherCopiedNorFreedWhenTheViewGrows)
{
    // The vector keeps ownership. Data and size are set by hand and the allocated flag is left
    // alone, which marks the block as one the record does not own.
    std::vector<char> external (800, 0x33);
    record.data = external.data();
    record.sizeInBytes = 800;
    view.updateCachedSize();
    EXPECT_EQ (view.cachedSize, 100u);

    // 100 frames is just what the external block already holds (800 / 4 / 2), yet the view moves
    // to a zero-filled block of its own, because it may not treat the external one as its to
    // resize.
    view.requestSize (100);

    EXPECT_NE (record.data, external.data());
    EXPECT_TRUE (record.allocated);
    EXPECT_TRUE (record.fresh);
    EXPECT_TRUE (isZeroFilled (record.data, 800));
    // The old contents are intact. The vector frees this memory itself at the end of the test, so
    // a view that freed it as well would free it twice.
    EXPECT_EQ (external[0], 0x33);
}

TEST (DataViews, IntBufferSizesInFourByteElements)
{
    DataRef record;
    IntBuffer view (&record);

    view.requestSize (10);
    EXPECT_EQ (record.sizeInBytes, 40u);
    EXPECT_EQ (view.cachedSize, 10u);

    // Here the requested size is enough by itself, with no requested channel count as the float
    // view needs: 80 / 4 = 20 elements.
    record.requestedSizeInBytes = 80;
    view.allocateIfNeeded();
    EXPECT_EQ (view.cachedSize, 20u);
    EXPECT_FALSE (record.fresh);
}

TEST (DataViews, MultiBufferViewsTheCurrentMemberOfItsSet)
{
    DataRef members[2];
    // Just the second member is described, so the 40 / 4 = 10 frames checked below come from it.
    members[1].dataType = { DataType::Float32Audio, 1, 44100.0 };
    members[1].sizeInBytes = 40;

    // The set refers to the records and does not hold them, so they must outlive it; declared
    // first, they are destroyed last.
    DataRef* pointers[] = { &members[0], &members[1] };
    DataRefSet set;
    set.count = 2;
    set.current = 1;
    set.refs = static_cast<DataRef**> (currentPlatform->malloc (sizeof (pointers)));
    std::memcpy (set.refs, pointers, sizeof (pointers));

    Float32MultiBuffer view (&set);

    EXPECT_EQ (view.dataRef, &members[1]);
    EXPECT_EQ (view.dataRefSet, &set);
    EXPECT_EQ (view.cachedSize, 10u);
}

TEST (DataViews, HoldersShareAViewUntilTheLastLetsGo)
{
    DataRef record;
    record.dataType = { DataType::Float32Audio, 1, 44100.0 };

    // The holder takes over the new view with a count of 1. Copy construction and copy assignment
    // below each add one, giving 3, and both copies leave at the closing brace.
    DataViewRef<float, Float32Buffer> first (new Float32Buffer (&record));
    EXPECT_EQ (first->refCount, 1);

    {
        auto second = first;
        DataViewRef<float, Float32Buffer> third;
        third = second;
        EXPECT_EQ (first->refCount, 3);
        EXPECT_EQ (third.get(), first.get());
    }

    EXPECT_EQ (first->refCount, 1);

    first->requestSize (4);
    // This was the last holder, so the view goes. The block of 4 frames * 4 bytes = 16 bytes
    // belongs to the record and stays.
    first.reset();

    // The record and its block outlive the view.
    EXPECT_FALSE (first);
    EXPECT_EQ (record.sizeInBytes, 16u);
    EXPECT_NE (record.data, nullptr);
}

//==============================================================================
namespace
{
    /** Hands out numbered blocks and counts, per block, the calls of the release function
        that came with it. A block is made when it is first handed out, so one that is never
        handed back shows up as a leak. Held through a shared pointer, so the functions stay
        valid whoever outlives whom. */
    struct BlockLedger
    {
        // Both vectors get their full length here and keep it: atomics cannot be moved, and a
        // threaded test uses different serials from two threads at once.
        explicit BlockLedger (size_t numBlocks) : blocks (numBlocks), released (numBlocks) {}

        // Asking again for a serial gives the same zero-filled block. The entry is not cleared
        // when the block is deleted, so from then on the pointer serves for comparing addresses
        // only, and a released serial must not be installed again.
        char* blockFor (size_t serial)
        {
            if (blocks[serial] == nullptr)
                blocks[serial] = new char[64] {};

            return blocks[serial];
        }

        std::vector<char*> blocks;
        std::vector<std::atomic<int>> released;
        std::atomic<int> wrongBlock { 0 };
    };

    // The function keeps its own share of the ledger and knows its serial, so it can tell whether
    // the pointer it is handed is the one it was made for.
    ReleaseFunction releaseFor (const std::shared_ptr<BlockLedger>& ledger, size_t serial)
    {
        return [ledger, serial] (const char*, char* data)
        {
            // A foreign pointer is counted and left alone, so a mix-up shows as a failed
            // expectation and not as a crash in delete.
            if (data != ledger->blocks[serial])
            {
                ++ledger->wrongBlock;
                return;
            }

            // The first call alone deletes. A second one raises the count to 2, which the tests
            // catch, without freeing the memory again.
            if (ledger->released[serial]++ == 0)
                delete[] data;
        };
    }

    /** A patcher with two external sample buffers and the internal looper, that notes every
        data-reference notice and which block each record held when audio was computed. */
    class SamplePatcher final : public PatcherInterfaceImpl
    {
    public:
        struct Notice
        {
            DataRefIndex index;
            // The value of blocksComputed when the notice came, which is the zero-based number of
            // the block about to be computed if the notice precedes process.
            int block;
            // The record's pointer at the moment of the notice, which shows whether the new block
            // was already in place when the patcher was told.
            const char* data;
        };

        explicit SamplePatcher (std::vector<const char*> externalIds = { "TRIG_01L", "TRIG_02L" })
        {
            for (auto* id : externalIds)
            {
                auto ref = std::make_unique<DataRef>();
                ref->setName (id);
                ref->setTag ("buffer");
                ref->dataType.kind = DataType::Float32Audio;
                refs.push_back (std::move (ref));
            }

            // The looper goes last, so the external references keep indices 0 and up. Being
            // internal, it gets no slot in the engine.
            auto looper = std::make_unique<DataRef>();
            looper->setName ("looper");
            looper->setTag ("data");
            looper->setInternal (true);
            refs.push_back (std::move (looper));

            // Index and position must agree, because getDataRef and processDataViewUpdate use the
            // index directly as a position in the table.
            for (size_t i = 0; i < refs.size(); ++i)
                refs[i]->setIndex (static_cast<DataRefIndex> (i));

            // Room taken up front keeps push_back from allocating while a block runs, which one
            // test counts. The threaded test queues 400 installs and 58 releases, well below this.
            notices.reserve (4096);
        }

        DataRefIndex getNumDataRefs() const override        { return static_cast<DataRefIndex> (refs.size()); }
        DataRef* getDataRef (DataRefIndex index) override  { return refs[static_cast<size_t> (index)].get(); }

        void processDataViewUpdate (DataRefIndex index, MillisecondTime) override
        {
            notices.push_back ({ index, blocksComputed, refs[static_cast<size_t> (index)]->data });
        }

        void prepareToProcess (double rate, size_t blockSize, bool) override
        {
            sampleRate = rate;
            maxBlockSize = blockSize;
        }

        // Leaves the outputs untouched. Raising the count here, after the block's data notices, is
        // what lets a notice name the block it came before.
        void process (const SampleValue* const*, size_t, SampleValue* const*, size_t, size_t) override
        {
            ++blocksComputed;
        }

        size_t getNumOutputChannels() const override  { return 2; }
        size_t getMaxBlockSize() const override       { return maxBlockSize; }
        double getSampleRate() const override         { return sampleRate; }

        std::vector<std::unique_ptr<DataRef>> refs;
        std::vector<Notice> notices;
        int blocksComputed = 0;

    private:
        double sampleRate = 0.0;
        size_t maxBlockSize = 0;
    };

    // Ties a block to the release function of the same serial. Ownership travels with the event:
    // whoever is done with the block has to call that function once. The 64 bytes are 16 frames of
    // one float channel.
    ExternalDataEvent installEvent (const char* id, const std::shared_ptr<BlockLedger>& ledger, size_t serial)
    {
        return { id, ledger->blockFor (serial), 64, { DataType::Float32Audio, 1, 44100.0 }, ExternalDataEvent::Install,
                 releaseFor (ledger, serial) };
    }

    ExternalDataEvent releaseEvent (const char* id)
    {
        return { id, nullptr, 0, {}, ExternalDataEvent::Release, nullptr };
    }
}

/** An engine running a SamplePatcher, with numbered blocks to hand it. */
class ExternalData : public ::testing::Test
{
protected:
    ExternalData()
    {
        auto owned = std::make_unique<SamplePatcher>();
        // Taken before the move, since owned is null afterwards. The pointer is good for as long
        // as the engine keeps this patcher.
        patcher = owned.get();
        engine->setPatcher (std::move (owned));
        engine->prepareToProcess (48000.0, blockSize, true);
    }

    void runBlock()
    {
        engine->processBlock (nullptr, 0, outputPointers, 2, blockSize, nullptr, nullptr);
    }

    // A fatal assertion in a helper leaves just the helper, so after a failed enqueue the calling
    // test still runs on.
    void send (ExternalDataEvent event)
    {
        ASSERT_TRUE (engine->getExternalDataEvents().enqueue (std::move (event)));
    }

    int releaseCount (size_t serial) const  { return ledger->released[serial].load(); }

    static constexpr size_t blockSize = 32;
    std::shared_ptr<BlockLedger> ledger = std::make_shared<BlockLedger> (8);
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    SamplePatcher* patcher = nullptr;

    double left[blockSize] {};
    double right[blockSize] {};
    SampleValue* outputPointers[2] { left, right };
};

TEST_F (ExternalData, SlotsAreMadeForExternalReferencesInTableOrder)
{
    const auto& slots = engine->getExternalDataRefList();
    ASSERT_EQ (slots.size(), 2u);
    EXPECT_EQ (slots[0]->id, String ("TRIG_01L"));
    EXPECT_EQ (slots[0]->index, 0);
    EXPECT_EQ (slots[1]->index, 1);
    EXPECT_EQ (slots[1]->tag, String ("buffer"));
    EXPECT_EQ (slots[1]->dataRef, patcher->refs[1].get());

    EXPECT_EQ (engine->findExternalDataRef (String ("TRIG_02L")).get(), slots[1]);
    // The looper is in the patcher's table, but as an internal reference it is as unfindable as an
    // id that no record has.
    EXPECT_EQ (engine->findExternalDataRef (String ("looper")), nullptr);
    EXPECT_EQ (engine->findExternalDataRef (String ("TRIG_03L")), nullptr);
}

TEST_F (ExternalData, AnInstalledBlockReachesThePatcherInTheSameBlock)
{
    // An empty block first, so that the notice is expected in block 1, a number that a counter
    // stuck at zero could not give.
    runBlock();
    send (installEvent ("TRIG_02L", ledger, 0));
    runBlock();

    const auto& record = *patcher->refs[1];
    EXPECT_EQ (record.data, ledger->blocks[0]);
    EXPECT_EQ (record.sizeInBytes, 64u);
    // The block belongs to whoever installed it, so the record must not claim it as its own
    // allocation.
    EXPECT_FALSE (record.allocated);
    EXPECT_EQ (record.dataType.channels, 1u);
    EXPECT_EQ (engine->getExternalDataRefList()[1]->currentData, ledger->blocks[0]);

    ASSERT_EQ (patcher->notices.size(), 1u);
    EXPECT_EQ (patcher->notices[0].index, 1);
    // One block had been computed when the notice came, so it arrived ahead of process in the
    // second block.
    EXPECT_EQ (patcher->notices[0].block, 1);
    EXPECT_EQ (patcher->notices[0].data, ledger->blocks[0]);
    EXPECT_EQ (releaseCount (0), 0);
}

TEST_F (ExternalData, TwoInstallsInOneBlockHandTheFirstBackThroughItsOwnFunction)
{
    // Both events wait in the queue and are applied in order by one processBlock call. Block 0 is
    // thus installed and replaced before any audio is computed, and the patcher is still told
    // twice.
    send (installEvent ("TRIG_01L", ledger, 0));
    send (installEvent ("TRIG_01L", ledger, 1));
    runBlock();

    EXPECT_EQ (releaseCount (0), 1);
    EXPECT_EQ (releaseCount (1), 0);
    EXPECT_EQ (patcher->refs[0]->data, ledger->blocks[1]);
    ASSERT_EQ (patcher->notices.size(), 2u);
    EXPECT_EQ (patcher->notices[0].index, 0);
    EXPECT_EQ (patcher->notices[1].index, 0);

    // Block 1 is still installed, so destroying the engine returns it. The wrongBlock check proves
    // that each function was given its own pointer.
    engine.reset();
    EXPECT_EQ (releaseCount (1), 1);
    EXPECT_EQ (ledger->wrongBlock.load(), 0);
}

TEST_F (ExternalData, InstallingTheSameBlockAgainDoesNotHandItBack)
{
    // Two events carry the same pointer, each with its own function. Handing back the replaced
    // block would delete the memory that was just installed, so the count must stay at 0 until
    // teardown and then reach 1, not 2.
    send (installEvent ("TRIG_01L", ledger, 0));
    send (installEvent ("TRIG_01L", ledger, 0));
    runBlock();

    EXPECT_EQ (releaseCount (0), 0);
    EXPECT_EQ (patcher->notices.size(), 2u);

    engine.reset();
    EXPECT_EQ (releaseCount (0), 1);
}

TEST_F (ExternalData, AReleaseEmptiesTheSlotAndStillNotifies)
{
    // The slot is empty, so there is nothing to return, yet the patcher gets its notice.
    send (releaseEvent ("TRIG_01L"));
    runBlock();
    EXPECT_EQ (patcher->notices.size(), 1u);

    // Installed and released within one block: two more notices make three, and the block goes
    // back once.
    send (installEvent ("TRIG_01L", ledger, 0));
    send (releaseEvent ("TRIG_01L"));
    runBlock();

    EXPECT_EQ (releaseCount (0), 1);
    EXPECT_EQ (patcher->refs[0]->data, nullptr);
    EXPECT_EQ (patcher->refs[0]->sizeInBytes, 0u);
    EXPECT_EQ (engine->getExternalDataRefList()[0]->currentData, nullptr);
    EXPECT_EQ (patcher->notices.size(), 3u);
}

TEST_F (ExternalData, AnEventForAnUnknownIdHandsItsBlockBack)
{
    // With no slot to take it, the block must go straight back or it would leak. The internal
    // looper is refused in the same way, and its record stays empty.
    send (installEvent ("TRIG_09L", ledger, 0));
    send (installEvent ("looper", ledger, 1));
    runBlock();

    EXPECT_EQ (releaseCount (0), 1);
    EXPECT_EQ (releaseCount (1), 1);
    EXPECT_TRUE (patcher->notices.empty());
    EXPECT_EQ (patcher->refs[2]->data, nullptr);
}

TEST_F (ExternalData, OnlyThePatchesOwnBlockIsFreedByThePatch)
{
    send (installEvent ("TRIG_01L", ledger, 0));
    runBlock();

    // The patch grows the record: it now holds a block of its own beside the installed one.
    Float32Buffer view (patcher->refs[0].get());
    // The installed 64 bytes hold 16 mono frames; 100 frames need 400 bytes, so the view allocates
    // and the record no longer points at the installed block.
    view.requestSize (100);
    ASSERT_TRUE (patcher->refs[0]->allocated);

    // The engine now has to return block 0 although the record points elsewhere. Passing the
    // record's pointer to the release function would raise wrongBlock.
    send (installEvent ("TRIG_01L", ledger, 1));
    runBlock();

    EXPECT_EQ (releaseCount (0), 1);
    EXPECT_EQ (patcher->refs[0]->data, ledger->blocks[1]);
    EXPECT_FALSE (patcher->refs[0]->allocated);

    // The install changed the record underneath the view, whose cache still speaks of 100 frames,
    // so it is read again before growing a second time. The release below then meets the same
    // split between own and installed block.
    view.updateCachedSize();
    view.requestSize (100);
    send (releaseEvent ("TRIG_01L"));
    runBlock();

    EXPECT_EQ (releaseCount (1), 1);
    EXPECT_EQ (ledger->wrongBlock.load(), 0);
}

TEST_F (ExternalData, ApplyingHandOversFreesNothingAndLeavesWhatIsLeftOfThemForAnotherThread)
{
    // Functions that only count, each holding a share of the token: the count of shares tells
    // how many of them are still alive. They are too large to live inside the function object,
    // so destroying one would free memory.
    auto token = std::make_shared<int> (0);
    std::atomic<int> handedBack { 0 };
    const ReleaseFunction counting = [token, &handedBack] (const char*, char*) { ++handedBack; };
    // Captures the token by reference, so the lambda itself adds no share to the count.
    const auto functionsAlive = [&token] { return token.use_count() - 2; };  // beside the token and counting
    // These live on the stack, which works because the counting function frees nothing.
    char blocks[3][64] {};
    const DataType type { DataType::Float32Audio, 1, 44100.0 };

    send ({ "TRIG_01L", blocks[0], 64, type, ExternalDataEvent::Install, counting });
    send ({ "TRIG_02L", blocks[1], 64, type, ExternalDataEvent::Install, counting });
    runBlock();
    // Clears away what the first two events left behind, so the counting below starts from one
    // function per slot.
    engine->getFinishedDataEvents().destroyAll();
    ASSERT_EQ (functionsAlive(), 2) << "the two slots' copies";

    // A replacement, a release, and a block for an id that has no slot.
    send ({ "TRIG_01L", blocks[2], 64, type, ExternalDataEvent::Install, counting });
    send (releaseEvent ("TRIG_02L"));
    send ({ "TRIG_09L", blocks[2], 64, type, ExternalDataEvent::Install, counting });

    // Opened after the sends, so that what queueing the events allocates is not counted.
    AllocationCounter::Scope scope;
    runBlock();
    // Both numbers are read before the expectations run, as those may allocate themselves.
    const auto freedInBlock = scope.getNumFrees();
    const auto allocatedInBlock = scope.getCount();

    EXPECT_EQ (freedInBlock, 0u);
    EXPECT_EQ (allocatedInBlock, 0u);
    EXPECT_EQ (handedBack.load(), 3) << "blocks 0 and 1 replaced or released, block 2 unknown";
    EXPECT_EQ (functionsAlive(), 1 + 3) << "the installed block's, and the three the events left";

    // The three are the functions of the replaced block, the released block and the unknown id.
    // The second call returns 0, so the first one emptied the queue.
    EXPECT_EQ (engine->getFinishedDataEvents().destroyAll(), 3u);
    EXPECT_EQ (functionsAlive(), 1) << "only the installed block's";
    EXPECT_EQ (engine->getFinishedDataEvents().destroyAll(), 0u);

    engine.reset();
    EXPECT_EQ (functionsAlive(), 0);
    EXPECT_EQ (handedBack.load(), 4);
}

TEST_F (ExternalData, TearingTheEngineDownHandsBackEveryInstalledAndPendingBlock)
{
    send (installEvent ("TRIG_01L", ledger, 0));
    send (installEvent ("TRIG_02L", ledger, 1));
    runBlock();

    // These two are never applied: no block runs before the engine goes. One is for a known slot
    // and one for an unknown id, and both must come back from the queue.
    send (installEvent ("TRIG_02L", ledger, 2));
    send (installEvent ("TRIG_77L", ledger, 3));

    engine.reset();

    for (size_t serial = 0; serial < 4; ++serial)
        EXPECT_EQ (releaseCount (serial), 1) << serial;

    EXPECT_EQ (ledger->wrongBlock.load(), 0);
}

TEST_F (ExternalData, ANewPatcherWithoutAnIdHandsItsBlockBack)
{
    send (installEvent ("TRIG_01L", ledger, 0));
    send (installEvent ("TRIG_02L", ledger, 1));
    runBlock();

    // Keeping just the second id moves it from index 1 to index 0, so the slot has to be matched
    // to a new record.
    auto replacement = std::make_unique<SamplePatcher> (std::vector<const char*> { "TRIG_02L" });
    auto* second = replacement.get();
    // No block runs between this call and the checks, so the blocks are returned by setPatcher
    // itself.
    ASSERT_TRUE (engine->setPatcher (std::move (replacement)));

    // The slot that is gone hands its block back; the one that stays starts over empty.
    EXPECT_EQ (releaseCount (0), 1);
    EXPECT_EQ (releaseCount (1), 1);
    ASSERT_EQ (engine->getExternalDataRefList().size(), 1u);
    EXPECT_EQ (engine->getExternalDataRefList()[0]->dataRef, second->refs[0].get());
    EXPECT_EQ (engine->findExternalDataRef (String ("TRIG_01L")), nullptr);

    // Takes a new serial, as block 1 was deleted when it was handed back.
    send (installEvent ("TRIG_02L", ledger, 2));
    runBlock();
    EXPECT_EQ (second->refs[0]->data, ledger->blocks[2]);
}

TEST (ExternalDataHandOver, AProducerThreadInstallsAndReleasesWhileBlocksRun)
{
    constexpr size_t numBlocks = 400;
    auto ledger = std::make_shared<BlockLedger> (numBlocks);

    auto engine = std::make_unique<Engine>();
    auto owned = std::make_unique<SamplePatcher>();
    auto* patcher = owned.get();
    engine->setPatcher (std::move (owned));
    engine->prepareToProcess (48000.0, 32, true);

    std::atomic<bool> producerDone { false };
    std::atomic<int> blocksRun { 0 };

    std::thread producer ([&]
    {
        static const char* const ids[] = { "TRIG_01L", "TRIG_02L" };

        for (size_t serial = 0; serial < numBlocks; ++serial)
        {
            const auto* id = ids[serial % 2];
            engine->getExternalDataEvents().enqueue (installEvent (id, ledger, serial));

            // Aimed at the id just installed, so the block may be installed and withdrawn within
            // one block or across two.
            if (serial % 7 == 0)
                engine->getExternalDataEvents().enqueue (releaseEvent (id));

            // Every few hand-overs, wait for the audio side to run a block, so that
            // installs land both between and during blocks.
            if (serial % 3 == 2)
            {
                // The wait ends because the main loop keeps running blocks until producerDone is
                // set, which happens after this loop.
                const auto seen = blocksRun.load();

                while (blocksRun.load() == seen)
                    std::this_thread::yield();
            }
        }

        producerDone = true;
    });

    double left[32] {};
    double right[32] {};
    SampleValue* outputs[] = { left, right };

    // Which block each record held while audio was computed, block by block.
    std::vector<std::vector<const char*>> heldDuringBlock;

    // Reads the records on the thread that ran the block, before the next one can change them. The
    // count rises last, so a waiting producer resumes after the entry is stored.
    auto runBlock = [&]
    {
        engine->processBlock (nullptr, 0, outputs, 2, 32, nullptr, nullptr);
        heldDuringBlock.push_back ({ patcher->refs[0]->data, patcher->refs[1]->data });
        ++blocksRun;
    };

    while (! producerDone)
        runBlock();

    producer.join();
    // Picks up events that were queued after the loop's last block.
    runBlock();
    // The producer waits at serials 2, 5 and so on up to 398, 133 times, and each wait needs
    // another block. With the final one that makes at least 134, against 400 / 3 = 133.
    EXPECT_GT (heldDuringBlock.size(), numBlocks / 3);

    // Whenever a record holds another block than in the block before, the patcher was told
    // in that same block, and saw the new block when it was told.
    std::vector<const char*> previous { nullptr, nullptr };
    size_t changes = 0;

    for (size_t block = 0; block < heldDuringBlock.size(); ++block)
    {
        for (size_t index = 0; index < 2; ++index)
        {
            // A later block can get the address of one already deleted and then looks unchanged,
            // so the number of changes is a lower bound.
            if (heldDuringBlock[block][index] == previous[index])
                continue;

            ++changes;

            // Several notices may fall into one block, as when an id is installed twice. One that
            // saw the pointer held at the end is enough. Block numbers match positions in the list
            // because both start at 0 and grow once per processBlock.
            const auto told = std::any_of (patcher->notices.begin(), patcher->notices.end(), [&] (const SamplePatcher::Notice& n)
            {
                return n.index == static_cast<DataRefIndex> (index)
                    && n.block == static_cast<int> (block)
                    && n.data == heldDuringBlock[block][index];
            });

            EXPECT_TRUE (told) << "block " << block << ", data reference " << index;
        }

        previous = heldDuringBlock[block];
    }

    // Guards against the loop above passing because hardly anything changed hands; at least 101
    // changes are needed.
    EXPECT_GT (changes, numBlocks / 4);

    engine.reset();

    // Replaced, released or still installed at the end, each serial must come back exactly once: 0
    // would be a leak and 2 a double return.
    for (size_t serial = 0; serial < numBlocks; ++serial)
        ASSERT_EQ (ledger->released[serial].load(), 1) << serial;

    EXPECT_EQ (ledger->wrongBlock.load(), 0);
}
