#pragma once

#include "DrumVoice.h"

#include <string>
#include <vector>

/**
    The default kit "Kit01" of provider "Pellwick": one synthesised sound per sample slot, with
    the group, gain, pan and pitch its description gives each slot.
*/
namespace DefaultKit
{
    constexpr const char* provider = "Pellwick";
    constexpr const char* identifier = "Kit01";
    constexpr int sampleRate = 44100;

    struct Slot
    {
        std::string id;
        DrumVoice voice;
        int numChannels;
        int bitsPerSample;
        int group;
        double gainDb;
        double pan;
        double pitch;
    };

    /** The 28 slots, "TRIG_01L" to "COUNTB_4", in slot order. */
    std::vector<Slot> makeSlots();

    /** Writes kitsFolder/Pellwick/Kit01.xml and one WAV file per slot in kitsFolder/Pellwick/Kit01.
        Returns false, having said why on the error stream, when something cannot be written.
    */
    bool write (const std::string& kitsFolder);
}
