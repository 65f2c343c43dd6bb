/*
 * Turns one mouse gesture into clicks on a row of toggle buttons that never receive the mouse
 * themselves. A press clicks the cell under it and arms sliding; each drag then compares the cell
 * under the pointer with lastCell and clicks on a change, until the release resets both.
 */
#include "ParameterToggleButtonSlideThrough.h"

#include "ParameterMenuClick.h"

ParameterToggleButtonSlideThrough::ParameterToggleButtonSlideThrough (CustomAudioProcessor& processor)
{
    struct Row
    {
        const char* side;
        int y;
    };

    for (const auto& row : { Row { "Left", leftRowY }, Row { "Right", 0 } })
    {
        for (int k = 0; k < 8; ++k)
        {
            // For example, k = 2 in the first row gives "Trig C Left".
            const auto identifier = "Trig " + juce::String::charToString ((juce::juce_wchar) ('A' + k)) + " " + row.side;
            auto* cell = cells.add (std::make_unique<ParameterToggleButton> (processor, identifier));

            // The cells hold the states and the areas; the strip takes the mouse for them.
            cell->setInterceptsMouseClicks (false, false);
            // The pitch exceeds the size by 8 pixels: cell 1 covers x from 32 up to 56, and 56 to
            // 64 is a gap.
            cell->setBounds (k * cellPitch, row.y, cellSize, cellSize);
            addChildComponent (cell);
            cellList.push_back (cell);
        }
    }
}

ParameterToggleButtonSlideThrough::~ParameterToggleButtonSlideThrough() = default;

ParameterToggleButton* ParameterToggleButtonSlideThrough::findCellAt (juce::Point<float> position) const
{
    for (auto* cell : cellList)
        if (cell->getBounds().toFloat().contains (position))
            return cell;

    return nullptr;
}

void ParameterToggleButtonSlideThrough::mouseDown (const juce::MouseEvent& e)
{
    if (ParameterMenuClick::isMenuClick (e))
    {
        if (auto* cell = findCellAt (e.position))
            ParameterMenuClick::showAtMouse (cell->getPopupMenu(), *cell);

        // Leaves sliding false, so dragging after a menu click flips nothing.
        return;
    }

    const auto depth = (float) juce::jmin (getHeight(), bandDepth);
    const auto x = e.position.x, y = e.position.y;
    const auto height = (float) getHeight();

    sliding = x >= 0.0f && x < (float) getWidth()
           && ((y >= 0.0f && y < depth) || (y >= height - depth && y < height));

    if (auto* cell = findCellAt (e.position))
    {
        lastCell = cell;
        cell->triggerClick();
    }
}

void ParameterToggleButtonSlideThrough::mouseDrag (const juce::MouseEvent& e)
{
    if (! sliding)
        return;

    auto* cell = findCellAt (e.position);

    // A gap counts as null here, so moving from a cell into the gap and back clicks that cell
    // again, while moving within it does not.
    if (cell == lastCell)
        return;

    lastCell = cell;

    if (cell != nullptr)
        cell->triggerClick();
}

void ParameterToggleButtonSlideThrough::mouseUp (const juce::MouseEvent&)
{
    lastCell = nullptr;
    sliding = false;
}

bool ParameterToggleButtonSlideThrough::hitTest (int x, int y)
{
    return findCellAt ({ (float) x, (float) y }) != nullptr;
}
