#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The line above the preset columns that says what is selected, and keeps the whole path of it
    for the browser's way up.
*/
class PresetPath  : public juce::Component
{
public:
    static constexpr const char* prefix = "Selected: ";
    static constexpr float fontHeight = 18.0f;

    PresetPath();
    ~PresetPath() override;

    void paint (juce::Graphics&) override;

    /** Shown after the prefix. */
    juce::String text;
    juce::Font font;
    juce::Typeface::Ptr typeface;
    juce::Justification justification { juce::Justification::left };

    /** The whole path last shown. */
    juce::String path;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPath)
};
