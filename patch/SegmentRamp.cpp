#include "SegmentRamp.h"

#include <algorithm>

namespace Tessera
{

namespace
{
    /** Drops a finished front segment in place, so that ending a segment costs no storage on
        the audio thread. */
    void removeFrontSegment (list& queue) noexcept
    {
        const auto taken = std::min<uint64_t> (queue.size(), 3);
        const auto remaining = queue.size() - taken;

        for (uint64_t i = 0; i < remaining; ++i)
            queue[i] = queue[taken + i];

        queue.resize (remaining);
    }
}

void SegmentRamp::reset (double newRampTimeMs, double newKeepTime, double newHeldValue) noexcept
{
    rampQueue.clear();
    rampTimeMs = newRampTimeMs;
    keepTime = newKeepTime;
    heldValue = newHeldValue;
}

void SegmentRamp::reserve (uint64_t queueValues)
{
    // The queue keeps every segment of a block until the block is played: a cut segment, and for
    // each inlet call a hold and the new targets.
    rampQueue.reserve (queueValues);
    segmentList.reserve (1);
}

void SegmentRamp::receiveTargets (const list& targets, double now, uint64_t counter, double sampleRate)
{
    segmentList.clear();

    for (const auto value : targets)
        segmentList.push (value);

    const auto n = targets.size();

    if (n == 0)
        return;

    auto& queue = rampQueue;

    if (n == 1 && rampTimeMs == 0.0)
    {
        queue.clear();
        heldValue = targets[0];
        return;
    }

    auto last = heldValue;
    auto lastEnd = static_cast<double> (counter);

    // The segment under way is cut at now, at the value it has reached there.
    for (uint64_t i = 0; i < queue.size(); i += 3)
    {
        const auto end = queue[i + 2];
        lastEnd = end;

        if (end > now)
        {
            last = queue[i] - (end - now) * queue[i + 1];
            queue[i] = last;
            queue[i + 2] = now;
            queue.resize (i + 3);
            lastEnd = now;
            break;
        }

        last = queue[i];
    }

    // Until the event's own sample the old value holds.
    if (lastEnd < now)
    {
        queue.push (last);
        queue.push (0.0);
        queue.push (now);
    }

    auto start = now;

    for (uint64_t i = 0; i < n; i += 2)
    {
        auto samples = rampTimeMs * sampleRate * 0.001;

        if (i + 1 < n)
        {
            samples = targets[i + 1] * sampleRate * 0.001;

            if (keepTime != 0.0)
                rampTimeMs = targets[i + 1];
        }

        // Written so that a time that is not a number becomes one sample as well.
        if (! (samples > 0.0))
            samples = 1.0;

        const auto target = targets[i];
        queue.push (target);
        queue.push ((target - last) / samples);
        queue.push (start + samples);

        start += samples;
        last = target;
    }
}

bool SegmentRamp::play (double* signal, size_t frames, uint64_t counter)
{
    auto& queue = rampQueue;
    auto value = heldValue;
    auto finished = false;
    size_t i = 0;

    while (! queue.empty() && i < frames)
    {
        const auto target = queue[0];
        const auto increment = queue[1];
        auto left = queue[2] - static_cast<double> (counter) - static_cast<double> (i);

        while (left > 0.0 && i < frames)
        {
            signal[i++] = value;
            value += increment;
            left -= 1.0;
        }

        // Written so that an end that is not a number finishes the segment instead of stalling it.
        if (! (left > 0.0))
        {
            value = target;
            removeFrontSegment (queue);

            if (queue.empty())
            {
                finished = true;

                if (keepTime == 0.0)
                    rampTimeMs = 0.0;
            }
        }
    }

    for (; i < frames; ++i)
        signal[i] = value;

    heldValue = value;
    return finished;
}

} // namespace Tessera
