#include "ButtonBrowse.h"

#include "FittedText.h"
#include "WindowFont.h"

ButtonBrowse::ButtonBrowse (const juce::String& textToShow)
    : CommonButton (textToShow),
      typeface (WindowFont::createTypeface()),
      font (WindowFont::make (typeface, fontHeight, fontKerning))
{
}

void ButtonBrowse::paint (juce::Graphics& g)
{
    // Narrowed before it is cut: "select preset" and most names fit the plate whole.
    g.setColour (textColour.withAlpha ((juce::uint8) 0x80));
    FittedText::draw (g, getName(), font, getLocalBounds(), justification);
}
