#pragma once

#include <juce_graphics/juce_graphics.h>

/** Writes SVG documents of filled and stroked paths, the form of every line drawing and logo. */
class SvgText
{
public:
    SvgText (float width, float height);

    void fill (const juce::Path& path, juce::Colour colour);
    void stroke (const juce::Path& path, juce::Colour colour, float thickness);

    juce::String toString() const;

    /** Path data in SVG's syntax, two decimals, in the path's own units. */
    static juce::String pathData (const juce::Path& path);

private:
    static juce::String colourText (juce::Colour colour);

    float width, height;
    juce::StringArray elements;
};
