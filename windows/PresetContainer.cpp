#include "PresetContainer.h"

PresetContainer::PresetContainer() = default;
PresetContainer::~PresetContainer() = default;

void PresetContainer::select (PresetItem* row, bool notify)
{
    for (auto* each : get_rows())
    {
        each->selected = (each == row);
        each->repaint();
    }

    // Reported last: the click may list the folder again and delete the row.
    if (notify)
        if (const auto handler = onItemClicked)
            handler (row);
}

juce::Array<PresetItem*> PresetContainer::get_rows() const
{
    juce::Array<PresetItem*> rows;

    for (auto* child : getChildren())
        if (auto* row = dynamic_cast<PresetItem*> (child))
            rows.add (row);

    return rows;
}

void PresetContainer::childrenChanged()
{
    for (auto* row : get_rows())
        row->onClick = [this] (PresetItem* clicked) { select (clicked, true); };

    lay_out();
}

void PresetContainer::parentHierarchyChanged()
{
    lay_out();
}

void PresetContainer::parentSizeChanged()
{
    lay_out();
}

void PresetContainer::lay_out()
{
    auto* column = getParentComponent();

    if (column == nullptr)
        return;

    const auto rows = get_rows();
    const auto contentHeight = PresetItem::height * rows.size();
    const auto columnWidth = column->getWidth();
    const auto columnHeight = column->getHeight();

    const auto width = juce::jmax (0, contentHeight > columnHeight ? columnWidth - scrollBarRoom : columnWidth);

    // The rows keep their place while they fill the column; once their end would come above the
    // column's bottom, they are moved down so that it does not.
    auto top = 0;

    if (contentHeight >= columnHeight)
    {
        top = getY();

        if (top + contentHeight < columnHeight)
            top = columnHeight - contentHeight;
    }

    setBounds (0, top, width, contentHeight);

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto rowTop = PresetItem::height * i;
        rows.getUnchecked (i)->setBounds (0, rowTop, width, juce::jlimit (0, PresetItem::height, contentHeight - rowTop));
    }
}
