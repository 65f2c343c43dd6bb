/*
 * Draws a flat captioned button whose fill is worked out from the live mouse state while painting,
 * so each mouse handler needs only to ask for a repaint, and mouseUp then runs the click handler.
 */
#include "WindowButton.h"

#include "Palette.h"
#include "WindowCaption.h"
#include "WindowFont.h"

WindowButton::WindowButton (const juce::String& textToShow)
    : text (textToShow)
{
    typeface = WindowFont::createTypeface();
    font = WindowFont::make (typeface, fontHeight);
}

WindowButton::~WindowButton() = default;

void WindowButton::mouseEnter (const juce::MouseEvent&)  { repaint(); }
void WindowButton::mouseExit (const juce::MouseEvent&)   { repaint(); }
void WindowButton::mouseDown (const juce::MouseEvent&)   { repaint(); }

// JUCE sends the release to the component that took the press, so letting go outside the button
// also clicks.
void WindowButton::mouseUp (const juce::MouseEvent&)
{
    repaint();

    // Run from a copy and touch nothing afterwards: the handler may take this button away.
    if (const auto handler = onClick)
        handler();
}

void WindowButton::paint (juce::Graphics& g)
{
    if (isMouseButtonDown() || selected || isMouseOver())
        g.fillAll (Palette::whiteMid);

    g.setColour (Palette::whiteMid);
    g.drawRect (getLocalBounds(), 1);

    WindowCaption::draw (g, text.toUpperCase(), font, getLocalBounds().reduced (captionMargin, 0), juce::Justification::centred);
}
