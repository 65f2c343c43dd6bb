/*
 * Ties the label to the look it owns: when the in-place editor opens it takes the look's font,
 * colours and justification, and the editing flag keeps the look from drawing the label's text
 * until the editor hides.
 */
#include "ModifiedLabel.h"

ModifiedLabel::ModifiedLabel()
    : juce::Label ({}, {})
{
    setLookAndFeel (&look);

    onEditorShow = [this] { styleEditor(); };
    onEditorHide = [this]
    {
        look.editing = false;
        repaint();
    };
}

ModifiedLabel::~ModifiedLabel() = default;

void ModifiedLabel::styleEditor()
{
    auto* editor = getCurrentTextEditor();

    if (editor == nullptr)
        return;

    editor->setFont (look.font);
    editor->setJustification (look.justification);
    editor->setSelectAllWhenFocused (true);

    editor->setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    editor->setColour (juce::TextEditor::highlightedTextColourId, look.colour);
    // About half opacity: highlighted text has the same colour and would vanish on a solid
    // highlight.
    editor->setColour (juce::TextEditor::highlightColourId, look.colour.withAlpha ((juce::uint8) 0x80));

    editor->onTextChange = [this, editor] { onEditorTextChange (editor->getText()); };

    // Set again so that the whole text takes the look's font, not only what is typed from now on.
    editor->setText (getText(), false);

    look.editing = true;
    repaint();
}
