#include "CommonButton.h"

#include "Palette.h"

CommonButton::CommonButton (const juce::String& textToShow)
    : text (textToShow)
{
}

void CommonButton::mouseEnter (const juce::MouseEvent&)   { setState (hovered, true); }
void CommonButton::mouseExit (const juce::MouseEvent&)    { setState (hovered, false); }
void CommonButton::mouseDown (const juce::MouseEvent&)    { setState (pressed, true); }

void CommonButton::mouseUp (const juce::MouseEvent&)
{
    setState (pressed, false);

    // The handler may delete this button (a window button that opens another window), taking
    // onClick with it; so it runs from a copy, and nothing of this object is touched afterwards.
    if (const auto handler = onClick)
        handler();
}

void CommonButton::paint (juce::Graphics& g)
{
    if (pressed)
        g.fillAll (Palette::surfacePressed);
    else if (hovered)
        g.fillAll (Palette::surfaceHover);

    g.setColour (Palette::textDark);
    g.drawText (text,
                juce::Rectangle<int> (8, 8, juce::jmax (getWidth() - 16, 0), juce::jmax (getHeight() - 16, 0)),
                justification, true);
}

void CommonButton::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void CommonButton::setJustification (juce::Justification newJustification)
{
    justification = newJustification;
    repaint();
}

void CommonButton::setState (bool& flag, bool newValue)
{
    flag = newValue;
    buttonStateChanged();
    repaint();
}
