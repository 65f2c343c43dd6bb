#include "WindowCaption.h"

#include "FittedText.h"

float WindowCaption::capitalHeight (const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "H", 0.0f, 0.0f);

    juce::Path outline;
    glyphs.createPath (outline);

    // The baseline is at 0, so the capital's top lies at minus its height.
    return juce::jmax (0.0f, -outline.getBounds().getY());
}

juce::Rectangle<float> WindowCaption::lineArea (const juce::Font& font, juce::Rectangle<int> area)
{
    // Centred in an area, a line's box has its top at (area height - font height) / 2, its
    // baseline an ascent lower and its capitals' middle half their height above that.
    const auto capitalsMiddleBelowLineMiddle = font.getAscent() - font.getHeight() * 0.5f - capitalHeight (font) * 0.5f;
    return area.toFloat().translated (0.0f, -capitalsMiddleBelowLineMiddle);
}

void WindowCaption::draw (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                          juce::Rectangle<int> area, juce::Justification justification)
{
    const auto fitted = FittedText::fit (text, font, (float) area.getWidth());
    const auto horizontal = juce::Justification (justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);

    g.setFont (fitted);
    g.drawText (text, lineArea (fitted, area), horizontal, true);
}
