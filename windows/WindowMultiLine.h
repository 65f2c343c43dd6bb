#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A window paragraph: the text in capitals, word-wrapped, each line centred, and the whole block
    centred in the box between 16 px margins.
*/
class WindowMultiLine  : public juce::Component
{
public:
    static constexpr float fontHeight = 18.0f;
    static constexpr int sideMargin = 16;

    WindowMultiLine();
    ~WindowMultiLine() override;

    void paint (juce::Graphics&) override;

    /** The lines as paint draws them, in this component's coordinates. */
    juce::GlyphArrangement layOutText() const;

    juce::String text { "untitled" };
    juce::Font font;
    juce::Typeface::Ptr typeface;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowMultiLine)
};
