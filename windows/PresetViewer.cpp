/*
 * Joins a container of rows to a scroll bar in one column. Wheel turns and thumb drags both end in
 * put_rows_at, which moves the container; the scroller listens to that component and updates its
 * thumb from the new place. The rows belong to items while the container only shows them, so the
 * two change together.
 */
#include "PresetViewer.h"

#include "FittedText.h"
#include "Palette.h"
#include "WindowFont.h"

PresetViewer::PresetViewer()
{
    typeface = WindowFont::createTypeface();
    font = WindowFont::make (typeface, fontHeight);

    addAndMakeVisible (container);
    addAndMakeVisible (scroller);

    scroller.onScrollRatio = [this] (float ratio)
    {
        // The factor is negative when the rows overflow: 640 of rows in a column of 336 at ratio
        // 0.5 puts their top at -152.
        put_rows_at ((int) ((float) (getHeight() - container.getHeight()) * ratio));
    };

    scroller.onScrollOffset = [this] (int top) { put_rows_at (top); };

    container.onItemClicked = [this] (PresetItem* row)
    {
        // From a copy: what the owner does with the click may reach far.
        if (const auto handler = onItemSelected)
            handler (row);
    };
}

PresetViewer::~PresetViewer()
{
    remove_items();
}

void PresetViewer::put_rows_at (int top)
{
    container.setBounds (0, top, container.getWidth(), container.getHeight());
}

void PresetViewer::add_item (const juce::File& file)
{
    items.push_back (std::make_unique<PresetItem> (file));
    container.addAndMakeVisible (*items.back());
    repaint();
}

void PresetViewer::remove_items()
{
    container.removeAllChildren();
    items.clear();
    container.lay_out();
}

void PresetViewer::paint (juce::Graphics& g)
{
    if (! items.empty())
        return;

    g.setColour (Palette::whiteMid);
    FittedText::draw (g, emptyText, font, getLocalBounds(), juce::Justification::centred);
}

void PresetViewer::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f || container.getHeight() < getHeight())
        return;

    // One row per event, however far the wheel turned.
    const auto step = wheel.deltaY > 0.0f ? PresetItem::height : -PresetItem::height;
    // The test above keeps the lower limit at or below 0; with a limit of -304, a step down from
    // -300 stops at -304.
    const auto top = juce::jlimit (getHeight() - container.getHeight(), 0, container.getY() + step);

    if (const auto scroll = scroller.onScrollOffset)
        scroll (top);
}
