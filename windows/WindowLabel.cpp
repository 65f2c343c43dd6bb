#include "WindowLabel.h"

#include "WindowCaption.h"
#include "WindowFont.h"

WindowLabel::WindowLabel()
{
    applyStyle();
}

WindowLabel::WindowLabel (const juce::String& textToShow, juce::Justification justificationToUse)
    : text (textToShow),
      justification (justificationToUse)
{
    applyStyle();
}

WindowLabel::~WindowLabel() = default;

void WindowLabel::applyStyle()
{
    colour = juce::Colours::white;
    typeface = WindowFont::createTypeface();
    font = WindowFont::make (typeface, fontHeight);
}

void WindowLabel::paint (juce::Graphics& g)
{
    auto textWidth = getWidth();

    if (maximumTextWidth.has_value())
        textWidth = juce::jlimit (0, textWidth, *maximumTextWidth);

    g.setColour (colour.withAlpha ((juce::uint8) 0x80));

    // Placed as the window buttons place their captions, so a label and the buttons in its row
    // share one line.
    WindowCaption::draw (g, text.toUpperCase(), font, { 0, 0, textWidth, getHeight() }, justification);
}
