#include "KestrivelPatch.h"

#include "GainTaper.h"
#include "GroupSamplePlayer.h"

#include <cmath>

namespace Tessera
{

// The change handlers the setters end in. They prepare the state that the event side, the
// quantiser, the players, the filters and the tapers work from.

void KestrivelPatch::onFaderChanged (ParameterValue)
{
}

void KestrivelPatch::onLooperClearChanged (ParameterValue)
{
}

void KestrivelPatch::setTrigPointMargin (double margin)
{
    trigPointMargin = margin;
}

void KestrivelPatch::onQuantizeChanged (ParameterValue)
{
}

void KestrivelPatch::onTrigARightChanged (ParameterValue v)  { onTrigEnableChanged (true, 0, v); }
void KestrivelPatch::onTrigBRightChanged (ParameterValue v)  { onTrigEnableChanged (true, 1, v); }
void KestrivelPatch::onTrigCRightChanged (ParameterValue v)  { onTrigEnableChanged (true, 2, v); }
void KestrivelPatch::onTrigDRightChanged (ParameterValue v)  { onTrigEnableChanged (true, 3, v); }
void KestrivelPatch::onTrigERightChanged (ParameterValue v)  { onTrigEnableChanged (true, 4, v); }
void KestrivelPatch::onTrigFRightChanged (ParameterValue v)  { onTrigEnableChanged (true, 5, v); }
void KestrivelPatch::onTrigGRightChanged (ParameterValue v)  { onTrigEnableChanged (true, 6, v); }
void KestrivelPatch::onTrigHRightChanged (ParameterValue v)  { onTrigEnableChanged (true, 7, v); }
void KestrivelPatch::onTrigALeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 0, v); }
void KestrivelPatch::onTrigBLeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 1, v); }
void KestrivelPatch::onTrigCLeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 2, v); }
void KestrivelPatch::onTrigDLeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 3, v); }
void KestrivelPatch::onTrigELeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 4, v); }
void KestrivelPatch::onTrigFLeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 5, v); }
void KestrivelPatch::onTrigGLeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 6, v); }
void KestrivelPatch::onTrigHLeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 7, v); }

void KestrivelPatch::onTrigEnableChanged (bool, int, ParameterValue)
{
}

void KestrivelPatch::onBaseNoteChanged (ParameterValue)
{
}

//==============================================================================
// Global gain, pan and pitch

void KestrivelPatch::onGlobalGainChanged (ParameterValue v)
{
    setMasterGain (getGlobalGainTaper().onGainInput (v, eventTime));
}

void KestrivelPatch::setMasterGain (double gainDb)
{
    syncEventTime (*this, getGlobalGainTaper().eventTime);
    masterGain = std::pow (10.0, gainDb * 0.05);
    refreshMasterGainRamps();
}

void KestrivelPatch::onGlobalPanChanged()
{
    refreshMasterGainRamps();
}

void KestrivelPatch::refreshMasterGainRamps()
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

void KestrivelPatch::onMasterGainRamp1 (const list& targets)
{
    receiveRampTargets (masterGainRampRight, targets, static_cast<double> (sampleCounter) + static_cast<double> (sampleOffset),
                        sampleCounter, sampleRate);
}

void KestrivelPatch::onMasterGainRamp2 (const list& targets)
{
    receiveRampTargets (masterGainRampLeft, targets, static_cast<double> (sampleCounter) + static_cast<double> (sampleOffset),
                        sampleCounter, sampleRate);
}

void KestrivelPatch::onGlobalPitchChanged (ParameterValue v)
{
    // Stored only: each player takes it up when it next starts a sample.
    for (int group = 1; group <= numGroups; ++group)
    {
        auto& player = getGroupPlayer (group);
        syncEventTime (player, eventTime);
        player.globalPitchInput = v;
    }
}

void KestrivelPatch::onGroup1GainChanged (ParameterValue v)  { onGroupGainChanged (1, v); }
void KestrivelPatch::onGroup2GainChanged (ParameterValue v)  { onGroupGainChanged (2, v); }
void KestrivelPatch::onGroup3GainChanged (ParameterValue v)  { onGroupGainChanged (3, v); }
void KestrivelPatch::onGroup4GainChanged (ParameterValue v)  { onGroupGainChanged (4, v); }
void KestrivelPatch::onGroup5GainChanged (ParameterValue v)  { onGroupGainChanged (5, v); }
void KestrivelPatch::onGroup6GainChanged (ParameterValue v)  { onGroupGainChanged (6, v); }
void KestrivelPatch::onGroup7GainChanged (ParameterValue v)  { onGroupGainChanged (7, v); }
void KestrivelPatch::onGroup8GainChanged (ParameterValue v)  { onGroupGainChanged (8, v); }

void KestrivelPatch::onGroupGainChanged (int group, ParameterValue v)
{
    auto& taper = getGroupTaper (group);
    const auto tapered = taper.onGainInput (v, eventTime);
    syncEventTime (*this, taper.eventTime);
    setGroupPlayerGain (group, tapered);
}

void KestrivelPatch::setGroupPlayerGain (int group, double gainDb)
{
    auto& player = getGroupPlayer (group);
    syncEventTime (player, eventTime);
    player.groupGainInput = gainDb;
    player.summedGain = gainDb + player.triggerGain;
    player.linearGain = std::pow (10.0, player.summedGain * 0.05);
    player.setGain (player.linearGain * player.velocityFactor);
}

void KestrivelPatch::onGroup1FilterChanged (ParameterValue v)  { onGroupFilterChanged (1, v); }
void KestrivelPatch::onGroup2FilterChanged (ParameterValue v)  { onGroupFilterChanged (2, v); }
void KestrivelPatch::onGroup3FilterChanged (ParameterValue v)  { onGroupFilterChanged (3, v); }
void KestrivelPatch::onGroup4FilterChanged (ParameterValue v)  { onGroupFilterChanged (4, v); }
void KestrivelPatch::onGroup5FilterChanged (ParameterValue v)  { onGroupFilterChanged (5, v); }
void KestrivelPatch::onGroup6FilterChanged (ParameterValue v)  { onGroupFilterChanged (6, v); }
void KestrivelPatch::onGroup7FilterChanged (ParameterValue v)  { onGroupFilterChanged (7, v); }
void KestrivelPatch::onGroup8FilterChanged (ParameterValue v)  { onGroupFilterChanged (8, v); }

void KestrivelPatch::onGroupFilterChanged (int, ParameterValue)
{
}

} // namespace Tessera
