#pragma once

#include <juce_core/juce_core.h>

/**
    Reads a whole file that came from outside (a kit description, a preset, settings.xml) with
    no more trust than it deserves: it must be a regular file (a named pipe, a device such as a
    link to /dev/zero, a socket or a folder is refused), opening it never waits for a writer, and
    its size is measured by reading at most maxBytes + 1 bytes, never taken from what the file
    system reports (which is 0 for such files).
*/
/** On failure the message gives the reason without the path ("it is not a regular file"). */
juce::Result readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& contents);
