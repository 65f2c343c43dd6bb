/*
 * Creates the typeface from embedded font data, then sets every property of a font explicitly, so
 * its look follows from the arguments of make() alone.
 */
#include "WindowFont.h"

#include "EmbeddedResources.h"

juce::Typeface::Ptr WindowFont::createTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (EmbeddedResources::mmrtext_ttf,
                                                    (size_t) EmbeddedResources::mmrtext_ttfSize);
}

juce::Font WindowFont::make (const juce::Typeface::Ptr& typeface, float height, float extraKerning)
{
    juce::Font font (typeface);
    font.setHeight (height);
    font.setStyleFlags (juce::Font::plain);
    font.setHorizontalScale (1.0f);
    font.setExtraKerningFactor (extraKerning);
    return font;
}
