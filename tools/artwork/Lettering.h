#pragma once

#include <juce_graphics/juce_graphics.h>

/** Turns text into outlines with the DejaVu Sans faces, so that the line drawings and logos carry
    their lettering as shapes and need no font where they are drawn.
*/
class Lettering
{
public:
    /** Reads the regular and bold faces from the folder that holds Debian's DejaVu fonts. */
    explicit Lettering (const juce::File& fontFolder);

    bool isValid() const   { return regular != nullptr && bold != nullptr; }

    enum class Weight { regular, bold };

    /** One line of text whose capitals are vertically centred on anchor.y; anchor.x is its left
        edge, centre or right edge as the justification says. Height is the font height.
    */
    juce::Path line (const juce::String& text, float height, Weight weight, juce::Point<float> anchor,
                     juce::Justification justification, float extraKerning = 0.0f) const;

    /** The same text laid at baseline 0 from x 0, for callers that place it themselves. */
    juce::Path atOrigin (const juce::String& text, float height, Weight weight, float extraKerning = 0.0f) const;

    /** Height of the capitals of a face at the given font height. */
    float capHeight (float height, Weight weight) const;

private:
    juce::Font font (float height, Weight weight, float extraKerning) const;

    juce::Typeface::Ptr regular, bold;
};
