#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The flat, dark look of the MIDI mappings window: every framework widget inside it (combo boxes
    and their menus, sliders and their text boxes, text buttons and labels) draws with the window
    font at one size, the shared palette, square corners and button texts in capitals.
*/
class WindowLookAndFeel  : public juce::LookAndFeel_V4
{
public:
    static constexpr float fontHeight = 20.0f;

    /** Arrow strength of a combo box that can be used, and of one that cannot. */
    static constexpr juce::uint8 enabledArrowAlpha = 0xe6;
    static constexpr juce::uint8 disabledArrowAlpha = 0x33;

    WindowLookAndFeel();
    ~WindowLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    juce::Font getPopupMenuFont() override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;

    juce::Typeface::Ptr typeface;

    /** Every font this look hands out is a copy of this one. */
    juce::Font font;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowLookAndFeel)
};
