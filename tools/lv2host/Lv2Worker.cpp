/*
 * Queues a plug-in's work requests and their responses as byte copies, so the host can do the work
 * between cycles. The static callbacks find their Lv2Worker through the handle; doScheduledWork
 * turns requests into responses, and deliverResponses empties those. Call setInterface before
 * either: until then requests are dropped and responses stay queued.
 */
#include "Lv2Worker.h"

#include <utility>

namespace lv2host
{

Lv2Worker::Lv2Worker()
{
    // The handle and the feature point into this object, so it must keep its address while the
    // plug-in holds the feature.
    schedule_.handle = this;
    schedule_.schedule_work = &Lv2Worker::schedule;
    feature = { LV2_WORKER__schedule, &schedule_ };
}

void Lv2Worker::setInterface (LV2_Handle instanceHandle, const LV2_Worker_Interface* workerInterface) noexcept
{
    instance = instanceHandle;
    plugin = workerInterface;
}

LV2_Worker_Status Lv2Worker::schedule (LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data)
{
    auto& worker = *static_cast<Lv2Worker*> (handle);
    const auto* bytes = static_cast<const uint8_t*> (data);
    worker.requests.emplace_back (bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

LV2_Worker_Status Lv2Worker::respond (LV2_Worker_Respond_Handle handle, uint32_t size, const void* data)
{
    auto& worker = *static_cast<Lv2Worker*> (handle);
    const auto* bytes = static_cast<const uint8_t*> (data);
    worker.responses.emplace_back (bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

void Lv2Worker::doScheduledWork()
{
    // A request may schedule more work only from work_response, never from work itself, so the
    // list taken here is complete.
    auto taken = std::exchange (requests, {});

    if (plugin == nullptr || plugin->work == nullptr)
        return;

    for (const auto& request : taken)
        plugin->work (instance, &Lv2Worker::respond, this, static_cast<uint32_t> (request.size()), request.data());
}

bool Lv2Worker::deliverResponses()
{
    if (plugin == nullptr)
        return false;

    auto taken = std::exchange (responses, {});

    if (plugin->work_response != nullptr)
        for (const auto& response : taken)
            plugin->work_response (instance, static_cast<uint32_t> (response.size()), response.data());

    // end_run is called even when no response was waiting, so the answer below may be false after
    // it.
    if (plugin->end_run != nullptr)
        plugin->end_run (instance);

    return ! taken.empty();
}

} // namespace lv2host
