#include "TesseraEngine.h"
#include "TesseraParameterInterfaces.h"

#include <algorithm>
#include <mutex>

namespace Tessera
{

namespace
{
    /** Builds an asynchronous implementation and its handle, binds the handler to the handle and
        only then announces the implementation, so that a handler woken by the first block always
        finds its bound interface complete. */
    template <typename S, typename QueueType, typename... QueueArgs>
    std::shared_ptr<ParameterEventInterfaceImpl> makeAsyncInterface (Engine& engine, EventHandler* handler,
                                                                     std::unique_ptr<ParameterInterfaceAsync>& handle,
                                                                     QueueArgs... queueArgs)
    {
        auto implementation = std::make_shared<ParameterInterfaceAsyncImpl<S>> (engine, handler,
                                                                                std::make_unique<QueueType> (queueArgs...));
        handle = std::make_unique<ParameterInterfaceAsync> (implementation);

        if (handler != nullptr)
            handler->boundInterface = handle.get();

        implementation->announce();
        return implementation;
    }
}

ParameterEventInterfaceUniquePtr EngineCore::createParameterInterface (ParameterEventInterface::Type type, EventHandler* handler)
{
    std::unique_ptr<ParameterInterfaceSync> created;

    if (type == ParameterEventInterface::Trigger)
        created = std::make_unique<ParameterInterfaceTrigger> (*this, handler);
    else
        created = std::make_unique<ParameterInterfaceSync> (*this, handler);

    // A synchronous interface belongs to the calling thread, so it takes part at once.
    registeredInterfaces.push_back (created.get());

    if (handler != nullptr)
        handler->boundInterface = created.get();

    created->refreshParameterCache();
    return created;
}

ParameterEventInterfaceUniquePtr Engine::createParameterInterface (ParameterEventInterface::Type type, EventHandler* handler)
{
    if (type != ParameterEventInterface::SingleProducer && type != ParameterEventInterface::MultiProducer)
        return EngineCore::createParameterInterface (type, handler);

    std::unique_ptr<ParameterInterfaceAsync> handle;
    std::shared_ptr<ParameterEventInterfaceImpl> implementation;

    // Any number of threads may set parameters of a multi-producer interface at once, and without
    // a handler the audio thread writes the shadow values itself: both need atomic shadow values.
    // Only a single-producer interface with a handler has its callers and its drain on one thread.
    // A capacity of 0 gives the many-producer queues the queue library's default starting pool.
    // Only incoming events have many producers: what goes out to the handler is written by one
    // thread at a time, the one running the engine, so it leaves in the order it was written
    // whichever thread runs the blocks.
    if (type == ParameterEventInterface::MultiProducer)
        implementation = makeAsyncInterface<AtomicShadowValue, MultiProducerQueue<EventVariant>> (*this, handler, handle, size_t (0));
    else if (handler != nullptr)
        implementation = makeAsyncInterface<ShadowValue, SingleProducerQueue<EventVariant>> (*this, handler, handle);
    else
        implementation = makeAsyncInterface<AtomicShadowValue, SingleProducerQueue<EventVariant>> (*this, handler, handle);

    {
        const std::lock_guard<std::mutex> lock (asyncInterfacesMutex);

        // Implementations the audio thread has let go of are released here, on the caller's thread.
        asyncInterfaces.erase (std::remove_if (asyncInterfaces.begin(), asyncInterfaces.end(),
                                               [] (const auto& existing) { return ! existing->isRegistered(); }),
                               asyncInterfaces.end());
        asyncInterfaces.push_back (std::move (implementation));
    }

    return handle;
}

} // namespace Tessera
