#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One row of a preset column: a preset file or a folder, shown by its name, marked while it is
    the selected one and lit while the mouse is over it; a click anywhere on it is reported.
*/
class PresetItem  : public juce::Component
{
public:
    static constexpr int height = 32;
    static constexpr float fontHeight = 20.0f;
    static constexpr int textIndent = 8;

    explicit PresetItem (const juce::File& file);
    ~PresetItem() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** What the row shows: a preset's name without its extension, or a folder's whole name. */
    const juce::String& get_name() const noexcept    { return name; }

    /** Run with the row as the last step of every mouse-up; it may take the row away. */
    std::function<void (PresetItem*)> onClick = [] (PresetItem*) {};

    bool hovered = false;
    bool selected = false;
    const juce::File file;
    juce::Font font;
    juce::Typeface::Ptr typeface;

private:
    const juce::String name;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetItem)
};
