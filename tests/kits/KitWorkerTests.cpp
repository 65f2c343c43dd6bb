// The kit loading worker and the audio thread: blocks given back without freeing them.

#include "HeapAllocationCounter.h"
#include "KitManagerTestBase.h"

#include "SampleBlockLedger.h"


namespace
{
    using State = KitManager::State;

    constexpr int numSlots = KitFixture::numSlots;

    class KitWorkerTest  : public KitManagerTestBase,
                           public ::testing::Test
    {
    protected:
        std::vector<const char*> slotBlocks() const
        {
            std::vector<const char*> blocks;

            for (int slot = 0; slot < numSlots; ++slot)
                blocks.push_back (slotRecord (slot).data);

            return blocks;
        }

        void expectSlotsHold (const KitFixture::WrittenKit& kit) const
        {
            for (int slot = 0; slot < numSlots; ++slot)
                EXPECT_EQ (firstValueIn (slot), kit.samples[static_cast<size_t> (slot)].value) << KitFixture::getSlotIds()[slot];
        }

        /** Runs blocks for a while, for the worker to make as many passes as it likes. */
        void runBlocksFor (int milliseconds)
        {
            const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

            while (juce::Time::getMillisecondCounter() < until)
            {
                runBlock();
                juce::Thread::sleep (1);
            }
        }
    };
}

//==============================================================================
// The blocks run on this thread, which so plays the audio thread: giving A's blocks back and
// installing B's frees nothing there, and the worker frees A's blocks soon after.
TEST_F (KitWorkerTest, TheAudioThreadGivesBlocksBackWithoutFreeingThem)
{
    if (! ScopedHeapAllocationCounter::isAvailable())
        GTEST_SKIP() << "frees cannot be counted with this C library";

    kits.writeKit ("Pellwick", "KitA", "Pellwick", 1.0f);
    const auto kitB = kits.writeKit ("Pellwick", "KitB", "Pellwick", 2.0f);
    startManager();
    ASSERT_TRUE (loadAndInstall (*manager->findKit ("Pellwick", "KitA")));
    const auto ledger = manager->getBlockLedger();

    manager->loadKit (*manager->findKit ("Pellwick", "KitB"));
    int frees = 0, allocations = 0;

    const auto installed = waitUntil ([&]
    {
        {
            const ScopedHeapAllocationCounter counter;
            runBlock();
            frees += counter.getNumFrees();
            allocations += counter.getNumAllocations();
        }

        const auto current = manager->getLoadedKit();
        return manager->getState() == State::loaded && current.has_value() && current->file == kitB.description
            && ledger->getNumOutstanding() == numSlots && firstValueIn (numSlots - 1) == kitB.samples.back().value;
    }, false);

    ASSERT_TRUE (installed);
    EXPECT_EQ (frees, 0);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (ledger->getNumTakenBack(), numSlots);
    EXPECT_TRUE (waitUntil ([ledger] { return ledger->getNumAwaitingFree() == 0; }, false)) << "the worker frees them";
    expectSlotsHold (kitB);
}
