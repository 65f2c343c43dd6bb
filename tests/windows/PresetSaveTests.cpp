/*
 * Drives the save and overwrite windows with mouse clicks and key presses on an open editor, then
 * compares the preset files, the controller's current and changed state, and the window left open
 * with what the action should have caused. A typical test changes the sound, records the folder
 * listing, opens the save window, types a name and clicks confirm; a name already taken in the
 * user folder brings up the question as a second step. The spread value identifies which sound a
 * file holds, so old and new contents are given different spreads. Windows are looked up through
 * the host after each step, because a click can replace or close the current one.
 */
#include "PresetWindowHost.h"

#include "WindowPresetOverwrite.h"
#include "WindowPresetSave.h"

namespace
{
    class PresetSaveTest  : public testing::Test
    {
    protected:
        WindowPresetSave& openSaveWindow()
        {
            host.manager().open (WindowType::presetSave);
            // Pending messages run before the lookup, which casts whatever window the manager has
            // as current; the save window must be that one by the time this returns.
            dispatchPendingMessages();
            return *host.window<WindowPresetSave>();
        }

        void click (juce::Component& component)
        {
            mouse.click (mouse.centreOf (component));
        }

        /** Types the name into the save window's field through the keyboard, after a click that
            selects the whole text there; the field is left open unless asked to press return.
        */
        void typeName (const juce::String& name, bool pressReturn = false)
        {
            // The field has a text editor only while it is being edited, so the click has to come
            // first. The fatal assertions below need a void function and leave only this helper,
            // not the calling test.
            auto& input = host.window<WindowPresetSave>()->nameInput;
            click (input);

            auto* editor = input.getCurrentTextEditor();
            ASSERT_NE (editor, nullptr);
            // Focus arrives through the message loop, and the peer hands keys to whichever
            // component is focused. Typing without this wait could send the first characters
            // elsewhere.
            ASSERT_TRUE (runMessageLoopUntil ([editor] { return editor->hasKeyboardFocus (false); }, 2000));

            auto* peer = host.layer().getPeer();
            // Deletes the selected text, so typing an empty name really leaves an empty field
            // instead of the name offered at opening.
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::backspaceKey));

            // Iterating a juce::String yields whole Unicode characters, so a letter stored as
            // several UTF-8 bytes is still one key press.
            for (const auto character : name)
                peer->handleKeyPress (juce::KeyPress ((int) character, {}, character));

            if (pressReturn)
                peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));

            dispatchPendingMessages();
        }

        juce::File user (const juce::String& name)    { return host.folders.getUserPresets().getChildFile (name + ".preset"); }

        PresetWindowHost host;
        // Must stay declared after the host: members are built in declaration order, and this one
        // takes the host's layer.
        DesktopMouse mouse { host.layer() };
    };

    /** What is there now that was not before. */
    juce::StringArray added (const juce::StringArray& before, const juce::StringArray& after)
    {
        // Whole lines are compared but only the part before the first tab is returned. An entry
        // whose text after the tab has changed therefore counts as added too, while entries that
        // vanished are not reported.
        juce::StringArray result;

        for (const auto& line : after)
            if (! before.contains (line))
                result.add (line.upToFirstOccurrenceOf ("\t", false, false));

        return result;
    }
}

TEST_F (PresetSaveTest, ANewNameSavesTheSoundAsAUserPresetThatBecomesCurrentAndUnchanged)
{
    struct Case
    {
        const char* name;
        // Without a value the field is never touched, which differs from typing an empty name.
        std::optional<juce::String> typed;
        bool pressReturn;
        juce::String savedAs;
    };

    // Names beyond ASCII go through CharPointer_UTF8, since juce::String expects plain char text
    // to be ASCII.
    const Case cases[] = {
        { "the name left as it is",            {},                 false, "untitled" },
        { "a name typed, still being edited",   "Groove",           false, "Groove" },
        { "a name typed and entered",           "Bass Line 2",      true,  "Bass Line 2" },
        { "a name with letters of any script",  juce::CharPointer_UTF8 ("K\xc3\xa4se \xe2\x99\xaa"), false,
                                                juce::CharPointer_UTF8 ("K\xc3\xa4se \xe2\x99\xaa") },
    };

    // Rises by 0.1 per case, so the four cases save about 0.4, 0.5, 0.6 and 0.7 and a file cannot
    // pass with an earlier case's sound.
    auto spread = 0.3f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears the selection left by the previous case. The spread changes afterwards, so that
        // the sound counts as changed when the window opens.
        host.presets().selectPreset ({});
        host.setSpread (spread += 0.1f);
        ASSERT_TRUE (host.presets().isDirty());
        const auto before = host.folders.listEverything();

        openSaveWindow();

        if (c.typed.has_value())
            typeName (*c.typed, c.pressReturn);

        click (host.window<WindowPresetSave>()->confirmButton);

        const auto target = user (c.savedAs);
        EXPECT_EQ (PresetWindowHost::spreadIn (target), spread);
        EXPECT_EQ (host.presets().getCurrentPreset(), std::optional<juce::File> (target));
        EXPECT_FALSE (host.presets().isDirty());
        EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
        // The joined list must equal this one path, so any further new entry, such as a leftover
        // temporary file, fails the case.
        EXPECT_EQ (added (before, host.folders.listEverything()).joinIntoString ("\n"), target.getRelativePathFrom (host.folders.getRoot()));
    }
}

