#pragma once

#include "UridMap.h"

#include <lilv/lilv.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/** The URIDs the host writes and reads. */
struct Urids
{
    explicit Urids (UridMap& uridMap);

    const LV2_URID atomChunk, atomSequence, atomInt, atomFloat, atomUrid, midiEvent;
    const LV2_URID timePosition, timeFrame, timeSpeed, timeBar, timeBarBeat, timeBeat;
    const LV2_URID timeBeatUnit, timeBeatsPerBar, timeBeatsPerMinute;
    const LV2_URID patchSet, patchProperty, patchValue;
    const LV2_URID maxBlockLength, minBlockLength, nominalBlockLength, sampleRate;
};

/** The plug-in's ports, sorted into the roles this host plays them in: audio inputs are given
    silence, control inputs their defaults, and the atom input takes the host's sequence. */
struct PortPlan
{
    std::vector<uint32_t> audioOutputs;
    std::vector<uint32_t> audioInputs;
    std::vector<std::pair<uint32_t, float>> controlInputs; // index and default value
    std::vector<uint32_t> controlOutputs;
    std::vector<uint32_t> otherAtomInputs;  // handed an empty sequence every block
    std::vector<uint32_t> otherAtomOutputs; // handed room to write in, and not read
    int64_t atomInput = -1;                 // the first atom input that takes MIDI
    int64_t atomOutput = -1;
    int64_t latencyOutput = -1;
    size_t atomBufferBytes = 65536;
    bool atomInputTakesTimePosition = false;
    bool atomOutputGivesMidi = false;
};

/** Sorts the plug-in's ports; false, with the reasons printed, for a port this host cannot connect. */
bool planPorts (LilvWorld* world, const LilvPlugin* plugin, PortPlan& plan);

/** Whether the ports are those of the product; the reasons are printed when they are not. */
bool checkPlan (const PortPlan& plan);
