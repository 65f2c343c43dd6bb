#pragma once

#include <juce_graphics/juce_graphics.h>

/** How the window widgets draw their one line of capitals: fitted to the area's width, and placed
    so that the middle of the capitals lies at the middle of the area's height. Centring the font's
    whole line instead would not do: the window font's ascent is far larger than its descent, so
    the capitals would sit low.
*/
struct WindowCaption
{
    /** How far the font's capitals reach above the baseline. */
    static float capitalHeight (const juce::Font& font);

    /** The area in which centring the font's line puts its capitals in the middle of the given
        area's height; as wide as that area.
    */
    static juce::Rectangle<float> lineArea (const juce::Font& font, juce::Rectangle<int> area);

    /** Draws the text fitted to the area's width (see FittedText) with its capitals centred in the
        area's height, placed across by the justification's horizontal part.
    */
    static void draw (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                      juce::Rectangle<int> area, juce::Justification justification);
};