TEST_F (PresetSaveTest, AnExistingNameIsOverwrittenOnlyAfterTheQuestion)
{
    // Both files start at 0.1 while the sound is at 0.4 and later 0.5, so reading a file back
    // shows whether it was written.
    host.writePreset (host.folders.getUserPresets(), "Groove", 0.1f);
    host.writePreset (host.folders.getFactoryPresets(), "Fresh", 0.1f);
    host.setSpread (0.4f);

    openSaveWindow();
    typeName ("Groove");
    click (host.window<WindowPresetSave>()->confirmButton);

    auto* question = host.window<WindowPresetOverwrite>();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->targetFile, user ("Groove"));
    EXPECT_EQ (question->question.text, "A preset with the name \"Groove\" already exists, would you like to overwrite?");
    EXPECT_EQ (PresetWindowHost::spreadIn (user ("Groove")), 0.1f) << "nothing written before the answer";

    // The pointer is not used after this click, since answering closes the question.
    click (question->confirmButton);

    EXPECT_EQ (PresetWindowHost::spreadIn (user ("Groove")), 0.4f);
    EXPECT_EQ (host.presets().getCurrentPreset(), std::optional<juce::File> (user ("Groove")));
    EXPECT_FALSE (host.presets().isDirty());
    EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);

    // A factory preset of the name is never asked about: saving always goes to the user folder.
    host.setSpread (0.5f);
    openSaveWindow();
    typeName ("Fresh");
    click (host.window<WindowPresetSave>()->confirmButton);

    // No window is left after a single confirm click, so no question was asked. The two reads
    // below show 0.5 in the user folder and an untouched 0.1 in the factory folder.
    EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
    EXPECT_EQ (PresetWindowHost::spreadIn (user ("Fresh")), 0.5f);
    EXPECT_EQ (PresetWindowHost::spreadIn (host.folders.getFactoryPresets().getChildFile ("Fresh.preset")), 0.1f);
}

TEST_F (PresetSaveTest, CancellingTheQuestionReturnsToAFreshSaveWindow)
{
    host.writePreset (host.folders.getUserPresets(), "Groove", 0.1f);
    host.setSpread (0.4f);
    const auto before = host.folders.listEverything();

    openSaveWindow();
    typeName ("Groove");
    click (host.window<WindowPresetSave>()->confirmButton);
    click (host.window<WindowPresetOverwrite>()->cancelButton);

    // The name is back to "untitled", not the "Groove" typed before the question, and no reason
    // for a refusal is showing.
    auto* save = host.window<WindowPresetSave>();
    ASSERT_NE (save, nullptr);
    EXPECT_EQ (save->nameInput.getText(), "untitled");
    EXPECT_FALSE (save->problem.isVisible());
    EXPECT_EQ (host.folders.listEverything(), before);
}

TEST_F (PresetSaveTest, CancelLeavesEverythingAsItWas)
{
    host.writePreset (host.folders.getUserPresets(), "Mine", 0.1f);
    // Selecting comes before the spread change, giving a current preset with unsaved edits: both
    // facts must survive the cancel.
    host.presets().selectPreset (user ("Mine"));
    host.setSpread (0.4f);
    const auto before = host.folders.listEverything();

    openSaveWindow();
    // Return is pressed here to show that it only finishes the field: had it saved, the listing
    // compared below would have gained a file.
    typeName ("Groove", true);
    click (host.window<WindowPresetSave>()->cancelButton);

    EXPECT_EQ (host.folders.listEverything(), before);
    EXPECT_EQ (host.presets().getCurrentPreset(), std::optional<juce::File> (user ("Mine")));
    EXPECT_TRUE (host.presets().isDirty());
    EXPECT_EQ (host.getSpread(), 0.4f);
    EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
}

