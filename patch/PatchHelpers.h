#pragma once

#include "TesseraList.h"
#include "TesseraTypes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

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

/** A list position from a number; one that is negative or not a number lies past every list,
    so that the list reports it and keeps its contents. */
inline uint64_t listPosition (double x) noexcept
{
    return x >= 0.0 && x < 1.0e18 ? static_cast<uint64_t> (x) : ~uint64_t (0);
}

/** Whether a number is a position inside the list. */
inline bool liesIn (const list& values, double position) noexcept
{
    return position >= 0.0 && position < static_cast<double> (values.size());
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

/** A block's signal as the steps that read it see it: its samples, or, when its maker knows it
    holds one value throughout the block, that value alone with no samples written. */
struct SignalView
{
    static SignalView of (const double* samples) noexcept         { return { samples, false, 0.0 }; }
    static SignalView holding (double value) noexcept             { return { nullptr, true, value }; }

    double operator[] (size_t i) const noexcept  { return constant ? value : samples[i]; }

    const double* samples = nullptr;
    bool constant = false;
    double value = 0.0;
};

/** Two doubles worked on side by side, such as a left and a right channel: every operation
    acts on each lane on its own, with the rounding it would have alone. */
using DoublePair = double __attribute__ ((vector_size (2 * sizeof (double))));

/** Two floats side by side, as a stereo frame of a kit buffer holds them. */
using FloatPair = float __attribute__ ((vector_size (2 * sizeof (float))));

inline DoublePair bothLanes (double x) noexcept  { return DoublePair { x, x }; }

/** Whether two numbers are the same to the last bit (so a zero's sign counts, and a number that
    is not a number equals itself). */
inline bool sameBits (double a, double b) noexcept
{
    uint64_t x, y;
    std::memcpy (&x, &a, sizeof (x));
    std::memcpy (&y, &b, sizeof (y));
    return x == y;
}

/** Whether any of the samples is not a zero of either sign (one that is not a number counts),
    looked at two samples at a time. */
inline bool anyNonZero (const double* samples, size_t count) noexcept
{
    using LaneMask = int64_t __attribute__ ((vector_size (2 * sizeof (int64_t))));
    LaneMask found {};
    size_t i = 0;

    for (; i + 1 < count; i += 2)
    {
        DoublePair pair;
        std::memcpy (&pair, samples + i, sizeof (pair));
        found |= pair != DoublePair {};
    }

    return (found[0] | found[1]) != 0 || (i < count && samples[i] != 0.0);
}

/** Resizes a per-block signal buffer through the platform to the given frame count, keeping the
    first keptFrames and zero-filling the rest; a count of 0 releases it. */
void growBlockBuffer (double*& buffer, size_t keptFrames, size_t newFrames);

/** Takes the front triple (or what is left, when fewer) off a ramp queue and returns it as a
    new list; the source keeps its storage. */
list takeListSegment (list& source);

/** Makes a list hold exactly the given values, in the storage it already has when that is enough. */
void setList (list& target, std::initializer_list<double> values);

/** Copies a list into another, reusing the target's storage when it is large enough. */
void copyListInPlace (list& target, const list& source);

} // namespace Tessera
