#pragma once

#include <juce_graphics/juce_graphics.h>

/** The named colours that the editor's looks, its flat buttons and every overlay window draw with.
    Each exists once in the process and never changes, so every plug-in instance shares them.
*/
struct Palette
{
    // Text on light surfaces, and the same ink faded for outlines and highlights.
    static inline const juce::Colour textDark       { 0xff282727 };
    static inline const juce::Colour textDarkFaint  { 0x20282727 };

    // Light surfaces: at rest, under the mouse, and pressed.
    static inline const juce::Colour surfaceLight   { 0xffe2e6ed };
    static inline const juce::Colour surfaceHover   { 0xffced2d9 };
    static inline const juce::Colour surfacePressed { 0xffbabec5 };

    // White at three strengths for text and marks on the dark windows.
    static inline const juce::Colour whiteHigh      { 0xa8ffffff };
    static inline const juce::Colour whiteMid       { 0x80ffffff };
    static inline const juce::Colour whiteLow       { 0x40ffffff };

    static inline const juce::Colour windowBackground { 0xff181b1f };
};
