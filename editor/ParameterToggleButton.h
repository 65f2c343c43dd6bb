#pragma once

#include "CustomAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    An invisible on/off button bound to one host parameter, laid over a well of the background
    picture; a light elsewhere shows its state. A right or Ctrl click asks it for its pop-up menu
    and leaves the state alone.
*/
class ParameterToggleButton  : public juce::Button
{
public:
    /** Named after the identifier; without a parameter of that identifier it only toggles itself. */
    ParameterToggleButton (CustomAudioProcessor& processor, const juce::String& parameterIdentifier);
    ~ParameterToggleButton() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics&, bool, bool) override {}

    /** The menu a right or Ctrl click shows: the MIDI CC mapping menu of the parameter, rebuilt
        on every click; empty while no editor is open or without a parameter.
    */
    virtual juce::PopupMenu getPopupMenu();

    CustomAudioProcessor& processor;
    const juce::String parameterIdentifier;

private:
    std::unique_ptr<juce::ButtonParameterAttachment> attachment;

    // Set while a menu click is held: its drag never presses the button, its release never clicks.
    bool menuPressHeld = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterToggleButton)
};
