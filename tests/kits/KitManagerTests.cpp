/*
 * Runs a kit manager against a real engine and checks what reaches the slots, the sent lists, the
 * log and the block ledger. The usual path is to write kits with the fixture, start the manager,
 * which scans the folder once, request a kit, and run engine blocks on the test's thread until the
 * worker's queued samples are installed. The order matters: a kit has to be on disk before the
 * manager starts, and a block of samples moves into or out of a slot only while the test runs
 * engine blocks. The ledger ties the tests together, as its counts show whether each block handed
 * over has come back. Several tests hold the worker at a known point, so that what they see does
 * not hang on timing.
 */
#include "KitManagerTestBase.h"

#include "SampleBlockLedger.h"

#include <atomic>
#include <chrono>

namespace
{
    using State = KitManager::State;

    constexpr int numSlots = KitFixture::numSlots;

    // Adds nothing to the base. gtest builds a new object for each test, so no test sees another's
    // kits, engine or ledger counts.
    class KitManagerTest  : public KitManagerTestBase,
                            public ::testing::Test
    {
    };
}

//==============================================================================
TEST_F (KitManagerTest, HandsEverySampleOverInSlotOrderAsOneInterleavedFloatBlock)
{
    const auto kit = kits.writeKit ("Pellwick", "Kit01", "Pellwick", 1.0f);
    // The kit has to be written first, because the folder is scanned here.
    startManager();

    // No block runs, so every event the worker queued is still waiting, in order.
    manager->loadKit (*manager->findKit ("Pellwick", "Kit01"));
    // Passing false keeps waitUntil from running blocks, which would drain the queue. The state
    // still reaches loaded: it tells that the worker is done, not that the engine has installed
    // anything.
    ASSERT_TRUE (waitUntil ([this] { return manager->getState() == State::loaded; }, false));

    std::vector<Tessera::ExternalDataEvent> events;
    Tessera::ExternalDataEvent event;

    // The test takes the engine's place as the reader of the queue, so these blocks never reach a
    // slot and it falls to the test to release them below.
    while (engine->getExternalDataEvents().tryDequeue (event))
        events.push_back (std::move (event));

    // Fatal, since the loop below indexes events by slot.
    ASSERT_EQ (events.size(), static_cast<size_t> (numSlots));

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto& handed = events[static_cast<size_t> (slot)];
        const auto& sample = kit.samples[static_cast<size_t> (slot)];
        // Values are counted over all channels: 1000 stereo frames make 2000 values, or 8000
        // bytes.
        const auto numValues = static_cast<size_t> (sample.numFrames * sample.numChannels);
        SCOPED_TRACE (KitFixture::getSlotIds()[slot]);

        // Fatal, because the next line reads through the pointer.
        ASSERT_NE (handed.id, nullptr);
        EXPECT_STREQ (handed.id->c_str(), KitFixture::getSlotIds()[slot].toRawUTF8());
        EXPECT_EQ (handed.kind, Tessera::ExternalDataEvent::Install);
        EXPECT_EQ (handed.type.kind, Tessera::DataType::Float32Audio);
        EXPECT_EQ (handed.type.channels, static_cast<uint64_t> (sample.numChannels));
        EXPECT_EQ (handed.type.samplerate, sample.sampleRate);
        EXPECT_EQ (handed.sizeInBytes, numValues * sizeof (float));
        ASSERT_NE (handed.data, nullptr);

        // Frame after frame, channel within frame: channel c of every frame holds value + c / 1000.
        const auto* values = reinterpret_cast<const float*> (handed.data);

        // The remainder gives the channel: in a stereo sample i = 3 is channel 1 of frame 1, so
        // value + 0.001 is expected there.
        for (size_t i = 0; i < numValues; ++i)
            ASSERT_EQ (values[i], sample.value + static_cast<float> (static_cast<int> (i) % sample.numChannels) / 1000.0f) << i;
    }

    // A fixed number, 1000 * 2 * 4, checked beside the sizes worked out from the fixture's own
    // fields, which would follow a change in the fixture unnoticed.
    EXPECT_EQ (events[0].sizeInBytes, 8000u) << "1000 stereo frames";

    // Release is called just once for each event, with the id and data it came with. Without it
    // the ledger would still count every slot's block as outstanding.
    for (auto& handed : events)
        handed.release (handed.id->c_str(), handed.data);

    EXPECT_EQ (manager->getBlockLedger()->getNumOutstanding(), 0);
}

