#pragma once

#include "PatchHelpers.h"

namespace Tessera
{

/** The event clock that the patch and each of its subpatchers keep: the time of the event being
    handled, where in the current block it falls, and the rate and block size last prepared. */
struct EventClock
{
    /** Takes an event's time and works out its sample offset in the current block. */
    void sync (MillisecondTime time, MillisecondTime now) noexcept
    {
        eventTime = time;
        sampleOffset = eventSampleOffset (time, now, sampleRate, blockSize);
    }

    /** Takes a new rate and maximum block size; answers whether either of them changed. */
    bool prepare (double newSampleRate, size_t newMaxBlockSize) noexcept
    {
        if (newSampleRate == sampleRate && newMaxBlockSize == maxBlockSize)
            return false;

        blockSize = static_cast<int64_t> (newMaxBlockSize);
        maxBlockSize = newMaxBlockSize;
        sampleRate = newSampleRate;
        inverseSampleRate = 1.0 / newSampleRate;
        return true;
    }

    MillisecondTime eventTime = 0.0;
    SampleOffset sampleOffset = 0;
    double sampleRate = 44100.0;
    double inverseSampleRate = 1.0 / 44100.0;
    int64_t blockSize = 0;
    size_t maxBlockSize = 0;
};

} // namespace Tessera
