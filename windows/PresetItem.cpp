#include "PresetItem.h"

#include "FittedText.h"
#include "Palette.h"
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

    g.setColour (Palette::whiteMid);
    FittedText::drawNarrowed (g, name, font, { textIndent, 4, juce::jmax (0, w - textIndent), h }, juce::Justification::left);
}
