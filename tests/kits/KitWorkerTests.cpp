// The kit loading worker under strain: requests that need no load or stop one, exceptions in the
// middle of a kit, its names, and the audio thread giving blocks back without freeing them.

#include "HeapAllocationCounter.h"
#include "KitManagerTestBase.h"

#include "SampleBlockLedger.h"

#include <pthread.h>

#include <atomic>
#include <stdexcept>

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
TEST_F (KitWorkerTest, ARequestForTheLoadedKitWithNothingPendingChangesNothing)
{
    kits.writeKit ("Pellwick", "Kit01", "Pellwick", 1.0f);
    startManager();

    const auto kit = *manager->findKit ("Pellwick", "Kit01");
    ASSERT_TRUE (loadAndInstall (kit));
    const auto blocks = slotBlocks();
    const auto ledger = manager->getBlockLedger();

    manager->loadKit (kit);
    EXPECT_EQ (manager->getState(), State::loaded);

    Tessera::ExternalDataEvent event;
    EXPECT_FALSE (engine->getExternalDataEvents().tryDequeue (event)) << "nothing emptied, nothing handed over";

    runBlocksFor (100);

    EXPECT_EQ (slotBlocks(), blocks);
    EXPECT_EQ (ledger->getNumTakenBack(), 0);
    EXPECT_EQ (ledger->getNumOutstanding(), numSlots);
    EXPECT_EQ (getSentLists().size(), 4u) << "the lists of the first load alone";
    EXPECT_EQ (manager->getState(), State::loaded);
}

// Kit A is loaded and B is loading (held half-way, at its missing sample) when A is asked for
// again: B goes no further, and A is loaded back over what B had replaced.
TEST_F (KitWorkerTest, AskingAgainForTheLoadedKitStopsTheLoadOfAnother)
{
    const auto kitA = kits.writeKit ("Pellwick", "KitA", "Pellwick", 1.0f);
    const auto kitB = kits.writeKit ("Pellwick", "KitB", "Pellwick", 2.0f);
    constexpr int missingSlot = 14;
    kitB.getSampleFile (missingSlot).deleteFile();
    startManager();

    const auto a = *manager->findKit ("Pellwick", "KitA");
    const auto b = *manager->findKit ("Pellwick", "KitB");
    ASSERT_TRUE (loadAndInstall (a));
    const auto ledger = manager->getBlockLedger();

    logger.holdAt (kitB.getSampleFile (missingSlot).getFileName() + " is missing");
    manager->loadKit (b);
    ASSERT_TRUE (waitUntil ([this] { return logger.holding.wait (0); }));
    ASSERT_EQ (manager->getState(), State::loading);

    manager->loadKit (a);
    logger.letGo();
    ASSERT_TRUE (waitUntilInstalled (a));
    ASSERT_TRUE (waitUntil ([this, ledger] { return ledger->getNumOutstanding() == numSlots && manager->getState() == State::loaded; }));
    runBlock();

    expectSlotsHold (kitA);
    EXPECT_EQ (manager->getLoadedKit()->file, a.file);
    EXPECT_TRUE (logger.contains ("KitB.xml was stopped")) << logger.getLines().joinIntoString ("\n");

    // A's first 28 blocks went when B's load emptied the slots; B handed over only the 14 slots
    // before the missing one, and A's second load replaced them.
    EXPECT_EQ (ledger->getNumTakenBack(), numSlots + missingSlot);

    // B never sent its lists: A's four came twice, B's not at all.
    EXPECT_EQ (getSentLists().size(), 8u);
}

//==============================================================================
// The test's logger throws when the worker reports the missing sample of one slot: the slot is
// given up, every other slot loads, and the worker serves the next request.
TEST_F (KitWorkerTest, AnExceptionInOneSlotSkipsThatSlotAlone)
{
    const auto kitA = kits.writeKit ("Pellwick", "KitA", "Pellwick", 1.0f);
    const auto kitB = kits.writeKit ("Pellwick", "KitB", "Pellwick", 2.0f);
    constexpr int brokenSlot = 5;
    kitA.getSampleFile (brokenSlot).deleteFile();
    logger.throwAt (kitA.getSampleFile (brokenSlot).getFileName() + " is missing");
    startManager();

    ASSERT_TRUE (loadAndInstall (*manager->findKit ("Pellwick", "KitA")));

    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (slot == brokenSlot)
            EXPECT_TRUE (std::isnan (firstValueIn (slot)));
        else
            EXPECT_EQ (firstValueIn (slot), kitA.samples[static_cast<size_t> (slot)].value) << KitFixture::getSlotIds()[slot];
    }

    expectSentListsHold (kitA.settings);
    EXPECT_TRUE (logger.contains ("an unexpected error (" + juce::String (CapturingLogger::thrownText) + ") ended the slot TRIG_06L of "
                                  + kitA.description.getFullPathName()))
        << logger.getLines().joinIntoString ("\n");

    ASSERT_TRUE (loadAndInstall (*manager->findKit ("Pellwick", "KitB")));
    expectSlotsHold (kitB);
}

// The lists of kit A cannot be sent: the load ends there, and the worker goes back to serving
// requests rather than staying in "loading" for good.
TEST_F (KitWorkerTest, AnExceptionThatEndsAKitLoadLeavesTheWorkerServingTheNextRequest)
{
    kits.writeKit ("Pellwick", "KitA", "Pellwick", 1.0f);
    const auto kitB = kits.writeKit ("Pellwick", "KitB", "Pellwick", 2.0f);
    std::atomic<bool> thrown { false };

    beforeListIsSent = [&thrown] (const juce::String&)
    {
        if (! thrown.exchange (true))
            throw std::runtime_error ("the lists could not be sent");
    };

    startManager();
    const auto a = *manager->findKit ("Pellwick", "KitA");
    manager->loadKit (a);
    ASSERT_TRUE (waitUntil ([this, &thrown] { return thrown.load() && manager->getState() == State::loaded; }));

    EXPECT_TRUE (logger.contains ("an unexpected error (the lists could not be sent) ended the load of " + a.file.getFullPathName()))
        << logger.getLines().joinIntoString ("\n");
    EXPECT_FALSE (manager->getLoadedKit().has_value()) << "a load that failed names no kit";

    ASSERT_TRUE (loadAndInstall (*manager->findKit ("Pellwick", "KitB")));
    expectSlotsHold (kitB);
    expectSentListsHold (kitB.settings);
}

//==============================================================================
TEST_F (KitWorkerTest, TheWorkerKeepsItsNameAndGivesTheSystemOneItCanShow)
{
    kits.writeKit ("Pellwick", "Kit01", "Pellwick", 1.0f);
    juce::String threadName, systemName;

    beforeListIsSent = [&] (const juce::String&)
    {
        if (auto* thread = juce::Thread::getCurrentThread())
            threadName = thread->getThreadName();

        char name[64] {};
        pthread_getname_np (pthread_self(), name, sizeof (name));
        systemName = name;
    };

    startManager();
    ASSERT_TRUE (loadAndInstall (*manager->findKit ("Pellwick", "Kit01")));

    EXPECT_EQ (threadName, "Kit loading worker");
    EXPECT_EQ (systemName, "Kit loader");
    EXPECT_LE (systemName.length(), 15);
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
