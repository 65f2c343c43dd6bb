#pragma once

#include "ModifiedLabel.h"

/** The one-line text entry of the windows: a styled label, edited on a click, with its text and
    its editor centred in the window font and a thin outline that stays while editing.
*/
class WindowInput  : public ModifiedLabel
{
public:
    static constexpr float fontHeight = 20.0f;

    explicit WindowInput (const juce::String& text);
    ~WindowInput() override;

    void paintOverChildren (juce::Graphics&) override;

    juce::Typeface::Ptr typeface;
    juce::Font font;

private:
    void applyStyle();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowInput)
};
