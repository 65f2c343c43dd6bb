#pragma once

#include "KitManager.h"
#include "KitSampleReader.h"

/**
    The "Kit loading worker" thread: every 10 ms it frees what the engine has given back, and
    looks at the kit manager's state to load a requested kit into the engine's sample slots, or
    to wait for the engine to give back the blocks of a kit being emptied.
*/
class KitManager::Worker  : public juce::Thread
{
public:
    static constexpr int pollIntervalMs = 10;

    /** Does not start the thread. */
    explicit Worker (KitManager& ownerToUse);

    /** Stops the thread, waiting at most KitManager::stopTimeoutMs. */
    ~Worker() override;

    void run() override;

    /** Makes this index of the kit list the one to load next; -1 for none. */
    void requestKit (int index) noexcept  { requestedIndex.store (index); }

private:
    enum class Outcome
    {
        notRead,
        read,
        interrupted
    };

    void runPass();
    Outcome loadKit (const KitInfo& kit);
    void loadDataRef (const Slot& slot, const juce::File& sampleFile);

    KitManager& owner;
    std::atomic<int> requestedIndex { -1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Worker)
};
