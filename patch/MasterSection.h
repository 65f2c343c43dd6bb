#pragma once

#include "SegmentRamp.h"
#include "WorkSignals.h"

#include "TesseraList.h"
#include "TesseraTypes.h"

namespace Tessera
{

class KestrivelPatch;

/** The master section: the groups' mix, "Global Gain" through its taper and "Global Pan" as
    equal-power weights, each channel's gain ramp, and the output they make together. */
class MasterSection
{
public:
    explicit MasterSection (KestrivelPatch& owner) noexcept : patch (owner) {}

    /** Takes the room the ramps will ever need. */
    void initialize();

    /** "Global Gain" in dB: through the taper, then onto both ramps. */
    void setGlobalGain (double gainDb);

    /** Receives the "Global Gain" taper's output in dB and gives both master ramps their targets. */
    void setMasterGain (double gainDb);

    /** "Global Pan", -1 to 1. */
    void setGlobalPan (double pan);

    /** The inlets of the right and the left master gain ramp: [target, ms, target, ms, ...]. */
    void onMasterGainRamp1 (const list& targets);
    void onMasterGainRamp2 (const list& targets);

    //==============================================================================
    void prepareSignals (size_t ownerFrames, size_t newFrames)  { signals.grow (ownerFrames, newFrames); }

    /** Plays both gain ramps for the block; a ramp that holds still is only read. */
    void playRamps (size_t frames, uint64_t counter);

    /** The two channels that one group at a time owns: its player writes them and its filter
        works on them in place before they are added into the mix. */
    double* getGroupChannel (size_t channel) const noexcept  { return signals[groupLeft + channel]; }

    /** Adds the group's channels into the mix; group 1 starts it. A silent group's channels are
        exact zeros (+0) that were never written, and are not read. */
    void mixGroup (int group, size_t frames, bool silent)
    {
        // Silence added to a mix of nothing but silence leaves it as it is.
        if (silent && (group == 1 || mixSilent))
            mixSilent = true;
        else
            mixSignals (group, frames, silent);
    }

    /** The mix through the gain ramps. Nothing limits it: values beyond full scale pass.
        Answers whether both outputs are exact zeros (+0) throughout. */
    bool writeOutput (double* out1, double* out2, size_t frames) const;

    //==============================================================================
    /** Linear master gain of the last "Global Gain" value. */
    double getMasterGain() const noexcept   { return masterGain; }

    /** The pan position, 0 (left) to 1 (right). */
    double getPanPosition() const noexcept  { return panPosition; }

    /** The left ramp feeds the first output, the right one the second. */
    const SegmentRamp& getLeftRamp() const noexcept   { return masterGainRampLeft; }
    const SegmentRamp& getRightRamp() const noexcept  { return masterGainRampRight; }

private:
    void refreshMasterGainRamps();
    void mixSignals (int group, size_t frames, bool silent);

    KestrivelPatch& patch;

    enum Signal : size_t { groupLeft, groupRight, mixLeft, mixRight, gainLeft, gainRight };
    WorkSignals<6> signals;

    double masterGain = 0.0;
    double panPosition = 0.0;

    /** Whether the mix so far holds only exact zeros (+0), not yet written to its signals. */
    bool mixSilent = true;

    // Whether each gain ramp holds its value this block instead of being played into its signal.
    bool leftGainSteady = false;
    bool rightGainSteady = false;

    /** The one-value list that gain and pan changes hand to the ramps. */
    list masterRampInput;

    // The right ramp is fed by onMasterGainRamp1, the left by onMasterGainRamp2.
    SegmentRamp masterGainRampLeft { 10.0, 0.0 };
    SegmentRamp masterGainRampRight { 10.0, 0.0 };
};

} // namespace Tessera
