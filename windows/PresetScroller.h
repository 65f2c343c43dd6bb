#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The thin scroll bar at the right edge of a preset column: shown only while the rows it
    scrolls are taller than the column, its thumb follows their position, and dragging it or
    pressing on its track moves them.
*/
class PresetScroller  : public juce::Component,
                        private juce::ComponentListener
{
public:
    static constexpr int maximumWidth = 10;

    /** Follows the target, which must outlive it, through the target's moves and resizes. */
    explicit PresetScroller (juce::Component& targetToFollow);
    ~PresetScroller() override;

    /** Places the bar at its column's right edge and brings the thumb up to date; nothing while
        a drag is going on.
    */
    void update();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    void parentSizeChanged() override;

    bool dragging = false;
    int thumbHeight = 1;
    float thumbY = 0.0f;
    float dragStartY = 0.0f;
    juce::Component* const target;

    /** Asked to move the rows to a place from 0 (top) to 1 (bottom) while the thumb is dragged. */
    std::function<void (float)> onScrollRatio = [] (float) {};

    /** Asked to put the rows' top at this position in the column. */
    std::function<void (int)> onScrollOffset = [] (int) {};

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    /** Where the thumb's top may go: 0 up to this. */
    float get_track_length() const;

    void follow_pointer (const juce::MouseEvent&, bool ending);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetScroller)
};
