#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The flat outlined text button of the overlay windows: filled while the mouse is over it, while
    it is held, or while its owner keeps it selected, and a click on every mouse-up.
*/
class WindowButton  : public juce::Component
{
public:
    static constexpr float fontHeight = 20.0f;

    /** Room kept between the caption and the outline on either side. */
    static constexpr int captionMargin = 6;

    explicit WindowButton (const juce::String& text);
    ~WindowButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Drawn filled while set; the owner sets and clears it and repaints. */
    bool selected = false;

    /** Stored as given, drawn in capitals. */
    juce::String text;
    juce::Font font;
    juce::Typeface::Ptr typeface;

    /** Run as the very last step of every mouse-up; it may replace the window this button is in. */
    std::function<void()> onClick = [] {};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowButton)
};
