#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** One line of window text: drawn in capitals, half-transparent, in the window font, with no
    background.
*/
class WindowLabel  : public juce::Component
{
public:
    static constexpr float fontHeight = 20.0f;

    /** The text "untitled", centred. */
    WindowLabel();
    WindowLabel (const juce::String& text, juce::Justification justification);
    ~WindowLabel() override;

    void paint (juce::Graphics&) override;

    juce::String text { "untitled" };

    /** Drawn with its alpha replaced by 0x80. */
    juce::Colour colour { 0x00000000 };
    juce::Justification justification { juce::Justification::centred };
    juce::Font font;
    juce::Typeface::Ptr typeface;

    /** When set, the text keeps within this many pixels from the label's left edge (for a label
        that a button covers at its right); otherwise it may take the whole width.
    */
    std::optional<int> maximumTextWidth;

private:
    void applyStyle();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowLabel)
};
