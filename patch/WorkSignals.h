#pragma once

#include "PatchHelpers.h"

#include "TesseraPlatform.h"

#include <array>
#include <cstddef>

namespace Tessera
{

/** A fixed set of per-block work signals of one patch object: allocated through the platform
    when the object is prepared, grown only when its block size grows, released with it. */
template <size_t numSignals>
class WorkSignals
{
public:
    WorkSignals() noexcept = default;
    ~WorkSignals()  { release(); }

    WorkSignals (const WorkSignals&) = delete;
    WorkSignals& operator= (const WorkSignals&) = delete;

    /** Resizes every signal to newFrames when that is more than the frames its owner has worked
        with so far, or when nothing is allocated yet; the first of those frames keep their
        samples and the rest start at 0. */
    void grow (size_t ownerFrames, size_t newFrames)
    {
        if (allocated && newFrames <= ownerFrames)
            return;

        const auto keptFrames = allocated ? ownerFrames : 0;

        for (auto*& signal : signals)
            growBlockBuffer (signal, keptFrames, newFrames);

        frames = newFrames;
        allocated = true;
    }

    void release() noexcept
    {
        for (auto*& signal : signals)
        {
            if (signal != nullptr)
            {
                currentPlatform->free (signal);
                signal = nullptr;
            }
        }

        frames = 0;
        allocated = false;
    }

    double* operator[] (size_t index) const noexcept  { return signals[index]; }

    /** The frame count of the last growth: what a block may use. */
    size_t getNumFrames() const noexcept  { return frames; }

private:
    std::array<double*, numSignals> signals {};
    size_t frames = 0;
    bool allocated = false;
};

} // namespace Tessera
