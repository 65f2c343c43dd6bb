#pragma once

#include "CapturingLogger.h"
#include "KitFixture.h"
#include "KitManager.h"

#include "KestrivelPatch.h"
#include "TesseraEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/**
    A real engine with the patch installed, whose blocks run on the test's own thread (which so
    plays the audio thread), and a kit manager over a fixture's "Kits" folder that records the
    lists it sends.
*/
class KitManagerTestBase
{
public:
    static constexpr size_t blockSize = 32;

    struct SentList
    {
        juce::String inport;
        std::vector<float> values;
    };

    KitManagerTestBase();
    virtual ~KitManagerTestBase();

    /** Builds the kit manager, which scans the "Kits" folder as it is now: the fixture's unless
        another is given. */
    void startManager (const juce::File& kitsFolder = {});

    void runBlock();

    /** Waits until done answers true, running engine blocks meanwhile when asked to; false after
        ten seconds.
    */
    bool waitUntil (const std::function<bool()>& done, bool runBlocks = true);

    /** Runs blocks until the kit is the loaded one and every block it sent is installed. */
    bool waitUntilInstalled (const KitManager::KitInfo& kit);

    /** Requests the kit, then waits until it is installed. */
    bool loadAndInstall (const KitManager::KitInfo& kit);

    const Tessera::DataRef& slotRecord (int slot) const;

    /** The first value of the block installed in a slot; NaN when the slot is empty. */
    float firstValueIn (int slot) const;

    std::vector<SentList> getSentLists() const;

    /** Expects exactly the four kit lists, in order, each with one value per slot from settings. */
    void expectSentListsHold (const std::array<KitFixture::SlotSettings, KitFixture::numSlots>& settings) const;

    /** Called on the worker thread before each list is recorded. */
    std::function<void (const juce::String& inport)> beforeListIsSent;

    CapturingLogger logger;
    KitFixture kits;
    std::unique_ptr<Tessera::Engine> engine = std::make_unique<Tessera::Engine>();
    std::unique_ptr<KitManager> manager;

private:
    mutable std::mutex sentLock;
    std::vector<SentList> sentLists;
    std::array<std::array<Tessera::SampleValue, blockSize>, 2> outputs {};
    std::array<Tessera::SampleValue*, 2> outputPointers { outputs[0].data(), outputs[1].data() };
};
