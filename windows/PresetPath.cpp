#include "PresetPath.h"

#include "FittedText.h"
#include "Palette.h"
#include "WindowFont.h"

PresetPath::PresetPath()
{
    typeface = WindowFont::createTypeface();
    font = WindowFont::make (typeface, fontHeight);
}

PresetPath::~PresetPath() = default;

void PresetPath::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setColour (Palette::whiteLow);
    g.fillRect (0, h - 1, w, 1);

    // The line is lower than the font is high: the letters are made to fit above the line, so
    // that none of them is cut off at the bottom.
    const auto textHeight = juce::jmax (0, h - 1);
    const auto fitted = font.withHeight (juce::jmin (font.getHeight(), (float) textHeight));

    g.setColour (Palette::whiteMid);
    FittedText::drawNarrowed (g, prefix + text, fitted, { 0, 0, w, textHeight }, justification);
}
