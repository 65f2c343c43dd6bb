#include "WindowInput.h"

#include "Palette.h"
#include "WindowCaption.h"
#include "WindowFont.h"

WindowInput::WindowInput (const juce::String& textToShow)
{
    setText (textToShow, juce::dontSendNotification);
    applyStyle();
    look.font = font;

    // Like the other window widgets' captions, with its capitals' middle at the box's middle: the
    // window font's large ascent would otherwise put the text low in its outline.
    look.textTop = WindowCaption::lineArea (font, {}).getY();
}

WindowInput::~WindowInput() = default;

void WindowInput::applyStyle()
{
    setEditable (true, true, false);

    typeface = WindowFont::createTypeface();
    font = WindowFont::make (typeface, fontHeight);

    look.colour = Palette::whiteMid;
    look.justification = juce::Justification::centred;
    repaint();
}

void WindowInput::paintOverChildren (juce::Graphics& g)
{
    // Over the in-place editor too, which draws no outline of its own.
    g.setColour (Palette::whiteMid);
    g.drawRect (getLocalBounds(), 1);
}
