/*
 * Turns gain and pan into a target for each channel's ramp, sums the groups into a stereo mix and
 * multiplies that mix by the ramps. Gain and pan changes both end in the same refresh, as each
 * channel's target depends on the two together. Within a block, group 1 has to be mixed first and
 * the ramps played before the output is written, because the steady and silent flags set there
 * decide which signals may be read at all.
 */
#include "MasterSection.h"

#include "GainTaper.h"
#include "KestrivelPatch.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

void MasterSection::initialize()
{
    // A gain ramp never holds more than a cut segment, a hold and one new target at once.
    masterGainRampLeft.reserve (9);
    masterGainRampRight.reserve (9);
    masterRampInput.reserve (1);
}

void MasterSection::setGlobalGain (double gainDb)
{
    setMasterGain (patch.getGlobalGainTaper().onGainInput (gainDb, patch.getEventTime()));
}

void MasterSection::setMasterGain (double gainDb)
{
    patch.syncEventTime (patch.getGlobalGainTaper().getEventTime());
    // Decibels to a linear factor: 0 dB gives 1, -20 dB gives 0.1.
    masterGain = std::pow (10.0, gainDb * 0.05);
    refreshMasterGainRamps();
}

void MasterSection::setGlobalPan (double pan)
{
    panPosition = (pan + 1.0) * 0.5;
    refreshMasterGainRamps();
}

void MasterSection::refreshMasterGainRamps()
{
    // Equal power: the right channel's weight is sqrt (p), the left's sqrt (1 - p).
    const auto p = panPosition;
    // The range test keeps the root's argument above 0, and a position that is not a number gives
    // weight 0. With p = 0.25 the right weight is sqrt (0.25) = 0.5 and the left sqrt (0.75),
    // about 0.866; their squares add up to 1.
    const auto rightWeight = std::abs (p - 1.0) < 1.0 ? std::sqrt (1.0 - std::abs (p - 1.0)) : 0.0;
    const auto leftWeight = std::abs (p) < 1.0 ? std::sqrt (1.0 - std::abs (p)) : 0.0;

    masterRampInput.clear();
    masterRampInput.push (masterGain * rightWeight);
    onMasterGainRamp1 (masterRampInput);

    masterRampInput.clear();
    masterRampInput.push (masterGain * leftWeight);
    onMasterGainRamp2 (masterRampInput);
}

void MasterSection::onMasterGainRamp1 (const list& targets)
{
    masterGainRampRight.receiveTargets (targets, patch.getSampleTimeNow(), patch.getSampleCounter(), patch.getSampleRate());
}

void MasterSection::onMasterGainRamp2 (const list& targets)
{
    masterGainRampLeft.receiveTargets (targets, patch.getSampleTimeNow(), patch.getSampleCounter(), patch.getSampleRate());
}

//==============================================================================
void MasterSection::playRamps (size_t frames, uint64_t counter)
{
    // Taken before playing, so that a ramp reaching its target within this block is still read
    // from its signal.
    leftGainSteady = masterGainRampLeft.isSteady();
    rightGainSteady = masterGainRampRight.isSteady();

    if (! leftGainSteady)
        masterGainRampLeft.play (signals[gainLeft], frames, counter);

    if (! rightGainSteady)
        masterGainRampRight.play (signals[gainRight], frames, counter);
}

void MasterSection::mixSignals (int group, size_t frames, bool silent)
{
    const auto starts = group == 1;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        auto* mix = signals[mixLeft + channel];
        const auto* groupChannel = signals[groupLeft + channel];

        // Adding +0 is exact, except that it turns a -0 in the mix into +0; a mix of zeros
        // plus a group is the group with its -0 turned into +0.
        if (silent)
        {
            if (! starts && ! mixSilent)
                for (size_t i = 0; i < frames; ++i)
                    mix[i] += 0.0;
        }
        else if (starts)
        {
            std::copy (groupChannel, groupChannel + frames, mix);
        }
        else if (mixSilent)
        {
            // A silent mix was never written, so its signal may hold an earlier block's samples:
            // assign here, don't accumulate.
            for (size_t i = 0; i < frames; ++i)
                mix[i] = 0.0 + groupChannel[i];
        }
        else
        {
            for (size_t i = 0; i < frames; ++i)
                mix[i] += groupChannel[i];
        }
    }

    // Updated only after both channels, since each of them branches on the state before this
    // group. Once a sounding group has been added, later silent ones leave the flag false.
    mixSilent = silent && (starts || mixSilent);
}

bool MasterSection::writeOutput (double* out1, double* out2, size_t frames) const
{
    const auto write = [frames] (double* out, const double* mix, bool silentMix, const SegmentRamp& ramp, bool steady, const double* gain)
    {
        // Silence through a gain that keeps it stays exact silence.
        if (silentMix && steady && ramp.holdsSilenceKeepingGain())
        {
            std::fill (out, out + frames, 0.0);
            return true;
        }

        if (steady)
        {
            const auto g = ramp.getHeldValue();

            // The product is kept because a negative gain makes it -0 and an infinite one makes it
            // not a number.
            if (silentMix)
                std::fill (out, out + frames, 0.0 * g);
            else
                for (size_t i = 0; i < frames; ++i)
                    out[i] = mix[i] * g;
        }
        else if (silentMix)
        {
            for (size_t i = 0; i < frames; ++i)
                out[i] = 0.0 * gain[i];
        }
        else
        {
            for (size_t i = 0; i < frames; ++i)
                out[i] = mix[i] * gain[i];
        }

        return false;
    };

    // Two separate calls, because joining them directly with && would skip writing the second
    // output whenever the first isn't silent.
    const auto leftSilent = write (out1, signals[mixLeft], mixSilent, masterGainRampLeft, leftGainSteady, signals[gainLeft]);
    const auto rightSilent = write (out2, signals[mixRight], mixSilent, masterGainRampRight, rightGainSteady, signals[gainRight]);
    return leftSilent && rightSilent;
}

} // namespace Tessera