TEST_F (KitManagerTest, CompleteKitFillsEverySlotAndSendsFourFullListsInSlotOrder)
{
    const auto kit = kits.writeKit ("Pellwick", "Kit01", "Pellwick", 1.0f);
    startManager();

    ASSERT_TRUE (loadAndInstall (*manager->findKit ("Pellwick", "Kit01")));

    for (int slot = 0; slot < numSlots; ++slot)
    {
        // The record is read on the thread that runs the blocks, so no install can happen during
        // these checks.
        const auto& record = slotRecord (slot);
        const auto& sample = kit.samples[static_cast<size_t> (slot)];
        SCOPED_TRACE (KitFixture::getSlotIds()[slot]);

        EXPECT_EQ (firstValueIn (slot), sample.value);
        EXPECT_EQ (record.sizeInBytes, static_cast<uint64_t> (sample.numFrames * sample.numChannels) * sizeof (float));
        EXPECT_EQ (record.dataType.channels, static_cast<uint64_t> (sample.numChannels));
        EXPECT_EQ (record.dataType.samplerate, sample.sampleRate);
    }

    expectSentListsHold (kit.settings);
    // The index is a position in the scanned list, which holds this kit alone.
    EXPECT_EQ (manager->getLoadedIndex(), 0);
    // Installed blocks still count as outstanding, one per slot, because the engine keeps them for
    // as long as they are in use.
    EXPECT_EQ (manager->getBlockLedger()->getNumOutstanding(), numSlots);
}

TEST_F (KitManagerTest, NamesNoKitBeforeAnyHasLoaded)
{
    kits.writeKit ("Pellwick", "Kit01", "Pellwick", 1.0f);
    startManager();

    EXPECT_EQ (manager->getLoadedIndex(), -1);
    EXPECT_FALSE (manager->getLoadedKit().has_value());
    EXPECT_EQ (manager->getState(), State::idle);
}

TEST_F (KitManagerTest, KitDescriptionGoneSinceTheScanLoadsNothingAndNamesNoKit)
{
    const auto kit = kits.writeKit ("Pellwick", "Kit01", "Pellwick", 1.0f);
    startManager();
    // Deleted after the scan, so the list still names the kit and the request gets as far as the
    // worker, which then finds no file.
    kit.description.deleteFile();

    manager->loadKit (manager->getKits().getFirst());
    // Loaded is also the state in which a failed load ends; only the index, still -1, tells that
    // no kit is in place.
    ASSERT_TRUE (waitUntil ([this] { return manager->getState() == State::loaded; }));

    EXPECT_EQ (manager->getLoadedIndex(), -1);
    EXPECT_TRUE (getSentLists().empty());
    EXPECT_EQ (manager->getBlockLedger()->getNumOutstanding(), 0);
    EXPECT_TRUE (logger.contains ("Kit01.xml has gone"));
}

