/*
 * Loads two typefaces from font files and cuts text into paths, with line positioning what
 * atOrigin lays out. A face that can't be read stays null, so isValid has to be checked before any
 * text is cut.
 */
#include "Lettering.h"

namespace
{
    juce::Typeface::Ptr loadFace (const juce::File& file)
    {
        juce::MemoryBlock data;

        if (! file.loadFileAsData (data) || data.getSize() == 0)
            return nullptr;

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }
}

Lettering::Lettering (const juce::File& fontFolder)
    : regular (loadFace (fontFolder.getChildFile ("DejaVuSans.ttf"))),
      bold (loadFace (fontFolder.getChildFile ("DejaVuSans-Bold.ttf")))
{
}

juce::Font Lettering::font (float height, Weight weight, float extraKerning) const
{
    return juce::Font (weight == Weight::bold ? bold : regular).withHeight (height).withExtraKerningFactor (extraKerning);
}

juce::Path Lettering::atOrigin (const juce::String& text, float height, Weight weight, float extraKerning) const
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font (height, weight, extraKerning), text, 0.0f, 0.0f);

    juce::Path path;
    glyphs.createPath (path);
    return path;
}

float Lettering::capHeight (float height, Weight weight) const
{
    // The baseline is at 0 and y grows downwards, so the top of the H is negative.
    return -atOrigin ("H", height, weight).getBounds().getY();
}

juce::Path Lettering::line (const juce::String& text, float height, Weight weight, juce::Point<float> anchor,
                            juce::Justification justification, float extraKerning) const
{
    auto path = atOrigin (text, height, weight, extraKerning);
    // These are the bounds of the ink, so a glyph's side bearings don't disturb the alignment.
    const auto bounds = path.getBounds();

    float x = anchor.x - bounds.getX();

    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = anchor.x - bounds.getCentreX();
    else if (justification.testFlags (juce::Justification::right))
        x = anchor.x - bounds.getRight();

    // The H sets the baseline whatever the text holds, so labels on one anchor.y line up. Capitals
    // 6 units tall at y 100 would span 97 to 103.
    const float baseline = anchor.y + capHeight (height, weight) * 0.5f;
    path.applyTransform (juce::AffineTransform::translation (x, baseline));
    return path;
}
