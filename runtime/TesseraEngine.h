#pragma once

#include "TesseraDataRef.h"
#include "TesseraEngineCore.h"
#include "TesseraEventQueue.h"
#include "TesseraOutgoingEventTypes.h"

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <unordered_map>

namespace Tessera
{

/** The engine a plug-in creates: the engine core plus a handshake that lets another thread swap
    the patcher while blocks run, asynchronous parameter interfaces, and external data references
    handed in from other threads. */
class Engine : public EngineCore
{
public:
    Engine();
    ~Engine() override;

    bool prepareToProcess (double sampleRate, size_t maxBlockSize, bool force) override;
    bool setPatcher (std::unique_ptr<PatcherInterface>&& newPatcher) override;
    size_t getParameterInterfaceCapacity() const override  { return 32; }
    ParameterEventInterfaceUniquePtr createParameterInterface (ParameterEventInterface::Type type, EventHandler* handler) override;

    void process (const SampleValue* const* inputs, size_t numInputs,
                  SampleValue* const* outputs, size_t numOutputs,
                  size_t frames,
                  const MidiEventList* midiInput, MidiEventList* midiOutput) override;

    /** Like process, and answers whether the block ran (false while a patcher is being swapped). */
    bool processBlock (const SampleValue* const* inputs, size_t numInputs,
                       SampleValue* const* outputs, size_t numOutputs,
                       size_t frames,
                       const MidiEventList* midiInput, MidiEventList* midiOutput);

    bool setPreset (std::unique_ptr<PatcherState>&& preset) override;
    std::shared_ptr<PatcherState> getPreset() override;

    void beginProcessDataRefs() override;
    void endProcessDataRefs() override;

    /** Sets how the list messages of one outport tag travel to handlers on other threads; a tag
        never set is latest wins. Set before the first block, from one thread at a time. */
    void setListMessagePolicy (MessageTag tag, ListMessagePolicy policy);

    /** Any thread, the audio thread included. */
    ListMessagePolicy getListMessagePolicy (MessageTag tag) const noexcept;

    /** Marks the calling thread, while it lives, as the one that runs this engine's blocks:
        what the thread hands the engine's many-producer interfaces meanwhile goes through their
        reserved producer, so a host that moves its blocks to another thread causes no
        allocation. A host runs one block at a time, and only a thread running one may hold it.
    */
    class BlockThreadScope
    {
    public:
        explicit BlockThreadScope (const Engine& engine) noexcept;
        ~BlockThreadScope();

        BlockThreadScope (const BlockThreadScope&) = delete;
        BlockThreadScope& operator= (const BlockThreadScope&) = delete;

    private:
        const Engine* previous;
    };

    /** Whether the calling thread holds a BlockThreadScope of this engine. */
    bool isBlockThread() const noexcept;

    /** How long setPatcher waits for a running block before it gives up. */
    void setPatcherTimeout (std::chrono::microseconds timeout) noexcept  { patcherTimeout = timeout; }

    using ExternalDataRefMap = std::unordered_map<String, std::shared_ptr<ExternalDataRef>, StringHash>;

    /** The slot for an external data reference, or null; the map is changed only by setPatcher. */
    std::shared_ptr<ExternalDataRef> findExternalDataRef (const String& id) const;

    /** The slots bound to the current patcher, in the order of its data-reference table. */
    const std::vector<ExternalDataRef*>& getExternalDataRefList() const noexcept  { return externalDataRefList; }

    /** The queue on which one producer at a time hands blocks to the audio thread. */
    EventQueueBase<ExternalDataEvent>& getExternalDataEvents() noexcept  { return externalDataEvents; }

    /** What the audio thread is done with of the events it applied, for a sender to destroy. */
    FinishedDataEvents& getFinishedDataEvents() noexcept  { return finishedDataEvents; }

    /** Queue on which interfaces announce themselves to the audio thread; producers hold getServiceMutex(). */
    EventQueueBase<ServiceNotification>& getServiceNotifications() noexcept  { return serviceNotifications; }
    std::mutex& getServiceMutex() noexcept  { return serviceMutex; }

    /** Applies pending add and remove notifications of parameter interfaces. */
    void drainServiceNotifications();

private:
    /** Binds the external data slots to the data references of the newly installed patcher. */
    void bindExternalDataRefs();

    /** Hands every installed external block back through its release function. */
    void releaseExternalDataRefs();

    std::mutex asyncInterfacesMutex;
    std::vector<std::shared_ptr<ParameterEventInterfaceImpl>> asyncInterfaces;

    ExternalDataRefMap externalDataRefs;
    std::vector<ExternalDataRef*> externalDataRefList;
    SingleProducerQueue<ExternalDataEvent> externalDataEvents;
    FinishedDataEvents finishedDataEvents;
    ExternalDataHandler* externalDataHandler = nullptr;

    std::mutex serviceMutex;
    SingleProducerQueue<ServiceNotification> serviceNotifications;

    struct PolicyEntry
    {
        std::atomic<MessageTag> tag { 0 };
        std::atomic<ListMessagePolicy> policy { ListMessagePolicy::latestWins };
    };

    std::array<PolicyEntry, 16> listMessagePolicies;
    std::atomic<size_t> numListMessagePolicies { 0 };

    std::atomic<bool> inactive { false };
    std::atomic<bool> busy { false };
    std::chrono::microseconds patcherTimeout { std::chrono::seconds (10) };
};

} // namespace Tessera
