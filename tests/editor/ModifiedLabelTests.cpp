/*
 * Checks an editable label through its public look settings, its text editor and its painted
 * image. A small holder sets up a label as an owner would, opens the editor and records each text
 * the label hands out. The tests then follow one editing session: opening, typing, closing, and
 * destruction while still open. A label without its editor open has to paint its own text, and one
 * that is being edited must not.
 */
#include "ModifiedLabel.h"
#include "TestImages.h"

#include <gtest/gtest.h>

namespace
{
    struct EditedLabel
    {
        EditedLabel()
        {
            label.setBounds (0, 0, 160, 30);
            label.setText ("Name", juce::dontSendNotification);
            // Editing starts on a single or a double click, and the last argument means that
            // losing focus keeps the typed text.
            label.setEditable (true, true, false);
            label.look.colour = juce::Colour (0xff3060c0);
            label.look.font = juce::Font (17.0f);
            label.look.justification = juce::Justification::centredLeft;
            // The callback captures this and is stored in the label, which is a member, so it
            // cannot outlast the struct it writes to.
            label.onEditorTextChange = [this] (const juce::String& text) { received.add (text); };
        }

        // The label owns the returned editor. The pointer is valid only until the editor is hidden
        // or the label is destroyed.
        juce::TextEditor* open()
        {
            label.showEditor();
            return label.getCurrentTextEditor();
        }

        /** Types at the end and delivers the editor's change notice. The framework posts that
            notice to the message loop; with no window on screen the loop would first take the
            editor away again for lack of focus, so the notice is delivered here directly.
        */
        void type (juce::TextEditor& editor, const juce::String& text)
        {
            // Moving the caret to the end also drops any selection, so the new text is appended
            // and does not replace what is there.
            editor.setCaretPosition (editor.getTotalNumChars());
            editor.insertTextAtCaret (text);
            // A failed ASSERT leaves only this helper, not the calling test. It keeps an empty
            // callback from being called, which would throw.
            ASSERT_TRUE (editor.onTextChange);
            editor.onTextChange();
        }

        ModifiedLabel label;
        juce::StringArray received;
    };
}

TEST (ModifiedLabel, TextIsTransparentUntilTheLookHasAColour)
{
    struct Case { const char* name; juce::Colour colour; bool visible; };
    // The first case reads the colour of a freshly built label, so it tests the real default and
    // not a value repeated here. The colour is copied before the temporary label goes.
    const Case cases[] { { "noColourSet", ModifiedLabel().look.colour, false },
                         { "opaqueColour", juce::Colours::white, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ModifiedLabel label;
        label.setBounds (0, 0, 120, 30);
        label.setText ("untitled", juce::dontSendNotification);
        label.look.colour = c.colour;

        EXPECT_EQ (! TestImages::isFullyTransparent (TestImages::paintOf (label)), c.visible);
    }
}

TEST (ModifiedLabel, EditorTakesTheLooksFontJustificationAndHighlight)
{
    EditedLabel edited;
    auto* editor = edited.open();
    ASSERT_NE (editor, nullptr);

    EXPECT_TRUE (edited.label.look.editing);
    EXPECT_EQ (editor->getText(), "Name");
    EXPECT_EQ (editor->getFont(), edited.label.look.font);
    EXPECT_EQ (editor->getJustificationType(), edited.label.look.justification);
    // The selected text takes the look's colour as it is, and the selection behind it takes the
    // same colour at half strength: 0xff3060c0 becomes 0x803060c0.
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightedTextColourId), juce::Colour (0xff3060c0));
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), juce::Colour (0x803060c0));
    EXPECT_TRUE (editor->findColour (juce::TextEditor::focusedOutlineColourId).isTransparent());
    EXPECT_TRUE (editor->findColour (juce::TextEditor::shadowColourId).isTransparent());

    // The label's own text is not drawn behind the editor.
    EXPECT_TRUE (TestImages::isFullyTransparent (TestImages::paintOf (edited.label)));
}

TEST (ModifiedLabel, EachKeystrokeHandsTheWholeTextToTheOwner)
{
    EditedLabel edited;
    auto* editor = edited.open();
    ASSERT_NE (editor, nullptr);

    edited.type (*editor, "s");
    edited.type (*editor, "!");

    // Two edits give two calls, each with the complete text and not just the added character:
    // "Name" becomes "Names", then "Names!".
    EXPECT_EQ (edited.received, juce::StringArray ({ "Names", "Names!" }));
}

TEST (ModifiedLabel, ClosingTheEditorShowsTheTextAgain)
{
    EditedLabel edited;
    ASSERT_NE (edited.open(), nullptr);

    // False means the editor's contents are kept and not discarded.
    edited.label.hideEditor (false);

    EXPECT_FALSE (edited.label.look.editing);
    EXPECT_FALSE (TestImages::isFullyTransparent (TestImages::paintOf (edited.label)));
}

TEST (ModifiedLabel, CanBeDestroyedWhileEditing)
{
    // Held on the heap so that the label can be destroyed at a chosen point, with its editor still
    // open. There is nothing to compare afterwards: the test passes if the destruction completes.
    auto edited = std::make_unique<EditedLabel>();
    ASSERT_NE (edited->open(), nullptr);

    edited.reset();
}

TEST (ModifiedLabel, DefaultTextHandlerIgnoresItsArgument)
{
    ModifiedLabel label;
    // The handler is set from the start, so it can be called without a check even when the owner
    // never assigns one.
    ASSERT_TRUE (label.onEditorTextChange);
    EXPECT_NO_THROW (label.onEditorTextChange ("anything"));
}
