/*
 * Turns a list of names into juce::Identifier constants, so that reading and writing code share
 * one spelling. The constants have internal linkage: each source file that includes this header
 * builds its own set during static initialisation, and a static object in one file must not count
 * on another file's set being ready. The two helper macros are undefined again at the end, so they
 * don't reach the including file.
 */
#pragma once

#include <juce_core/juce_core.h>

// Names of every element and attribute in the host state, preset files, kit descriptions and
// settings.xml; several also name parameters and patch inports, so they are spelt exactly as the
// patch spells them.
namespace Ids
{
// The constant's own name becomes its text, so renaming a constant also changes what is read from
// and written to files. Case counts: KIT and kit are two different identifiers.
#define KESTRIVEL_DECLARE_ID(name) const juce::Identifier name (#name);
// For texts that can't be a C++ name, such as "Kit Groups" with its space; here the constant can
// be renamed without touching the text.
#define KESTRIVEL_DECLARE_ID_AS(name, text) const juce::Identifier name (text);

    KESTRIVEL_DECLARE_ID (KESTRIVEL)
    KESTRIVEL_DECLARE_ID (KIT)
    KESTRIVEL_DECLARE_ID (SAMPLES)
    KESTRIVEL_DECLARE_ID (SAMPLE)
    KESTRIVEL_DECLARE_ID (GROUPS)
    KESTRIVEL_DECLARE_ID (GROUP)
    KESTRIVEL_DECLARE_ID (id)
    KESTRIVEL_DECLARE_ID (name)
    KESTRIVEL_DECLARE_ID (isFactory)
    KESTRIVEL_DECLARE_ID (provider)
    KESTRIVEL_DECLARE_ID (kit)
    KESTRIVEL_DECLARE_ID (group)
    KESTRIVEL_DECLARE_ID_AS (kitGroups, "Kit Groups")
    KESTRIVEL_DECLARE_ID (gain)
    KESTRIVEL_DECLARE_ID_AS (kitGains, "Kit Gains")
    KESTRIVEL_DECLARE_ID (pan)
    KESTRIVEL_DECLARE_ID_AS (kitPans, "Kit Pans")
    KESTRIVEL_DECLARE_ID (pitch)
    KESTRIVEL_DECLARE_ID_AS (kitPitches, "Kit Pitches")
    KESTRIVEL_DECLARE_ID_AS (refreshTrigPoints, "Refresh Trig Points")
    KESTRIVEL_DECLARE_ID (Quantize)
    KESTRIVEL_DECLARE_ID (Quant_Off)
    KESTRIVEL_DECLARE_ID (Quant_32nt)
    KESTRIVEL_DECLARE_ID (Quant_32n)
    KESTRIVEL_DECLARE_ID (Quant_16nt)
    KESTRIVEL_DECLARE_ID (Quant_16n)
    KESTRIVEL_DECLARE_ID (Quant_8nt)
    KESTRIVEL_DECLARE_ID (Quant_8n)
    KESTRIVEL_DECLARE_ID (Quant_Ext)
    KESTRIVEL_DECLARE_ID (PARAM)
    KESTRIVEL_DECLARE_ID (value)
    KESTRIVEL_DECLARE_ID (Fader)
    KESTRIVEL_DECLARE_ID_AS (looperEnable, "Looper Enable")
    KESTRIVEL_DECLARE_ID_AS (looperBars, "Looper Bars")
    KESTRIVEL_DECLARE_ID_AS (looperClear, "Looper Clear")
    KESTRIVEL_DECLARE_ID (SETTINGS)
    KESTRIVEL_DECLARE_ID (theme)
    KESTRIVEL_DECLARE_ID (windowWidth)
    KESTRIVEL_DECLARE_ID (windowHeight)
    KESTRIVEL_DECLARE_ID (midiNotes)
    KESTRIVEL_DECLARE_ID (checkForUpdates)
    KESTRIVEL_DECLARE_ID (lastUpdateCheck)
    KESTRIVEL_DECLARE_ID (releaseNotesUrl)
    KESTRIVEL_DECLARE_ID (MIDI_CC_MAPPINGS)
    KESTRIVEL_DECLARE_ID (MIDI_CC_MAPPING)
    KESTRIVEL_DECLARE_ID (ccNumber)
    KESTRIVEL_DECLARE_ID (parameterIdentifier)
    KESTRIVEL_DECLARE_ID (min)
    KESTRIVEL_DECLARE_ID (max)

#undef KESTRIVEL_DECLARE_ID_AS
#undef KESTRIVEL_DECLARE_ID
} // namespace Ids
