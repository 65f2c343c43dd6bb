#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ModifiedLabel;

/** The look that a ModifiedLabel carries for itself and its in-place editor: one font, one colour
    and one justification for the text, the editor and its highlight, and no outlines.
*/
class ModifiedLabelThemedLook  : public juce::LookAndFeel_V4
{
public:
    explicit ModifiedLabelThemedLook (ModifiedLabel& ownerToDetachFrom);
    ~ModifiedLabelThemedLook() override;

    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
    void drawLabel (juce::Graphics&, juce::Label&) override;

    bool editing = false;
    juce::Font font;
    juce::Colour colour { 0x00000000 };
    juce::Justification justification { juce::Justification::centred };

    /** How far below the label's top the area that the text is justified in begins. */
    float textTop = 4.0f;
    ModifiedLabel& owner;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModifiedLabelThemedLook)
};
