#pragma once

#include "KitManager.h"
#include "KitSampleReader.h"

/**
    The "Kit loading worker" thread: every 10 ms it looks at the kit manager's state, loads a
    requested kit into the engine's sample slots, or waits for the engine to give back the
    blocks of a kit being emptied. It never needs killing: each piece of work is short and
    followed by a look at whether to stop, and an exception ends only the slot or the kit it
    arose in, never the thread.
*/
class KitManager::Worker  : public juce::Thread
{
public:
    static constexpr int pollIntervalMs = 10;

    /** The name the operating system shows for the thread, which may have at most 15 characters;
        the thread's own name is longer.
    */
    static constexpr const char* systemThreadName = "Kit loader";

    /** Does not start the thread. */
    explicit Worker (KitManager& ownerToUse);

    /** Stops the thread, waiting at most KitManager::stopTimeoutMs. */
    ~Worker() override;

    void run() override;

    /** Makes this index of the kit list the one to load next; -1 for none. */
    void requestKit (int index) noexcept  { requestedIndex.store (index); }

    int getRequestedIndex() const noexcept  { return requestedIndex.load(); }

private:
    enum class Outcome
    {
        notRead,    // the description had gone: nothing was handed over
        read,
        stopped,    // asked to exit, or the kit that was loaded was asked for again
        failed      // an exception ended the load
    };

    void runPass();
    Outcome loadKit (const KitInfo& kit);
    void loadSlot (const Slot& slot, const juce::ValueTree& samples, const juce::File& sampleFolder, KitSlotSettings& settings);
    void loadDataRef (const Slot& slot, const juce::File& sampleFile);

    /** Whether the load under way should end: the thread is to exit, or the kit that was loaded
        when it began is asked for again.
    */
    bool shouldStopLoading() const;

    /** Logs the exception being handled and what it ended: a pass of the worker, the load of a
        kit, or one slot of it. Never throws.
    */
    static void logCurrentException (const KitInfo* kit, const Slot* slot) noexcept;

    KitManager& owner;
    std::atomic<int> requestedIndex { -1 };

    // Set by the worker alone, for the load under way.
    int loadingIndex = -1;
    int indexBeforeLoad = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Worker)
};
