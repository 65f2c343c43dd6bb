#pragma once

#include <juce_core/juce_core.h>

/** One tie between a MIDI controller and a parameter: CC values 0..127 move the parameter
    linearly from min to max (normalised values; min above max inverts the direction).
*/
struct MidiCcMapping
{
    /** The controller number 0..127, or placeholderCc while the mapping waits for MIDI learn. */
    int ccNumber = placeholderCc;
    juce::Identifier parameterIdentifier;
    float min = 0.0f;
    float max = 1.0f;

    /** The last CC value seen for this mapping; never stored. */
    int lastValue = 0;

    static constexpr int placeholderCc = -1;
};
