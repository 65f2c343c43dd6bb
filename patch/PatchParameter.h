#pragma once

#include "TesseraTypes.h"

#include <array>
#include <cstddef>

namespace Tessera
{

/** The indices of the patch's 56 own parameters, in the order of its parameter table: the one
    list that the table, the setters and every caller that names a parameter share. */
struct PatchParameter
{
    enum Index : ParameterIndex
    {
        fader,
        looperEnable,
        graceTime,
        looperBars,
        spread,
        looperClear,
        skew,
        quantize,
        invertSkew,
        trigARight, trigBRight, trigCRight, trigDRight, trigERight, trigFRight, trigGRight, trigHRight,
        trigALeft, trigBLeft, trigCLeft, trigDLeft, trigELeft, trigFLeft, trigGLeft, trigHLeft,
        shaker,
        shakeRight,
        shakeLeft,
        baseNote,
        globalGain,
        globalPan,
        group1Gain,
        group2Gain,
        group1Pitch,
        group1Filter,
        globalPitch,
        group2Pitch,
        group2Filter,
        group3Gain,
        group4Gain,
        group3Pitch,
        group3Filter,
        group4Pitch,
        group4Filter,
        group5Gain,
        group6Gain,
        group5Pitch,
        group5Filter,
        group6Pitch,
        group6Filter,
        group7Gain,
        group8Gain,
        group7Pitch,
        group7Filter,
        group8Pitch,
        group8Filter,
        numParameters
    };

    static constexpr int numGroups = 8;
    static constexpr int numTrigPoints = 8;

    /** The gain, pitch and filter parameters of group 1 to 8. */
    static constexpr Index groupGain (int group) noexcept    { return groupGains[static_cast<std::size_t> (group - 1)]; }
    static constexpr Index groupPitch (int group) noexcept   { return groupPitches[static_cast<std::size_t> (group - 1)]; }
    static constexpr Index groupFilter (int group) noexcept  { return groupFilters[static_cast<std::size_t> (group - 1)]; }

    /** The enable of trig point A to H (0 to 7) on the right or the left side. */
    static constexpr Index trigRight (int point) noexcept  { return static_cast<Index> (trigARight + point); }
    static constexpr Index trigLeft (int point) noexcept   { return static_cast<Index> (trigALeft + point); }

    static constexpr std::array<Index, numGroups> groupGains {
        group1Gain, group2Gain, group3Gain, group4Gain, group5Gain, group6Gain, group7Gain, group8Gain
    };

    static constexpr std::array<Index, numGroups> groupPitches {
        group1Pitch, group2Pitch, group3Pitch, group4Pitch, group5Pitch, group6Pitch, group7Pitch, group8Pitch
    };

    static constexpr std::array<Index, numGroups> groupFilters {
        group1Filter, group2Filter, group3Filter, group4Filter, group5Filter, group6Filter, group7Filter, group8Filter
    };
};

static_assert (PatchParameter::numParameters == 56, "The patch has 56 parameters of its own");

} // namespace Tessera
