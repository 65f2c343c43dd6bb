#include "FittedText.h"

namespace
{
    // The width the glyph layout measures can differ from the font's estimate in the last bits;
    // a fitted text must never come out a hair too wide and lose its end to an ellipsis.
    constexpr float widthMargin = 0.999f;
}

juce::Font FittedText::narrow (const juce::String& text, const juce::Font& font, float maxWidth)
{
    const auto width = font.getStringWidthFloat (text);

    if (width <= maxWidth)
        return font;

    const auto room = juce::jmax (0.0f, maxWidth) * widthMargin;
    auto narrowed = font;
    narrowed.setHorizontalScale (font.getHorizontalScale() * juce::jmax (minimumHorizontalScale, room / width));
    return narrowed;
}

juce::Font FittedText::fit (const juce::String& text, const juce::Font& font, float maxWidth)
{
    const auto width = font.getStringWidthFloat (text);

    if (width <= maxWidth)
        return font;

    const auto room = juce::jmax (0.0f, maxWidth) * widthMargin;

    // A text's width grows in proportion to both its horizontal scale and its height.
    const auto scale = juce::jmax (minimumHorizontalScale, room / width);
    auto fitted = font;
    fitted.setHorizontalScale (font.getHorizontalScale() * scale);

    const auto narrowedWidth = width * scale;

    if (narrowedWidth > room)
        fitted.setHeight (font.getHeight() * juce::jmax (minimumHeightRatio, room / narrowedWidth));

    return fitted;
}

void FittedText::draw (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                       juce::Rectangle<int> area, juce::Justification justification)
{
    g.setFont (fit (text, font, (float) area.getWidth()));
    g.drawText (text, area, justification, true);
}

void FittedText::drawNarrowed (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                               juce::Rectangle<int> area, juce::Justification justification)
{
    g.setFont (narrow (text, font, (float) area.getWidth()));
    g.drawText (text, area, justification, true);
}
