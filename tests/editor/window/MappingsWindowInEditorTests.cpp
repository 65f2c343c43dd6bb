// The MIDI mappings window inside the real editor on the screen: while it is open the learn mark
// takes none of the mapper's announcements, so learns switched on and completed in it mark no
// control; once it is closed, the mark follows the mapper again.

#include "EditorTestHost.h"
#include "JucePrinters.h"
#include "OnScreen.h"
#include "TestImages.h"

#include "WindowMidiCcMappings.h"

#include <gtest/gtest.h>

namespace
{
    MidiCcMapping mappingOf (int ccNumber, const char* identifier)
    {
        MidiCcMapping mapping;
        mapping.ccNumber = ccNumber;
        mapping.parameterIdentifier = identifier;
        return mapping;
    }

    juce::MidiBuffer controlChange (int number, int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), 0);
        return midi;
    }

    /** A real click in the middle of a widget of the editor shown at scale 1. */
    void clickOn (OnScreen& screen, juce::Component& widget)
    {
        const auto at = (widget.getScreenBounds().getCentre() - screen.getScreenBounds().getPosition()).toFloat();
        screen.press (at);
        screen.release (at);
    }
} // namespace

TEST (MappingsWindowInTheEditor, TheLearnMarkTakesNoAnnouncementWhileItIsOpen)
{
    EditorDataFolders folders;
    EditorTestHost host;
    auto& editor = host.openEditor();
    auto& mapper = host.getProcessor().getCcMapper();
    auto& overlay = editor.learnOverlay;
    OnScreen screen (editor, 1.0f);
    ASSERT_TRUE (screen.isShowing());
    ActionMessageRecorder announcements (mapper);

    // Taken before the window opens.
    mapper.addMapping (mappingOf (1, "Fader"));
    ASSERT_TRUE (announcements.waitForMessages (1));
    dispatchPendingMessages();
    ASSERT_EQ (overlay.lastAnnouncedId, "Fader");

    editor.windowManager.open (WindowType::midiCcMappings);
    auto* window = dynamic_cast<WindowMidiCcMappings*> (editor.windowManager.getCurrentWindow());
    ASSERT_NE (window, nullptr);
    auto& mappings = window->mappingsEditor;

    // "Add mapping" announces the new mapping's parameter.
    mapper.addMapping (mappingOf (9, "Spread"));
    clickOn (screen, mappings.addButton);
    ASSERT_TRUE (announcements.waitForMessages (3));
    ASSERT_EQ (mappings.items.size(), 3);

    // Learn switched on in the Spread row, then completed by a controller on the audio thread.
    clickOn (screen, mappings.items[1]->learnButton);
    ASSERT_EQ (mapper.getLearningParameter(), juce::Identifier ("Spread"));
    mapper.process (controlChange (20, 64));
    ASSERT_TRUE (announcements.waitForMessages (4));
    EXPECT_EQ (announcements.messages[3], "Spread");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mappings.items.size() == 3 && mappings.items[1]->ccNumber == 20; }, 2000));

    EXPECT_EQ (overlay.lastAnnouncedId, "Fader") << "nothing announced while the window was open was taken";
    EXPECT_TRUE (TestImages::isFullyTransparent (TestImages::paintOf (overlay)));

    // Closed with its own button, the next learn from a control's menu is marked again.
    clickOn (screen, window->closeButton);
    ASSERT_EQ (editor.windowManager.getCurrentWindow(), nullptr);
    mapper.beginLearn (juce::Identifier ("Looper Clear"));
    ASSERT_TRUE (announcements.waitForMessages (5));
    dispatchPendingMessages();
    EXPECT_EQ (overlay.lastAnnouncedId, "Looper Clear");
    EXPECT_FALSE (TestImages::isFullyTransparent (TestImages::paintOf (overlay)));
}
