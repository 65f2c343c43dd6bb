#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A flat text button drawn in code: no fill at rest, the light surface greys under the mouse and
    while pressed, and a click on every mouse-up, whichever button and wherever it is released.
*/
class CommonButton  : public juce::Component
{
public:
    explicit CommonButton (const juce::String& text);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    virtual void setText (const juce::String& newText);
    virtual void setJustification (juce::Justification newJustification);

    /** Runs after every change of hovered or pressed; for subclasses that follow the state. */
    virtual void buttonStateChanged() {}

    bool hovered = false;
    bool pressed = false;
    juce::String text;
    juce::Justification justification { juce::Justification::centred };

    /** Run as the very last step of every mouse-up; it may delete this button. */
    std::function<void()> onClick = [] {};

private:
    void setState (bool& flag, bool newValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommonButton)
};
