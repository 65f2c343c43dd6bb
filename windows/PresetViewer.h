#pragma once

#include "PresetContainer.h"
#include "PresetScroller.h"

#include <memory>
#include <vector>

/** One column of the preset browser: its rows, scrolled one row per turn of the mouse wheel or
    by the scroll bar, and a note when there is nothing to show.
*/
class PresetViewer  : public juce::Component
{
public:
    static constexpr const char* emptyText = "no files to show";
    static constexpr float fontHeight = 20.0f;

    PresetViewer();
    ~PresetViewer() override;

    /** Adds a row for the file at the bottom. */
    void add_item (const juce::File& file);

    /** Takes every row away. */
    void remove_items();

    void paint (juce::Graphics&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    PresetContainer container;
    PresetScroller scroller { container };
    std::vector<std::unique_ptr<PresetItem>> items;

    /** Told of every clicked row; the click may list the column again and delete the row. */
    std::function<void (PresetItem*)> onItemSelected = [] (PresetItem*) {};

    juce::Font font;
    juce::Typeface::Ptr typeface;

private:
    void put_rows_at (int top);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetViewer)
};
