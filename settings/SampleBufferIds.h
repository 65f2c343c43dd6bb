#pragma once

#include <juce_core/juce_core.h>

// The patch's 28 external sample buffers, in trigger-slot order ("TRIG_01L" ... "COUNTB_4"). The
// entries of the "midiNotes" setting follow this order, and the kit manager finds a slot's entry by it.
extern const juce::StringArray sampleBufferIds;
