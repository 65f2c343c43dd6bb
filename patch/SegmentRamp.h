#pragma once

#include "TesseraList.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Tessera
{

/** A per-sample ramp driven by segments of (target, increment per sample, end position on the
    owner's sample counter): its inlet appends segments and each block plays them out. */
class SegmentRamp
{
public:
    explicit SegmentRamp (double initialRampTimeMs = 0.0, double initialValue = 0.0) noexcept
        : rampTimeMs (initialRampTimeMs), heldValue (initialValue)
    {
    }

    /** Drops every queued segment and starts again from the given settings. */
    void reset (double newRampTimeMs, double newKeepTime, double newHeldValue) noexcept;

    /** Takes the room the ramp will ever need for its queue, so that its inlet and its blocks
        allocate nothing later. */
    void reserve (uint64_t queueValues);

    /** The inlet, [target, ms, target, ms, ...]: cuts the running segment at `now` (on the
        owner's sample counter, which stands at `counter` at the block start) and appends the new
        targets, each over its own time or the ramp time. */
    void receiveTargets (const list& targets, double now, uint64_t counter, double sampleRate);

    /** Plays one block into signal; answers whether its last segment ended in this block. */
    bool play (double* signal, size_t frames, uint64_t counter);

    /** The value reached at the end of the last block played. */
    double getHeldValue() const noexcept  { return heldValue; }

    /** Whether no segment is queued: the next block then plays the held value throughout, and
        a caller may use that value instead of playing the block. */
    bool isSteady() const noexcept  { return rampQueue.empty(); }

    /** Whether the ramp holds still at a gain that turns an exact +0 into an exact +0: finite
        and without a sign bit (a negative gain would make -0, an infinite one no number). */
    bool holdsSilenceKeepingGain() const noexcept
    {
        return isSteady() && std::isfinite (heldValue) && ! std::signbit (heldValue);
    }

    /** The targets of the last inlet call, as they came. */
    const list& getSegmentList() const noexcept  { return segmentList; }

private:
    list segmentList;
    double rampTimeMs = 0.0;
    double keepTime = 0.0;
    list rampQueue;
    double heldValue = 0.0;
};

} // namespace Tessera
