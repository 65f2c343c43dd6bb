#include "ButtonBrowse.h"

#include "WindowFont.h"

ButtonBrowse::ButtonBrowse (const juce::String& textToShow)
    : CommonButton (textToShow),
      typeface (WindowFont::createTypeface()),
      font (WindowFont::make (typeface, fontHeight, fontKerning))
{
}

void ButtonBrowse::paint (juce::Graphics& g)
{
    g.setColour (textColour.withAlpha ((juce::uint8) 0x80));
    g.setFont (font);
    g.drawText (getName(), getLocalBounds(), justification, true);
}
