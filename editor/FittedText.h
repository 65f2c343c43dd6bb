#pragma once

#include <juce_graphics/juce_graphics.h>

/** One line of text drawn so that it fits the width it may take: first narrower, down to 70 % of
    its width, then smaller, down to 60 % of its height; only a text that is still too wide then
    ends in an ellipsis. A text that fits is drawn unchanged.
*/
struct FittedText
{
    static constexpr float minimumHorizontalScale = 0.7f;
    static constexpr float minimumHeightRatio = 0.6f;

    /** The font, narrowed and then shrunk only as far as needed, in which the text takes at most
        maxWidth; the limits above are never passed.
    */
    static juce::Font fit (const juce::String& text, const juce::Font& font, float maxWidth);

    /** Draws the text in the area with the font fitted to the area's width (juce::Graphics::drawText
        with an ellipsis as the last resort), in the context's current colour.
    */
    static void draw (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                      juce::Rectangle<int> area, juce::Justification justification);

    /** The font narrowed only, as far as needed and allowed, keeping its height. */
    static juce::Font narrow (const juce::String& text, const juce::Font& font, float maxWidth);

    /** Draws the text narrowed only, ending in an ellipsis when still too wide: for names the
        user chose, which should keep one size from line to line.
    */
    static void drawNarrowed (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                              juce::Rectangle<int> area, juce::Justification justification);
};
