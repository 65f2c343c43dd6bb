/*
 * Lets one thread swap the patcher while another runs blocks, by means of two atomic flags. A
 * block or preset access raises busy and then reads inactive; setPatcher raises inactive and then
 * waits for busy to fall, so whichever comes second sees the other and holds back. Inside the
 * handshake the work goes to EngineCore. Parameter interfaces join and leave through a queue that
 * is emptied at the start of a block or during a swap, so registeredInterfaces changes only at
 * those points.
 */
#include "TesseraEngine.h"

#include "TesseraNullPatcher.h"
#include "TesseraPatcherState.h"
#include "TesseraPlatform.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace Tessera
{

namespace
{
    /** Raises the busy flag for one block or preset access; answers whether the engine may go on. */
    class BusyScope
    {
    public:
        BusyScope (std::atomic<bool>& busyFlag, const std::atomic<bool>& inactiveFlag) noexcept
            : busy (busyFlag)
        {
            // The flag must go up before inactive is read. With the two steps reversed, setPatcher
            // could raise inactive and find busy still down in between, and both threads would go
            // on to use the patcher.
            busy.exchange (true);
            entered = ! inactiveFlag.load();

            if (! entered)
                busy.store (false);
        }

        ~BusyScope()
        {
            // A scope that was refused has already lowered the flag in the constructor, so only an
            // entered one lowers it here.
            if (entered)
                busy.store (false);
        }

        bool isEntered() const noexcept  { return entered; }

    private:
        std::atomic<bool>& busy;
        bool entered = false;
    };

    // Each thread has its own pointer. A scope saves the previous value and puts it back, so
    // scopes of two engines can be nested on one thread; only the innermost engine then counts as
    // current.
    thread_local const Engine* blockThreadEngine = nullptr;
}

Engine::BlockThreadScope::BlockThreadScope (const Engine& engine) noexcept
    : previous (std::exchange (blockThreadEngine, &engine))
{
}

Engine::BlockThreadScope::~BlockThreadScope()
{
    blockThreadEngine = previous;
}

bool Engine::isBlockThread() const noexcept
{
    return blockThreadEngine == this;
}

Engine::Engine()
{
    // Makes room for 32 interfaces, so that the push_back in drainServiceNotifications does not
    // allocate within a block up to that number.
    registeredInterfaces.reserve (getParameterInterfaceCapacity());
}

Engine::~Engine()
{
    {
        // Interfaces are held by shared pointers and may outlive the engine, so each one is told
        // before the engine's members go.
        const std::lock_guard<std::mutex> lock (asyncInterfacesMutex);

        for (auto& implementation : asyncInterfaces)
            implementation->clearRegistered();
    }

    releaseExternalDataRefs();
}

bool Engine::prepareToProcess (double sampleRate, size_t maxBlockSize, bool force)
{
    if (inactive.load())
        return false;

    return EngineCore::prepareToProcess (sampleRate, maxBlockSize, force);
}

void Engine::process (const SampleValue* const* inputs, size_t numInputs,
                      SampleValue* const* outputs, size_t numOutputs,
                      size_t frames,
                      const MidiEventList* midiInput, MidiEventList* midiOutputList)
{
    processBlock (inputs, numInputs, outputs, numOutputs, frames, midiInput, midiOutputList);
}

// A refused block returns before anything is touched: the outputs keep their contents, pending
// events stay queued and currentTime does not advance.
bool Engine::processBlock (const SampleValue* const* inputs, size_t numInputs,
                           SampleValue* const* outputs, size_t numOutputs,
                           size_t frames,
                           const MidiEventList* midiInput, MidiEventList* midiOutputList)
{
    if (inactive.load())
        return false;

    BusyScope scope (busy, inactive);

    if (! scope.isEntered())
        return false;

    // Done before the core runs, so an interface announced since the last block already has its
    // events pulled in this one.
    drainServiceNotifications();
    EngineCore::process (inputs, numInputs, outputs, numOutputs, frames, midiInput, midiOutputList);
    return true;
}

void Engine::drainServiceNotifications()
{
    ServiceNotification notification;

    while (serviceNotifications.tryDequeue (notification))
    {
        if (notification.interface == nullptr)
            continue;

        if (notification.type == ServiceNotification::Add)
        {
            registeredInterfaces.push_back (notification.interface);
        }
        else if (notification.type == ServiceNotification::Remove)
        {
            registeredInterfaces.erase (std::remove (registeredInterfaces.begin(), registeredInterfaces.end(), notification.interface),
                                        registeredInterfaces.end());
            // Called only after the interface has left the list, so from here on no loop over
            // registeredInterfaces can reach it.
            notification.interface->clearRegistered();
        }
    }
}

bool Engine::setPatcher (std::unique_ptr<PatcherInterface>&& newPatcher)
{
    // Noted before the move below empties newPatcher. Passing null installs a NullPatcher and
    // answers false, the same answer as a timeout.
    const auto wasGiven = newPatcher != nullptr;
    const auto start = std::chrono::steady_clock::now();

    inactive.exchange (true);

    while (busy.load())
    {
        if (std::chrono::steady_clock::now() - start > patcherTimeout)
        {
            // Giving up lowers inactive so that blocks resume with the old patcher. newPatcher has
            // not been moved from yet and stays with the caller.
            inactive.store (false);
            return false;
        }

        std::this_thread::yield();
    }

    // Blocks are shut out by now, so this thread can take over as the queue's consumer. It also
    // brings the interface list up to date for the refresh further down.
    drainServiceNotifications();

    // State, sample rate and block size have to be read while the old patcher still exists; it is
    // destroyed a few lines below.
    PatcherState handOver;
    patcher->getState (handOver);
    const auto previousSampleRate = patcher->getSampleRate();
    const auto previousMaxBlockSize = patcher->getMaxBlockSize();

    dropTargetedEvents();

    std::unique_ptr<PatcherInterface> incoming = wasGiven ? std::move (newPatcher) : std::make_unique<NullPatcher>();

    if (incoming.get() != patcher)
    {
        auto* old = patcher;
        patcher = incoming.release();
        old->destroy();
    }

    patcher->setEngineAndParent (this, nullptr);

    // The two events bracket the initialisation in the next pass, where phase 0 turns
    // stateChanging on and phase 1 turns it off. Both carry the same time, so they must leave the
    // list in the order they were inserted.
    scheduleEvent (PatcherInitEvent { currentTime, 0 });
    patcher->initializeWithState (handOver);
    scheduleEvent (PatcherInitEvent { currentTime, 1 });

    bindExternalDataRefs();
    resetChangeOrder();

    for (auto* registered : registeredInterfaces)
        registered->refreshParameterCache();

    // A patcher installed into a running engine is prepared like its predecessor.
    if (previousSampleRate != 0.0 || previousMaxBlockSize != 0)
    {
        if (std::isfinite (previousSampleRate) && previousSampleRate > 0.0)
            msPerSample = 1000.0 / previousSampleRate;

        patcher->prepareToProcess (previousSampleRate, previousMaxBlockSize, false);
    }

    // Lowered last, when the patcher is initialised, bound and prepared, because a block may enter
    // straight after this store.
    inactive.store (false);
    return wasGiven;
}

bool Engine::setPreset (std::unique_ptr<PatcherState>&& preset)
{
    if (preset == nullptr || inactive.load())
        return false;

    BusyScope scope (busy, inactive);

    if (! scope.isEntered())
        return false;

    // Taken only now: a preset the engine refuses stays with its caller.
    const auto applied = std::move (preset);
    // The preset takes effect on the calling thread at once; it does not wait in the event list
    // for the next block.
    applyPreset (*applied, currentTime);
    return true;
}

void Engine::setListMessagePolicy (MessageTag tag, ListMessagePolicy policy)
{
    const auto count = numListMessagePolicies.load();

    for (size_t i = 0; i < count; ++i)
    {
        if (listMessagePolicies[i].tag.load() == tag)
        {
            listMessagePolicies[i].policy.store (policy);
            return;
        }
    }

    if (count == listMessagePolicies.size())
    {
        console->log (LogLevel::Error, "no room for another list message policy");
        return;
    }

    // The entry is filled in before the count that makes it visible. getListMessagePolicy loads
    // the count with acquire, so a reader that sees the new count also sees the tag and policy
    // stored here.
    listMessagePolicies[count].tag.store (tag);
    listMessagePolicies[count].policy.store (policy);
    numListMessagePolicies.store (count + 1);
}

ListMessagePolicy Engine::getListMessagePolicy (MessageTag tag) const noexcept
{
    const auto count = numListMessagePolicies.load (std::memory_order_acquire);

    for (size_t i = 0; i < count; ++i)
        if (listMessagePolicies[i].tag.load (std::memory_order_relaxed) == tag)
            return listMessagePolicies[i].policy.load (std::memory_order_relaxed);

    return ListMessagePolicy::latestWins;
}

std::shared_ptr<PatcherState> Engine::getPreset()
{
    // A refused call answers with an empty state and not with null, so callers need no null test.
    if (inactive.load())
        return std::make_shared<PatcherState>();

    BusyScope scope (busy, inactive);

    if (! scope.isEntered())
        return std::make_shared<PatcherState>();

    return EngineCore::getPreset();
}

} // namespace Tessera
