#pragma once

#include "PresetItem.h"

/** The stack of rows of a preset column, as tall as all its rows together: it leaves room for
    the scroll bar when it is taller than its column, and keeps its place in the column as rows
    come and go.
*/
class PresetContainer  : public juce::Component
{
public:
    /** The room a column keeps at its right for the scroll bar when its rows do not fit. */
    static constexpr int scrollBarRoom = 10;

    PresetContainer();
    ~PresetContainer() override;

    /** Marks the row, or none, and clears the mark of every other row; with notify, then reports
        the row as clicked, as the last thing it does.
    */
    void select (PresetItem* row, bool notify);

    /** The rows, in the order they are shown. */
    juce::Array<PresetItem*> get_rows() const;

    void childrenChanged() override;
    void parentHierarchyChanged() override;
    void parentSizeChanged() override;

    /** Sizes itself to its rows and stacks them; the framework tells a component of children
        taken away only while it is on screen, so whoever takes rows away calls this too.
    */
    void lay_out();

    std::function<void (PresetItem*)> onItemClicked = [] (PresetItem*) {};

private:

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetContainer)
};
