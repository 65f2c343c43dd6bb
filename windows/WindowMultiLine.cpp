/*
 * Lays the paragraph out twice on every paint, first to measure its height and then to place it,
 * so a change of text or size needs no more than a repaint.
 */
#include "WindowMultiLine.h"

#include "Palette.h"
#include "WindowFont.h"

WindowMultiLine::WindowMultiLine()
{
    typeface = WindowFont::createTypeface();
    font = WindowFont::make (typeface, fontHeight);
}

WindowMultiLine::~WindowMultiLine() = default;

juce::GlyphArrangement WindowMultiLine::layOutText() const
{
    // An empty line before and after the text, so that the block sits a little lower than its ink
    // alone would.
    const auto lines = "\n" + text.toUpperCase() + "\n";
    const auto lineWidth = (float) juce::jmax (getWidth() - 2 * sideMargin, 0);

    juce::GlyphArrangement measured;
    measured.addJustifiedText (font, lines, 0.0f, 0.0f, lineWidth, juce::Justification::left, 0.0f);
    // Minus one takes in all glyphs, and false leaves out white space, so the added empty lines do
    // not count.
    const auto inkHeight = measured.getBoundingBox (0, -1, false).getHeight();

    // Baseline of the leading empty line: height 176 and ink 100 give 38 - 5 = 33, with the
    // visible text starting a line lower.
    const auto firstBaseline = (int) (((float) juce::jmax (getHeight(), 0) - inkHeight) * 0.5f) - 5;

    juce::GlyphArrangement arrangement;
    arrangement.addJustifiedText (font, lines, (float) sideMargin, (float) firstBaseline, lineWidth,
                                  juce::Justification::centred, 0.0f);
    return arrangement;
}

void WindowMultiLine::paint (juce::Graphics& g)
{
    g.setColour (Palette::whiteMid);
    g.setFont (font);
    layOutText().draw (g);
}
