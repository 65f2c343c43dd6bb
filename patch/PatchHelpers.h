#pragma once

#include "TesseraEngineInterface.h"
#include "TesseraList.h"
#include "TesseraTypes.h"

#include <cmath>
#include <cstdint>

namespace Tessera
{

/** Rounds to the nearest whole number with halves away from zero (2.5 gives 3, -2.5 gives -3),
    the one rounding rule of the generated patch. */
inline double roundHalfAwayFromZero (double x) noexcept
{
    const auto magnitude = std::abs (x);
    const auto up = std::ceil (magnitude);
    const auto rounded = (up - magnitude > 0.5) ? up - 1.0 : up;
    return x < 0.0 ? -rounded : rounded;
}

/** The frame of a block at which an event falls: (time - now) in samples, rounded half away
    from zero and kept inside the block (0 for a block of 0 or 1 samples). */
inline SampleOffset eventSampleOffset (MillisecondTime time, MillisecondTime now, double sampleRate, int64_t blockSize) noexcept
{
    const auto rounded = roundHalfAwayFromZero ((time - now) * sampleRate * 0.001);

    // Written so that a time that is not a number lands on the first frame as well.
    if (! (rounded >= 0.0))
        return 0;

    if (rounded >= static_cast<double> (blockSize))
        return blockSize > 1 ? blockSize - 1 : 0;

    return static_cast<SampleOffset> (rounded);
}

/** The event-clock step of every patch object: the event's time becomes the object's event
    time and its sample offset in the object's current block. */
template <typename PatchObject>
void syncEventTime (PatchObject& object, MillisecondTime time)
{
    object.eventTime = time;
    object.sampleOffset = eventSampleOffset (time, object.getEngine()->getCurrentTime(),
                                             object.sampleRate, object.blockSize);
}

/** The runtime's message-tag hash, usable where the patch needs its tags as constants. */
constexpr MessageTag messageTag (const char* text) noexcept
{
    uint32_t hash = 0;

    for (; *text != 0; ++text)
        hash = static_cast<uint32_t> (static_cast<int32_t> (static_cast<signed char> (*text))) + hash * 65599u;

    return hash;
}

/** The patch's scale object: maps an input range onto an output range along a power curve,
    extrapolating outside the input range. */
struct ScaleMap
{
    double map (double x) const noexcept
    {
        const auto reciprocal = inputHigh != inputLow ? 1.0 / (inputHigh - inputLow) : 0.0;
        auto n = (x - inputLow) * reciprocal;

        if (exponent != 1.0)
        {
            const auto curved = std::pow (std::abs (n), exponent);
            const auto usable = std::isfinite (curved) && curved < 0x1p1023;

            n = n > 0.0 ? (usable ? curved : 0.0)
                        : (usable ? -curved : -0.0);
        }

        return n * (outputHigh - outputLow) + outputLow;
    }

    double inputLow = 0.0;
    double inputHigh = 1.0;
    double outputLow = 0.0;
    double outputHigh = 1.0;
    double exponent = 1.0;
};

/** A per-sample ramp driven by segments of (target, increment per sample, end position on the
    owner's sample counter); its inlet appends segments and block processing plays them. */
struct SegmentRamp
{
    list segmentList;
    double rampTimeMs = 0.0;
    double keepTime = 0.0;
    list rampQueue;
    double heldValue = 0.0;
};

/** Resizes a per-block signal buffer through the platform to the given frame count, keeping the
    first keptFrames and zero-filling the rest; a count of 0 releases it. */
void growBlockBuffer (double*& buffer, size_t keptFrames, size_t newFrames);

/** Takes the front triple (or what is left, when fewer) off a ramp queue and returns it as a
    new list; the source keeps its storage. */
list takeListSegment (list& source);

} // namespace Tessera
