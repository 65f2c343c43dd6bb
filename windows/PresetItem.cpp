#include "PresetItem.h"

#include "FittedText.h"
#include "Palette.h"
#include "WindowCaption.h"
#include "WindowFont.h"

namespace
{
    const juce::Colour selectedFill { 0x80ffffff };
    const juce::Colour hoveredFill { 0x40ffffff };
    const juce::Colour separator { 0x1affffff };

    juce::String nameOf (const juce::File& file)
    {
        // A folder's name is all of it: "Drums.old" is a folder, not a preset called "Drums".
        return file.isDirectory() ? file.getFileName() : file.getFileNameWithoutExtension();
    }
}

PresetItem::PresetItem (const juce::File& fileToShow)
    : file (fileToShow),
      name (nameOf (fileToShow))
{
    typeface = WindowFont::createTypeface();
    font = WindowFont::make (typeface, fontHeight);
}

PresetItem::~PresetItem() = default;

void PresetItem::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PresetItem::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PresetItem::mouseUp (const juce::MouseEvent&)
{
    // From a copy, and nothing of the row afterwards: the click may list the folder again, which
    // deletes this row and the handler it holds.
    if (const auto handler = onClick)
        handler (this);
}

void PresetItem::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (selected)
        g.fillAll (selectedFill);
    else if (hovered)
        g.fillAll (hoveredFill);

    g.setColour (separator);
    g.fillRect (0, h - 1, w, 1);

    // With its capitals in the middle of the row, as the window widgets place their text; and
    // only narrowed, so that every row's name has the same size.
    const auto area = juce::Rectangle<int> (textIndent, 0, juce::jmax (0, w - textIndent), h);
    const auto narrowed = FittedText::narrow (name, font, (float) area.getWidth());

    g.setColour (Palette::whiteMid);
    g.setFont (narrowed);
    g.drawText (name, WindowCaption::lineArea (narrowed, area), juce::Justification::centredLeft, true);
}