TEST_F (KitManagerTest, LoadingKitBOverKitAEmptiesEverySlotFirstAndHandsEachBlockOfABackOnce)
{
    kits.writeKit ("Pellwick", "KitA", "Pellwick", 1.0f);
    const auto kitB = kits.writeKit ("Pellwick", "KitB", "Pellwick", 2.0f);
    startManager();

    ASSERT_TRUE (loadAndInstall (*manager->findKit ("Pellwick", "KitA")));
    // Kept in a variable because the last counts are read after the manager has been destroyed.
    const auto ledger = manager->getBlockLedger();
    ASSERT_EQ (ledger->getNumTakenBack(), 0);

    // Nothing of B can be loaded until the engine has given every block of A back.
    const auto b = *manager->findKit ("Pellwick", "KitB");
    manager->loadKit (b);
    // Only this thread runs blocks and none has run since the request, so the state cannot have
    // moved on from unloading yet.
    EXPECT_EQ (manager->getState(), State::unloading);

    ASSERT_TRUE (waitUntilInstalled (b));

    for (int slot = 0; slot < numSlots; ++slot)
        EXPECT_EQ (firstValueIn (slot), kitB.samples[static_cast<size_t> (slot)].value) << KitFixture::getSlotIds()[slot];

    EXPECT_EQ (ledger->getNumTakenBack(), numSlots);
    EXPECT_EQ (ledger->getNumOutstanding(), numSlots);

    // The engine still holds B's blocks after the kit manager has gone, and gives them back then.
    manager.reset();
    engine.reset();
    EXPECT_EQ (ledger->getNumOutstanding(), 0);
    // One round of blocks came back when B replaced A, the other when the engine went.
    EXPECT_EQ (ledger->getNumTakenBack(), 2 * numSlots);
}

TEST_F (KitManagerTest, KitRequestedWhileAnotherLoadsIsLoadedOverItWithoutEmptyingIt)
{
    const auto kitA = kits.writeKit ("Pellwick", "KitA", "Pellwick", 1.0f);
    // The last argument limits B to the first half of the slots.
    const auto kitB = kits.writeKit ("Pellwick", "KitB", "Pellwick", 2.0f, numSlots / 2);

    // Kit A's lists are sent while it still counts as loading; hold the worker there.
    juce::WaitableEvent reachedLists, mayGoOn;
    std::atomic<bool> held { false };

    // Set before the manager exists, since the worker calls it from its own thread.
    beforeListIsSent = [&] (const juce::String&)
    {
        // The exchange lets only the first list stop here; A's other three and all of B's pass
        // straight through.
        if (! held.exchange (true))
        {
            reachedLists.signal();
            mayGoOn.wait (10000);
        }
    };

    startManager();
    manager->loadKit (*manager->findKit ("Pellwick", "KitA"));
    ASSERT_TRUE (reachedLists.wait (10000));
    ASSERT_EQ (manager->getState(), State::loading);

    const auto b = *manager->findKit ("Pellwick", "KitB");
    manager->loadKit (b);
    // The state stays at loading instead of turning to unloading as it does when a loaded kit is
    // replaced, so A's slots are not emptied.
    EXPECT_EQ (manager->getState(), State::loading);
    mayGoOn.signal();

    ASSERT_TRUE (waitUntilInstalled (b));

    // B names only the first half of the slots; the others keep A's samples.
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto& expected = slot < numSlots / 2 ? kitB : kitA;
        EXPECT_EQ (firstValueIn (slot), expected.samples[static_cast<size_t> (slot)].value) << KitFixture::getSlotIds()[slot];
    }

    const auto ledger = manager->getBlockLedger();
    // Only the A blocks that B's samples replaced have come back; the other half of A and all of
    // B's make up the outstanding ones.
    EXPECT_EQ (ledger->getNumTakenBack(), numSlots / 2);
    EXPECT_EQ (ledger->getNumOutstanding(), numSlots);
}

