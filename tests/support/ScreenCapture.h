#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/**
    What the X server shows in an area of the screen, read back from the screen itself rather than
    painted anew: a window's picture exactly as a player sees it, whoever drew it (this process, or
    a plug-in inside it with its own connection to the server). Empty when there is no display.
    A program that uses it compiles ScreenCapture.cpp itself and links X11.
*/
juce::Image captureScreenArea (juce::Rectangle<int> area);

/** Captures until two reads in a row agree, so that a window still painting is waited for. */
juce::Image captureSettledScreenArea (juce::Rectangle<int> area, const std::function<void()>& between);

/** Writes the picture as a PNG, replacing the file; false when it cannot. */
bool writePng (const juce::Image& image, const juce::File& file);
