/*
 * Ties a button's toggle state to one host parameter and sorts presses: a menu click opens the
 * pop-up menu, any other goes on to the framework's button. The press decides for the whole
 * gesture, since drag and release only look at menuPressHeld.
 */
#include "ParameterToggleButton.h"

#include "ParameterMapPopupMenu.h"
#include "ParameterMenuClick.h"

ParameterToggleButton::ParameterToggleButton (CustomAudioProcessor& processorToUse, const juce::String& identifier)
    : juce::Button (identifier),
      processor (processorToUse),
      parameterIdentifier (identifier)
{
    if (auto* parameter = processor.getParameterState().getParameter (parameterIdentifier))
        attachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, *this, processor.getParameterState().undoManager);

    // A click flips the toggle state by itself; the attachment, when there is one, carries the
    // change to the parameter.
    setClickingTogglesState (true);
}

ParameterToggleButton::~ParameterToggleButton() = default;

void ParameterToggleButton::mouseDown (const juce::MouseEvent& e)
{
    menuPressHeld = ParameterMenuClick::isMenuClick (e);

    if (menuPressHeld)
    {
        ParameterMenuClick::showAtMouse (getPopupMenu(), *this);
        return;
    }

    juce::Button::mouseDown (e);
}

void ParameterToggleButton::mouseDrag (const juce::MouseEvent& e)
{
    // The framework's button would take a drag over it after a press it never saw for a press of
    // its own, and click on the release.
    if (! menuPressHeld)
        juce::Button::mouseDrag (e);
}

void ParameterToggleButton::mouseUp (const juce::MouseEvent& e)
{
    // Reads and clears the flag in one step, so a menu click's release is swallowed once and the
    // next gesture starts clean.
    if (std::exchange (menuPressHeld, false))
        return;

    juce::Button::mouseUp (e);
}

juce::PopupMenu ParameterToggleButton::getPopupMenu()
{
    if (auto* parameter = processor.getParameterState().getParameter (parameterIdentifier))
        return getParameterMapPopupMenu (*this, processor, *parameter);

    return {};
}