TEST_F (KitManagerTest, DestroyedMidLoadReturnsWithinTheTearDownTimeoutAndLeaksNoBlock)
{
    const auto kit = kits.writeKit ("Pellwick", "Kit01", "Pellwick", 1.0f);
    // Slots count from 0, so slots 0 to 13 are queued before the worker meets the gap: 14 blocks,
    // the number the ledger checks below expect.
    constexpr int missingSlot = 14;
    kit.getSampleFile (missingSlot).deleteFile();

    // The worker reports the missing sample half-way through the kit and is held there.
    logger.holdAt (kit.getSampleFile (missingSlot).getFileName() + " is missing");
    startManager();
    manager->loadKit (*manager->findKit ("Pellwick", "Kit01"));
    ASSERT_TRUE (logger.holding.wait (10000));
    ASSERT_EQ (manager->getState(), State::loading);

    const auto ledger = manager->getBlockLedger();
    // A steady clock, so that a change of the system time cannot distort the measured time.
    const auto started = std::chrono::steady_clock::now();
    manager.reset();
    const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - started).count();

    EXPECT_LT (tookMs, KitManager::stopTimeoutMs);
    EXPECT_TRUE (getSentLists().empty()) << "an interrupted kit sends no lists";
    // No block has run, so nothing was installed and these blocks are all still in the engine's
    // queue.
    EXPECT_EQ (ledger->getNumOutstanding(), missingSlot) << "the blocks queued before the stop";

    // Blocks still waiting in the engine's queue come back when the engine goes.
    engine.reset();
    EXPECT_EQ (ledger->getNumOutstanding(), 0);
    EXPECT_EQ (ledger->getNumTakenBack(), missingSlot);
}

//==============================================================================
TEST_F (KitManagerTest, WithoutAKitsFolderListsAndFindsNothing)
{
    // No kit has been written here, so the manager starts with no folder to scan.
    startManager();

    EXPECT_TRUE (manager->getKits().isEmpty());
    EXPECT_FALSE (manager->findKit ("Pellwick", "Kit01").has_value());
    EXPECT_TRUE (logger.contains ("no kits folder"));
}

TEST_F (KitManagerTest, ListsEveryXmlFileDirectlyInASubFolderOfTheKitsFolder)
{
    kits.writeKit ("Pellwick", "Kit01", "Pellwick", 1.0f);
    // Each of these four files misses the list for one reason: Loose.xml lies in the kits folder
    // itself, Deep.xml two folders down, Broken.xml is in the right place but holds no kit, and
    // Notes.txt has the wrong extension.
    KitFixture::writeText (kits.getKitsFolder().getChildFile ("Loose.xml"), "<KIT name=\"Loose\" provider=\"P\"/>");
    KitFixture::writeText (kits.getKitsFolder().getChildFile ("Deep/Deeper/Deep.xml"), "<KIT name=\"Deep\" provider=\"P\"/>");
    KitFixture::writeText (kits.getKitsFolder().getChildFile ("Other/Broken.xml"), "not a kit at all");
    KitFixture::writeText (kits.getKitsFolder().getChildFile ("Other/Notes.txt"), "<KIT name=\"Notes\" provider=\"P\"/>");
    startManager();

    juce::StringArray listed;

    // The identifier comes from the file's name and the name from its description, so joining all
    // three shows if they are mixed up.
    for (const auto& kit : manager->getKits())
        listed.add (kit.getIdentifier() + "|" + kit.provider + "|" + kit.name);

    // Sorted so that the order in which the scan meets the files does not matter.
    listed.sort (false);
    EXPECT_EQ (listed, juce::StringArray ({ "Kit01|Pellwick|Kit01 by Pellwick" }));
    EXPECT_TRUE (logger.contains ("Broken.xml is not a kit description"));
}

TEST_F (KitManagerTest, FindsTheFirstListedKitWithExactlyThatProviderAndIdentifier)
{
    kits.writeKit ("First", "Kit01", "Pellwick", 1.0f);
    kits.writeKit ("Second", "Kit01", "Pellwick", 2.0f);
    startManager();

    const auto found = manager->findKit ("Pellwick", "Kit01");
    ASSERT_TRUE (found.has_value());
    // Compared with the first kit listed and not with the folder called First, so the test holds
    // whichever of the two the scan puts first.
    EXPECT_EQ (found->file, manager->getKits().getFirst().file);

    // Both parts are matched with case: a small k in the identifier or a small p in the provider
    // finds nothing.
    EXPECT_FALSE (manager->findKit ("Pellwick", "kit01").has_value());
    EXPECT_FALSE (manager->findKit ("pellwick", "Kit01").has_value());
    EXPECT_FALSE (manager->findKit ("Pellwick", "Kit01 by Pellwick").has_value()) << "the name is not the identifier";
}