TEST_F (PresetSaveTest, ARefusedNameIsExplainedInTheWindowWhichStaysOpenAndNothingIsWritten)
{
    host.setSpread (0.4f);
    const auto before = host.folders.listEverything();

    for (const auto* name : { "../x", "a/b", "", ".hidden", "~x", "   ", "a\\b", "x..y", "../../../../../../tmp/x" })
    {
        SCOPED_TRACE (juce::String ("\"") + name + "\"");
        auto& window = openSaveWindow();
        // Turns null if the window is deleted, so the assertion below can stop the test before the
        // plain reference is used again.
        juce::Component::SafePointer<Window> opened (&window);

        typeName (name);
        click (window.confirmButton);
        // Lets a close that was merely posted take place, so that the window is not found open
        // just because the check came too early.
        dispatchPendingMessages();

        ASSERT_NE (opened, nullptr);
        EXPECT_EQ (host.manager().getCurrentWindow(), opened.getComponent());
        EXPECT_TRUE (window.problem.isVisible());
        EXPECT_EQ (window.problem.text, PresetUiController::checkPresetName (name).getErrorMessage());
        // The comparison above would also hold for two empty texts, so the message itself must say
        // something.
        EXPECT_TRUE (window.problem.text.isNotEmpty());
        EXPECT_FALSE (host.presets().getCurrentPreset().has_value());
        EXPECT_TRUE (host.presets().isDirty());
    }

    EXPECT_EQ (host.folders.listEverything(), before);
}

TEST_F (PresetSaveTest, AUserFolderThatCannotBeWrittenShowsTheFailureAndKeepsTheWindowOpen)
{
    host.writePreset (host.folders.getUserPresets(), "Groove", 0.1f);
    host.setSpread (0.4f);
    const auto before = host.folders.listEverything();

    struct Case
    {
        const char* name;
        const char* typed;
        bool answersTheQuestion;
    };

    for (const auto& c : { Case { "a new preset", "Fresh", false }, Case { "overwriting a preset", "Groove", true } })
    {
        SCOPED_TRACE (c.name);
        openSaveWindow();
        typeName (c.typed);

        {
            // Protection starts after typing and ends with this block. Both confirm clicks must
            // fall inside it, because when overwriting the write is only tried once the question
            // is answered.
            const ScopedReadOnlyFolder readOnly (host.folders.getUserPresets());
            // Stops the test if the folder still accepts files, as the failure under test could
            // not occur then.
            ASSERT_TRUE (readOnly.refusesWrites());

            click (host.window<WindowPresetSave>()->confirmButton);

            if (c.answersTheQuestion)
                click (host.window<WindowPresetOverwrite>()->confirmButton);
        }

        auto* save = host.window<WindowPresetSave>();
        ASSERT_NE (save, nullptr) << "the save window is open, not closed as after a save";
        EXPECT_TRUE (save->problem.isVisible());
        EXPECT_EQ (save->problem.text, "Could not write the preset " + juce::String (c.typed) + ".");
        // Passing true reads the open text editor if there is one. The typed name is kept after a
        // failed write, even when the question came in between, unlike after cancelling the
        // question.
        EXPECT_EQ (save->nameInput.getText (true), c.typed);
        EXPECT_FALSE (host.presets().getCurrentPreset().has_value());
        EXPECT_TRUE (host.presets().isDirty());
        EXPECT_EQ (host.folders.listEverything(), before);
    }
}

TEST_F (PresetSaveTest, SavingWhileTheKitIsMissingClosesEveryWindowAtOnce)
{
    host.writePreset (host.folders.getUserPresets(), "Lost", 0.1f, PresetWindowHost::missingKit);
    host.writePreset (host.folders.getUserPresets(), "Taken", 0.1f);

    for (const auto& [name, overwrites] : { std::pair { "Fresh", false }, { "Taken", true } })
    {
        SCOPED_TRACE (name);
        // Selected again in each round, because the previous round's save made another preset
        // current.
        host.presets().selectPreset (user ("Lost"));
        host.setSpread (0.4f);
        // Counted after "Lost" is loaded, so a notice from that load is left out and the one
        // expected below belongs to the save.
        const auto noticesBefore = host.missingAssetsWindowsOpened();

        openSaveWindow();
        typeName (name);
        click (host.window<WindowPresetSave>()->confirmButton);

        if (overwrites)
            click (host.window<WindowPresetOverwrite>()->confirmButton);

        // Loading the saved preset showed the notice, which the save's last step closed.
        EXPECT_EQ (host.missingAssetsWindowsOpened(), noticesBefore + 1);
        EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
        // Looks at the layer itself as well as the manager, so a window that is no longer current
        // but still attached is noticed.
        EXPECT_EQ (host.layer().getNumChildComponents(), 0);

        EXPECT_EQ (PresetWindowHost::spreadIn (user (name)), 0.4f);
        EXPECT_EQ (host.presets().getCurrentPreset(), std::optional<juce::File> (user (name)));
        EXPECT_FALSE (host.presets().isDirty());

        // The open editor showed the missing kit, so the processor keeps no mark for the next one.
        EXPECT_FALSE (host.processor().hasMissingAssets());
    }
}
