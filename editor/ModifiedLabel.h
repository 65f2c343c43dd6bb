#pragma once

#include "ModifiedLabelThemedLook.h"

#include <functional>

/** A label that draws itself and its in-place editor with its own look, and hands the editor's
    whole text to its owner after every keystroke.
*/
class ModifiedLabel  : public juce::Label
{
public:
    ModifiedLabel();
    ~ModifiedLabel() override;

    std::function<void (const juce::String&)> onEditorTextChange = [] (const juce::String&) {};

    // Declared after the callback: destroyed first, and it detaches itself from this label.
    ModifiedLabelThemedLook look { *this };

private:
    void styleEditor();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModifiedLabel)
};
