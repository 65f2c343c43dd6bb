/*
 * Runs a KitManager against an engine whose audio blocks the test processes by hand, so that
 * loading needs no audio device. A test calls startManager, then loadAndInstall, which keeps
 * processing blocks while it waits and so lets queued data reach the engine. The lists the manager
 * sends are recorded under a lock, and the slots are read from the engine's own data records.
 */
#include "KitManagerTestBase.h"

#include <chrono>
#include <limits>

KitManagerTestBase::KitManagerTestBase()
{
    engine->setPatcher (std::make_unique<Tessera::KestrivelPatch>());
    engine->prepareToProcess (44100.0, blockSize, false);
}

KitManagerTestBase::~KitManagerTestBase()
{
    // The manager holds a reference to the engine, so it has to go first.
    manager.reset();
    engine.reset();
}

void KitManagerTestBase::startManager (const juce::File& kitsFolder)
{
    manager = std::make_unique<KitManager> (*engine,
                                            [this] (const juce::String& inport, const std::vector<float>& values)
                                            {
                                                // Called before the lock is taken, so a hook may
                                                // wait or call getSentLists without deadlocking on
                                                // sentLock.
                                                if (beforeListIsSent != nullptr)
                                                    beforeListIsSent (inport);

                                                const std::lock_guard<std::mutex> guard (sentLock);
                                                sentLists.push_back ({ inport, values });
                                                return KitSlotSettings::SentList();
                                            },
                                            kitsFolder == juce::File() ? kits.getKitsFolder() : kitsFolder);
}

void KitManagerTestBase::runBlock()
{
    engine->processBlock (nullptr, 0, outputPointers.data(), outputPointers.size(), blockSize, nullptr, nullptr);
}

// Gives up after ten seconds and returns false. With runBlocks set, a block is processed ahead of
// each check, so done sees what that block has taken in.
bool KitManagerTestBase::waitUntil (const std::function<bool()>& done, bool runBlocks)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (std::chrono::steady_clock::now() < deadline)
    {
        if (runBlocks)
            runBlock();

        if (done())
            return true;

        juce::Thread::sleep (1);
    }

    return false;
}

bool KitManagerTestBase::loadAndInstall (const KitManager::KitInfo& kit)
{
    manager->loadKit (kit);
    return waitUntilInstalled (kit);
}

bool KitManagerTestBase::waitUntilInstalled (const KitManager::KitInfo& kit)
{
    const auto loaded = waitUntil ([this, &kit]
    {
        const auto current = manager->getLoadedKit();
        // The state alone could still describe a kit loaded earlier, so the file has to match as
        // well.
        return manager->getState() == KitManager::State::loaded && current.has_value() && current->file == kit.file;
    });

    // Everything the worker queued before it said loaded is taken by the next block.
    runBlock();
    return loaded;
}

// Relies on the engine listing its external data in slot order. The reference is into the engine
// and must not outlive it.
const Tessera::DataRef& KitManagerTestBase::slotRecord (int slot) const
{
    return *engine->getExternalDataRefList()[static_cast<size_t> (slot)]->dataRef;
}

// NaN stands for an empty slot. It equals no number, so comparing an empty slot with an expected
// value fails.
float KitManagerTestBase::firstValueIn (int slot) const
{
    const auto& record = slotRecord (slot);

    if (record.data == nullptr)
        return std::numeric_limits<float>::quiet_NaN();

    return reinterpret_cast<const float*> (record.data)[0];
}

std::vector<KitManagerTestBase::SentList> KitManagerTestBase::getSentLists() const
{
    // Copies under the lock, so the caller can go through the result while further lists arrive.
    const std::lock_guard<std::mutex> guard (sentLock);
    return sentLists;
}

void KitManagerTestBase::expectSentListsHold (const std::array<KitFixture::SlotSettings, KitFixture::numSlots>& settings) const
{
    using Settings = KitFixture::SlotSettings;

    const juce::StringArray inports { "Kit Groups", "Kit Gains", "Kit Pans", "Kit Pitches" };
    // Runs parallel to inports: entry i of both belongs to the i-th list sent, so the two must be
    // reordered together.
    const std::array<float Settings::*, 4> members { &Settings::group, &Settings::gain, &Settings::pan, &Settings::pitch };
    const auto sent = getSentLists();

    // Counts everything sent since the fixture was made, so this fits a test with a single load; a
    // second one would add to the count.
    ASSERT_EQ (sent.size(), members.size());

    for (size_t list = 0; list < members.size(); ++list)
    {
        SCOPED_TRACE (inports[static_cast<int> (list)]);
        EXPECT_EQ (sent[list].inport, inports[static_cast<int> (list)]);
        ASSERT_EQ (sent[list].values.size(), settings.size());

        for (size_t slot = 0; slot < settings.size(); ++slot)
            EXPECT_EQ (sent[list].values[slot], settings[slot].*members[list]) << KitFixture::getSlotIds()[static_cast<int> (slot)];
    }
}
