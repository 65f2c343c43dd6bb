#include "KestrivelPatch.h"

#include "GainTaper.h"
#include "GroupFilter.h"
#include "GroupSamplePlayer.h"
#include "TriggerQuantizer.h"

#include "TesseraEngineInterface.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

// The change handlers the setters end in. They prepare the state that the event side, the
// quantiser, the players, the filters and the tapers work from.

void KestrivelPatch::onFaderChanged (ParameterValue v)
{
    graceDelayTime = std::max (0.0, idleDelaySetting);

    // A touch of the fader takes the fader road back from the looper at once, and the looper
    // records again from the next block.
    takeNumberBoxValue (idleFactorBox, 0.0);
    looperGateFactor = 0.0;
    looperGate = takeNumberBoxValue (looperGateBox, looperEnableValue * looperGateFactor + looperGateOffset);
    looperGateLevel = 0.0;

    // Only the latest change counts: at most one grace delay is ever pending.
    auto* engine = getEngine();
    engine->flushClockEvents (this, graceDelayClock, false);
    engine->scheduleClockEvent (this, graceDelayClock, eventTime + graceDelayTime);

    const auto position = takeNumberBoxValue (faderHandBox, v);

    if (looperGate == 1.0)
        processFaderValue (position);
}

void KestrivelPatch::onLooperEnableChanged (ParameterValue v)
{
    looperGate = takeNumberBoxValue (looperGateBox, v * looperGateFactor + looperGateOffset);
}

void KestrivelPatch::onLooperClearChanged (ParameterValue v)
{
    // Both choices clear, so every change does, even to the value the parameter already had.
    if (v != 0.0 && v != 1.0)
        return;

    if (auto* view = looperClearView.get())
    {
        const auto channels = view->cachedChannels;
        const auto frames = view->cachedSize;
        auto* samples = view->cachedData;

        // -1 lies outside the fader's range, so a cleared loop plays back as no movement at all.
        if (channels != 0 && frames > 0 && samples != nullptr)
            std::fill (samples, samples + frames * channels, -1.0);
    }

    dataRefs[0].touched = true;
}

void KestrivelPatch::setTrigPointMargin (double margin)
{
    trigPointMargin = margin;
    updateTrigPoints();
}

void KestrivelPatch::onQuantizeChanged (ParameterValue v)
{
    auto& quantizer = getQuantizer();
    syncEventTime (quantizer, eventTime);
    quantizer.quantizeSetting = v;

    const auto mode = std::trunc (v);
    quantizer.updateQuantizeMode (mode);

    // Under "Ext" incoming notes only release the held hits; they play none themselves.
    quantizer.midiInputPass = mode != 0.0 ? 1.0 : 0.0;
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

void KestrivelPatch::onTrigEnableChanged (bool rightSide, int position, ParameterValue v)
{
    auto& flags = rightSide ? rightEnableFlags : leftEnableFlags;
    auto& enables = rightSide ? rightTrigEnables : leftTrigEnables;

    flags[static_cast<size_t> (position)] = v;

    // The crossings read the whole side at once, so the list is always rewritten whole.
    enables.resize (flags.size());

    for (size_t i = 0; i < flags.size(); ++i)
        enables[i] = flags[i];
}

void KestrivelPatch::onBaseNoteChanged (ParameterValue v)
{
    // Incoming notes are read against one, the notes a hit sends are built on the other.
    auto& quantizer = getQuantizer();
    syncEventTime (quantizer, eventTime);
    quantizer.inputBaseNote = v;
    quantizer.outputBaseNote = v;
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

void KestrivelPatch::onGroupFilterChanged (int group, ParameterValue v)
{
    getGroupFilter (group).setFilterValue (v, eventTime);
}

} // namespace Tessera
