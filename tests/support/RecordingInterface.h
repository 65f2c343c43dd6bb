/*
 * Answers the engine's calls with fixed, harmless values and keeps a trace of some of them in
 * public fields. Events and parameter changes are stored as copies in two vectors, in call order,
 * while refreshes, pulls and pushes only raise counters. A test drives the engine and then reads
 * those fields, or filters the events by type. Nothing here clears or locks them, so they add up
 * over the object's life and must be read while no other thread is calling in.
 */
#pragma once

#include "TesseraParameterEventInterface.h"

#include <vector>

/** A registered interface for engine tests: it records every event the engine delivers to it
    and every parameter change reported to it, and does nothing else. */
class RecordingInterface final : public Tessera::ParameterEventInterfaceImpl
{
public:
    /* A caller that loops up to this count makes no per-parameter calls, so the empty names and
       the untouched ParameterInfo below do not come into play. */
    Tessera::ParameterIndex getNumParameters() const override                                         { return 0; }
    const char* getParameterName (Tessera::ParameterIndex) const override                             { return ""; }
    const char* getParameterId (Tessera::ParameterIndex) const override                               { return ""; }
    void getParameterInfo (Tessera::ParameterIndex, Tessera::ParameterInfo*) const override           {}
    Tessera::ParameterValue getParameterValue (Tessera::ParameterIndex) override                      { return 0.0; }
    void setParameterValue (Tessera::ParameterIndex, Tessera::ParameterValue, Tessera::MillisecondTime) override {}
    /* Normalized and plain values are the same number here, and nothing is clamped: 1.5 stays 1.5. */
    Tessera::ParameterValue convertToNormalizedParameterValue (Tessera::ParameterIndex, Tessera::ParameterValue v) const override    { return v; }
    Tessera::ParameterValue convertFromNormalizedParameterValue (Tessera::ParameterIndex, Tessera::ParameterValue v) const override  { return v; }
    Tessera::ParameterValue constrainParameterValue (Tessera::ParameterIndex, Tessera::ParameterValue v) const override              { return v; }

    void scheduleEvent (Tessera::EventVariant) override {}
    void setEventCallback (Tessera::ScheduleCallback) override {}
    void drainEvents() override {}

    void refreshParameterCache() override  { ++refreshCount; }

    void queueParameterValue (Tessera::ParameterIndex index, Tessera::ParameterValue value, Tessera::ParameterEvent origin) override
    {
        /* origin is the callee's own copy. Its index and value are overwritten so that one queued
           record holds the whole change; its other fields stay as the caller set them. */
        origin.index = index;
        origin.value = value;
        queued.push_back (origin);
    }

    void pullIncomingEvents (std::vector<Tessera::EventVariant>&, Tessera::MillisecondTime) override  { ++pullCount; }
    void pushOutgoingEvents (Tessera::MillisecondTime) override                                       { ++pushCount; }
    void deliverEvent (const Tessera::EventVariant& event) override                                   { delivered.push_back (event); }
    void notifyHandler() override {}
    /* Stays true even after unregister() or clearRegistered(), since both do nothing. */
    bool isRegistered() const override  { return true; }
    void clearRegistered() override {}
    void unregister() override {}

    /* Event must be one of EventVariant's alternatives, or std::get_if does not compile. The
       result holds copies in delivery order, and is empty when none match. */
    template <typename Event>
    std::vector<Event> deliveredOfKind() const
    {
        std::vector<Event> found;

        for (const auto& e : delivered)
            if (auto* typed = std::get_if<Event> (&e))
                found.push_back (*typed);

        return found;
    }

    std::vector<Tessera::EventVariant> delivered;
    std::vector<Tessera::ParameterEvent> queued;
    int refreshCount = 0;
    int pullCount = 0;
    int pushCount = 0;
};
