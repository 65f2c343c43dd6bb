#pragma once

#include "KitSlotSettings.h"
#include "SampleBlockLedger.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Tessera
{
    class Engine;
}

/**
    The installed sample kits and the loading of one of them into the patch's 28 sample slots:
    the kit list is scanned once, at construction, and a worker thread loads the requested kit.

    What the engine is done with after a kit change (the blocks it gave back, the remains of the
    events it applied, the lists sent to the patch) is freed here, off the audio thread: by the
    worker between its passes and by a timer on the message thread.
*/
class KitManager  : private juce::Timer
{
public:
    /** One installed kit: its description file and the two names its root element gives. */
    struct KitInfo
    {
        juce::String provider;
        juce::String name;
        juce::File file;

        /** What a state stores beside the provider: the description's file name without extension. */
        juce::String getIdentifier() const  { return file.getFileNameWithoutExtension(); }
    };

    /** Where loading stands. The engine's data queue takes one producer at a time: the worker
        only while loading, loadKit only right after it has moved the state to unloading.
    */
    enum class State : int
    {
        idle = 0,
        loading = 1,
        loaded = 2,
        unloading = 3
    };

    /** Told of every kit request, on the thread that made it. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void kitChanged (const KitInfo& kit) = 0;
    };

    using InportListSender = KitSlotSettings::ListSender;

    /** How long destruction waits for the worker; it notices the request far sooner. */
    static constexpr int stopTimeoutMs = 1000;

    /** How often the message thread frees what the engine has given back. */
    static constexpr int collectIntervalMs = 100;

    /** Scans kitsFolder (the "Kits" folder of the common data folder) and starts the worker. The
        engine's patcher must already be installed; the engine must outlive this object. The
        sender is called on the worker thread with the kit's four per-slot lists; what it answers
        is held until nothing else holds it, so that the audio thread never frees a list. The
        collecting timer runs where there is a message thread.
    */
    KitManager (Tessera::Engine& engineToUse, InportListSender sendInportList, const juce::File& kitsFolder);

    /** Stops the worker, waiting at most stopTimeoutMs. Blocks already handed to the engine come
        back to their ledger whenever the engine lets go of them.
    */
    ~KitManager();

    /** The first kit with exactly this provider and identifier. Any thread. */
    std::optional<KitInfo> findKit (const juce::String& provider, const juce::String& kitIdentifier) const;

    /** Asks the worker to load this kit (one of getKits()); the kit that is loaded is emptied out
        of the patch first. Asking for the kit that is loaded changes nothing when nothing else
        is pending, and stops a load of another kit that is under way (the loaded kit is then
        loaded again where that load had begun to replace it). Message thread.
    */
    void loadKit (const KitInfo& kit);

    /** The kits found at construction; never changes afterwards. */
    const juce::Array<KitInfo>& getKits() const noexcept  { return kits; }

    /** Index in getKits() of the last kit whose description was read; -1 before any. */
    int getLoadedIndex() const noexcept  { return loadedIndex.load(); }

    /** The last kit whose description was read, if any. */
    std::optional<KitInfo> getLoadedKit() const;

    State getState() const noexcept  { return state.load(); }

    /** The count of blocks handed to the engine. It lives as long as any block is out. */
    std::shared_ptr<const SampleBlockLedger> getBlockLedger() const noexcept  { return ledger; }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

private:
    class Worker;

    void timerCallback() override;

    /** Frees the blocks the engine gave back and the remains of the events it applied, and lets
        go of the sent lists that nothing else holds. Any thread but the audio thread.
    */
    void collectReturns();

    /** One of the engine's external data slots, as the patch described it when it was installed.
        The worker reads these rather than the engine's records, which the audio thread rewrites
        whenever it installs a block.
    */
    struct Slot
    {
        juce::String id;
        int settingsIndex = -1;     // position among sampleBufferIds, -1 for any other id
        bool holdsAudio = false;    // declared as 32-bit float audio
    };

    static std::vector<Slot> takeSlots (const Tessera::Engine& engine);
    static juce::Array<KitInfo> scanKits (const juce::File& kitsFolder);

    /** The description as a tree of what a kit description may hold; an invalid tree, with a
        log line, when the file is no kit description (not a regular file, larger than a
        description ever is, no XML, or a root other than "KIT").
    */
    static juce::ValueTree readDescription (const juce::File& file);

    static void log (const juce::String& message);

    int indexOf (const KitInfo& kit) const;
    bool hasSlot (const juce::String& id) const;

    Tessera::Engine& engine;
    const InportListSender sendInportList;
    const std::vector<Slot> slots;
    const juce::Array<KitInfo> kits;

    std::atomic<int> loadedIndex { -1 };
    std::atomic<State> state { State::idle };

    // Raised by loadKit once its release events are all queued; the worker leaves unloading only
    // after seeing it, so the two never produce on the engine's queue at the same time.
    std::atomic<bool> releasesQueued { false };

    // Whether the slots hold exactly what the last complete load of the loaded kit put there;
    // not after an emptying, or after a load that stopped half-way.
    std::atomic<bool> slotsHoldLoadedKit { false };

    // The lists sent to the patch, until the engine has let go of them; worker and message thread.
    std::mutex sentListsLock;
    std::vector<KitSlotSettings::SentList> sentLists;

    // Touched only on the message thread.
    juce::Array<Listener*> listeners;

    const std::shared_ptr<SampleBlockLedger> ledger;
    std::unique_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitManager)
};
