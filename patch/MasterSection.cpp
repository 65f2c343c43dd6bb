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
    masterGainRampLeft.play (signals[gainLeft], frames, counter);
    masterGainRampRight.play (signals[gainRight], frames, counter);
}

void MasterSection::mixGroup (int group, size_t frames)
{
    for (size_t channel = 0; channel < 2; ++channel)
    {
        auto* mix = signals[mixLeft + channel];
        const auto* groupChannel = signals[groupLeft + channel];

        if (group == 1)
            std::copy (groupChannel, groupChannel + frames, mix);
        else
            for (size_t i = 0; i < frames; ++i)
                mix[i] += groupChannel[i];
    }
}

void MasterSection::writeOutput (double* out1, double* out2, size_t frames) const
{
    const auto* mix1 = signals[mixLeft];
    const auto* mix2 = signals[mixRight];
    const auto* gain1 = signals[gainLeft];
    const auto* gain2 = signals[gainRight];

    for (size_t i = 0; i < frames; ++i)
    {
        out1[i] = mix1[i] * gain1[i];
        out2[i] = mix2[i] * gain2[i];
    }
}

} // namespace Tessera
