#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The framework's look, given to the release-notes text area so that its owner can colour the
    scroll bar's thumb; it changes nothing by itself.
*/
class CustomLookAndFeel  : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel() = default;
    ~CustomLookAndFeel() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel)
};
