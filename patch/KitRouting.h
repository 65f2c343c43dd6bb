#pragma once

#include "TesseraList.h"

#include <array>

namespace Tessera
{

class KestrivelPatch;

/** The one way from a hit to the sound: the kit's lists give each trigger index its group,
    gain, pan and pitch, and the group number picks the player that takes the hit. */
class KitRouting
{
public:
    explicit KitRouting (KestrivelPatch& owner) noexcept : patch (owner) {}

    static constexpr int numGroups = 8;

    /** The default kit's groups, no gain, centre pan and no pitch for all 28 indices. */
    void initialize();

    /** The inports "Kit Groups", "Kit Gains", "Kit Pans" and "Kit Pitches": kit values come from
        kit files, so what is not a number reads as the neutral value and the rest is kept within
        what a group voice can take. */
    void setKitGroups (const double* values, uint64_t count);
    void setKitGains (const double* values, uint64_t count);
    void setKitPans (const double* values, uint64_t count);
    void setKitPitches (const double* values, uint64_t count);

    /** A hit [index, velocity] that the quantiser lets out: it becomes the hit list
        [group, slot, gain, pan, pitch, velocity], which goes to its group's player. A kit list
        too short for the index leaves the previous hit's value in its place. */
    void routeTrigger (const list& trigger);

    /** Hands a hit list [group, slot, gain, pan, pitch, velocity] to its group's player; a
        group number that no player answers to is dropped. */
    void routeTriggerToGroup (const list& hit);

    const list& getKitGroups() const noexcept   { return kitGroupList; }
    const list& getKitGains() const noexcept    { return kitGainList; }
    const list& getKitPans() const noexcept     { return kitPanList; }
    const list& getKitPitches() const noexcept  { return kitPitchList; }

private:
    KestrivelPatch& patch;

    /** Per trigger index: the group that plays it, its gain in dB, pan and pitch in semitones. */
    list kitGroupList;
    list kitGainList;
    list kitPanList;
    list kitPitchList;

    /** The six values of the last hit list, each kept until a later hit replaces it. */
    list hitListSlots;
    list routedHit;

    /** The group number each of the eight players answers to. */
    std::array<double, numGroups> groupRouteValues { 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0 };
};

} // namespace Tessera
