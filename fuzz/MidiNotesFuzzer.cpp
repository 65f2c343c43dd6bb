// The "midiNotes" setting as settings.xml gives it, once it is text: the note table made from it
// always holds a note in 0..127 for each of the 28 sample slots.

#include "FuzzSupport.h"

#include "SettingsStore.h"

#include <cmath>
#include <limits>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Settings reach the parser as the text of an XML attribute, which is valid UTF-8.
    const auto* text = reinterpret_cast<const char*> (data);

    if (size > (size_t) std::numeric_limits<int>::max() || ! juce::CharPointer_UTF8::isValidString (text, (int) size))
        return -1;

    const auto table = SettingsStore::parseMidiNotes (juce::String::fromUTF8 (text, (int) size));

    for (size_t slot = 0; slot < table.notes.size(); ++slot)
        if (! std::isfinite (table.notes[slot]) || table.notes[slot] < 0.0f || table.notes[slot] > 127.0f)
            Fuzz::fail ("slot " + juce::String ((int) slot) + " was given the note " + juce::String (table.notes[slot]));

    return 0;
}
