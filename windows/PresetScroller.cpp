#include "PresetScroller.h"

#include "Palette.h"

#include <cmath>

namespace
{
    constexpr int thumbInset = 2;
    constexpr int minimumThumbHeight = 2;

    /** What a division by a length may use: the length itself, or 1 for one too short. */
    int atLeastTwoOrOne (int length)
    {
        return length >= 2 ? length : 1;
    }
}

PresetScroller::PresetScroller (juce::Component& targetToFollow)
    : target (&targetToFollow)
{
    target->addComponentListener (this);
}

PresetScroller::~PresetScroller()
{
    target->removeComponentListener (this);
}

void PresetScroller::update()
{
    auto* column = getParentComponent();

    if (column == nullptr || dragging)
        return;

    // Placed first, so that the thumb is measured against the height the bar now has.
    const auto width = juce::jmin (column->getWidth(), maximumWidth);
    setBounds (column->getWidth() - width, 0, width, column->getHeight());

    const auto columnHeight = column->getHeight();
    const auto contentHeight = target->getHeight();
    const auto ownHeight = getHeight();

    thumbHeight = (int) ((double) ownHeight * columnHeight / atLeastTwoOrOne (contentHeight));

    const auto travel = (float) std::abs (target->getY()) / (float) atLeastTwoOrOne (contentHeight - ownHeight);
    thumbY = juce::jlimit (0.0f, get_track_length(), travel * (float) (ownHeight - thumbHeight));

    setVisible (contentHeight > columnHeight);
    repaint();
}

float PresetScroller::get_track_length() const
{
    return (float) atLeastTwoOrOne (getHeight() - thumbHeight);
}

void PresetScroller::paint (juce::Graphics& g)
{
    const auto width = getWidth() <= 2 * thumbInset ? 0 : getWidth() - 2 * thumbInset;

    g.setColour (Palette::whiteMid);
    g.fillRect (thumbInset, (int) thumbY, width, juce::jmax (thumbHeight, minimumThumbHeight));
}

void PresetScroller::mouseDown (const juce::MouseEvent& e)    { follow_pointer (e, false); }
void PresetScroller::mouseDrag (const juce::MouseEvent& e)    { follow_pointer (e, false); }
void PresetScroller::mouseUp (const juce::MouseEvent& e)      { follow_pointer (e, true); }

void PresetScroller::follow_pointer (const juce::MouseEvent& e, bool ending)
{
    if (! dragging)
    {
        // A press on the track brings the thumb's near end to the pointer; one on the thumb
        // leaves it where it is.
        dragging = true;
        const auto y = e.position.y;

        if (y < thumbY)
            thumbY = y;
        else if (y > thumbY + (float) thumbHeight)
            thumbY = y - (float) thumbHeight;

        dragStartY = thumbY;
    }

    // The rows moved below update the thumb from their place again once the drag has ended.
    if (ending)
        dragging = false;

    const auto length = get_track_length();
    const auto moved = (float) juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    thumbY = juce::jlimit (0.0f, length, moved + dragStartY);
    repaint();

    if (const auto scroll = onScrollRatio)
        scroll (juce::jlimit (0.0f, 1.0f, thumbY / length));
}

void PresetScroller::parentHierarchyChanged()
{
    update();
}

void PresetScroller::parentSizeChanged()
{
    update();
}

void PresetScroller::componentMovedOrResized (juce::Component&, bool, bool)
{
    update();
}
