#pragma once

#include "CommonButton.h"

/** The preset selector's name plate: a CommonButton that draws, instead of its text and surface,
    only the component's name, in the window font in the look's ink at half opacity, narrowed
    when it is too long for the plate.
*/
class ButtonBrowse  : public CommonButton
{
public:
    static constexpr float fontHeight = 14.0f;
    static constexpr float fontKerning = 0.1f;

    explicit ButtonBrowse (const juce::String& text);

    void paint (juce::Graphics& g) override;

    juce::Typeface::Ptr typeface;

    /** Only its red, green and blue are drawn; the editor gives it the look's ink. */
    juce::Colour textColour { 0x00000000 };
    juce::Font font;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonBrowse)
};
