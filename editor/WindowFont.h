#pragma once

#include <juce_graphics/juce_graphics.h>

/** The embedded window font (DejaVu Sans). Every window and window widget makes its own typeface
    from it when it is built, so nothing is loaded while painting.
*/
struct WindowFont
{
    static juce::Typeface::Ptr createTypeface();

    /** A plain font of the typeface at the height, horizontal scale 1 and the extra kerning. */
    static juce::Font make (const juce::Typeface::Ptr& typeface, float height, float extraKerning = 0.0f);
};
