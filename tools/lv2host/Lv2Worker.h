#pragma once

#include <lv2/core/lv2.h>
#include <lv2/worker/worker.h>

#include <cstdint>
#include <vector>

namespace lv2host
{

/** The worker a plug-in asks for with work:schedule. Requests made during run are kept and, once
    run has returned, worked off on the host's own thread; their responses go back to the plug-in
    before the next run, followed by end_run, as the audio thread would hand them. */
class Lv2Worker
{
public:
    Lv2Worker();

    /** The feature to hand the plug-in when it is instantiated. */
    const LV2_Feature* getFeature() const noexcept  { return &feature; }

    /** Takes the plug-in's worker interface, once it is instantiated; null if it has none. */
    void setInterface (LV2_Handle instanceHandle, const LV2_Worker_Interface* workerInterface) noexcept;

    /** Runs every request made since the last call through the plug-in's work method. */
    void doScheduledWork();

    /** Hands the plug-in the responses of its work, then tells it the cycle's work is over.
        Answers whether any response was handed over. */
    bool deliverResponses();

    bool hasPendingWork() const noexcept  { return ! requests.empty() || ! responses.empty(); }

private:
    using Message = std::vector<uint8_t>;

    static LV2_Worker_Status schedule (LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data);
    static LV2_Worker_Status respond (LV2_Worker_Respond_Handle handle, uint32_t size, const void* data);

    LV2_Worker_Schedule schedule_ {};
    LV2_Feature feature {};
    LV2_Handle instance = nullptr;
    const LV2_Worker_Interface* plugin = nullptr;
    std::vector<Message> requests;
    std::vector<Message> responses;
};

} // namespace lv2host
