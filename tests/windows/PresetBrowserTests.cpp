/*
 * Opens the preset browser through the window manager, drives it with mouse clicks and reads back
 * its two columns, its path line, the processor's Spread value and the current preset. The fixture
 * owns the host and the mouse, and its helpers look the window up again on each call, because a
 * click can replace or close it. Choosing a folder lists the columns again and destroys rows, so
 * rows are found by name just before they are clicked, and safe pointers tell whether a row
 * survived. The later tests follow a preset from its audition to confirm or cancel, including
 * presets whose kit is missing.
 */
#include "PresetWindowHost.h"

#include "WindowMissingAssets.h"
#include "WindowPresetBrowser.h"

namespace
{
    juce::StringArray namesOf (const PresetFileViewer& column)
    {
        juce::StringArray names;

        for (const auto& row : column.items)
            names.add (row->get_name());

        return names;
    }

    // Joins the marked names with commas, so two marks would read "A,B" and fail a comparison with
    // one name. No mark gives an empty string.
    juce::String markedIn (const PresetFileViewer& column)
    {
        juce::StringArray marked;

        for (const auto& row : column.items)
            if (row->selected)
                marked.add (row->get_name());

        return marked.joinIntoString (",");
    }

    // The row stays owned by its column, so the pointer is good only until the column lists again.
    // A missing row is reported as a failure and gives null.
    PresetItem* rowNamed (const PresetFileViewer& column, const juce::String& name)
    {
        for (const auto& row : column.items)
            if (row->get_name() == name)
                return row.get();

        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }

    class PresetBrowserTest  : public testing::Test
    {
    protected:
        // Runs the pending messages before returning, so the test sees the window after any work
        // it put off. The reference ends with the window, so it must not be used after a click
        // that closes it.
        PresetBrowser& open()
        {
            host.manager().open (WindowType::presetBrowser);
            auto* window = host.window<WindowPresetBrowser>();
            EXPECT_NE (window, nullptr);
            dispatchPendingMessages();
            return *window->browser;
        }

        // Column 0 lists the level above and column 1 the contents of the folder chosen there.
        // Both are fetched from the current window on each call, so they stay right after the
        // browser is opened again.
        PresetFileViewer& left()     { return *host.window<WindowPresetBrowser>()->browser->columns[0]; }
        PresetFileViewer& right()    { return *host.window<WindowPresetBrowser>()->browser->columns[1]; }

        void click (juce::Component& component)
        {
            mouse.click (mouse.centreOf (component));
        }

        void clickRow (PresetFileViewer& column, const juce::String& name)
        {
            // A missing row has already been reported by rowNamed, so there is just no click.
            if (auto* row = rowNamed (column, name))
                click (*row);
        }

        juce::File factory (const juce::String& name)    { return host.folders.getFactoryPresets().getChildFile (name + ".preset"); }
        juce::File user (const juce::String& name)       { return host.folders.getUserPresets().getChildFile (name + ".preset"); }

        // The mouse is built from the host's layer, so the host has to be declared first.
        PresetWindowHost host;
        DesktopMouse mouse { host.layer() };
    };
}

TEST_F (PresetBrowserTest, WithNoPresetCurrentItListsTheRootsAndTheFactoryFolder)
{
    // The mixed case shows that sorting ignores it: by character code "beta" would come after
    // "Drums". The folder is sorted in among the presets and not put before them.
    host.writePreset (host.folders.getFactoryPresets(), "beta", 0.3f);
    host.writePreset (host.folders.getFactoryPresets(), "Alpha", 0.2f);
    host.folders.getFactoryPresets().getChildFile ("Drums").createDirectory();
    host.writePreset (host.folders.getUserPresets(), "Mine", 0.4f);
    const auto spread = host.getSpread();

    auto& browser = open();

    EXPECT_EQ (namesOf (left()), juce::StringArray ({ "Factory Presets", "User Presets" }));
    EXPECT_EQ (markedIn (left()), "Factory Presets");
    EXPECT_EQ (namesOf (right()), juce::StringArray ({ "Alpha", "beta", "Drums" }));
    EXPECT_EQ (markedIn (right()), "");
    EXPECT_EQ (browser.pathDisplay.text, "Kestrivel/Factory Presets");
    EXPECT_EQ (browser.pathDisplay.path, host.folders.getFactoryPresets().getFullPathName());

    // Opening loads nothing.
    EXPECT_FALSE (host.presets().getCurrentPreset().has_value());
    EXPECT_EQ (host.getSpread(), spread);
}

TEST_F (PresetBrowserTest, WithAUserPresetCurrentItMarksItShownAtTheTopWherePossible)
{
    // The numbers are padded to two digits, so the order of the names is the order of the numbers.
    for (int i = 0; i < 14; ++i)
        host.writePreset (host.folders.getUserPresets(), "P" + juce::String (i).paddedLeft ('0', 2), 0.1f + 0.05f * (float) i);

    // Fourteen rows are 448 high in a column of 336: their top goes from 0 up to -112.
    for (const auto& [current, top] : { std::pair { "P03", -96 }, { "P12", -112 }, { "P00", 0 } })
    {
        SCOPED_TRACE (current);
        host.presets().selectPreset (user (current));

        open();

        EXPECT_EQ (markedIn (left()), "User Presets");
        EXPECT_EQ (namesOf (right()).size(), 14);
        EXPECT_EQ (markedIn (right()), current);
        // A row is 32 high, so P03 starts at 96 and the content moves to -96 to bring it to the
        // top. P12 starts at 384, but the content stops at 336 - 448 = -112.
        EXPECT_EQ (right().container.getY(), top);
        EXPECT_EQ (host.presets().getCurrentPreset(), std::optional<juce::File> (user (current)));
    }
}

TEST_F (PresetBrowserTest, GoesIntoASubFolderAndBackUpToTheRootButNoFurther)
{
    host.writePreset (host.folders.getUserPresets().getChildFile ("Drums"), "Kick", 0.3f);
    host.writePreset (host.folders.getUserPresets(), "Mine", 0.4f);
    host.presets().selectPreset (user ("Mine"));
    auto& browser = open();

    // A click on a folder lists it on the right, which takes away the row clicked.
    juce::Component::SafePointer<PresetItem> clicked (rowNamed (right(), "Drums"));
    clickRow (right(), "Drums");

    EXPECT_EQ (clicked, nullptr);
    EXPECT_EQ (namesOf (right()), juce::StringArray ({ "Kick" }));
    EXPECT_EQ (markedIn (right()), "");
    // The left column has moved down a level as well: it now lists the folder that holds Drums,
    // with Drums marked.
    EXPECT_EQ (namesOf (left()), juce::StringArray ({ "Drums", "Mine" }));
    EXPECT_EQ (markedIn (left()), "Drums");
    EXPECT_EQ (browser.pathDisplay.text, "User Presets/Drums");
    EXPECT_FALSE (host.presets().getCurrentPreset().has_value()) << "a folder is no preset";

    click (browser.upButton);

    EXPECT_EQ (namesOf (right()), juce::StringArray ({ "Drums", "Mine" }));
    EXPECT_EQ (markedIn (right()), "");
    EXPECT_EQ (namesOf (left()), juce::StringArray ({ "Factory Presets", "User Presets" }));
    // Going up leaves both columns without a mark, although the path still names the folder listed
    // on the right.
    EXPECT_EQ (markedIn (left()), "");
    EXPECT_EQ (browser.pathDisplay.text, "Kestrivel/User Presets");
    EXPECT_FALSE (host.presets().getCurrentPreset().has_value());

    // At a root, up changes nothing at all: the rows are the same rows.
    juce::Component::SafePointer<PresetItem> leftRow (left().items.front().get());
    juce::Component::SafePointer<PresetItem> rightRow (right().items.front().get());
    // Listens from before the click, so a message sent by a click at the root would be recorded.
    ActionMessageRecorder messages (host.presets());

    click (browser.upButton);

    // Listing again would have destroyed these rows and emptied the safe pointers. The same
    // addresses show that the column was left alone.
    EXPECT_EQ (leftRow.getComponent(), left().items.front().get());
    EXPECT_EQ (rightRow.getComponent(), right().items.front().get());
    EXPECT_EQ (browser.pathDisplay.text, "Kestrivel/User Presets");
    EXPECT_TRUE (messages.messages.isEmpty());
}

TEST_F (PresetBrowserTest, ARowWhoseClickListsItsOwnColumnAgainIsTakenAwaySafely)
{
    host.writePreset (host.folders.getUserPresets().getChildFile ("Drums"), "Kick", 0.3f);
    host.writePreset (host.folders.getFactoryPresets(), "Alpha", 0.2f);

    struct Case
    {
        const char* name;
        bool inLeftColumn;
        const char* row;
        juce::StringArray rightAfter;
    };

    // The factory and user folders lie in different data folders, so changing roots lists the
    // left column again too.
    const Case cases[] = {
        { "a root in the left column",       true,  "User Presets", { "Drums" } },
        { "a sub-folder in the right column", false, "Drums",        { "Kick" } },
    };

    // The window stays open for both cases, which depend on their order: Drums appears in the
    // right column only after User Presets has been clicked.
    open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& column = c.inLeftColumn ? left() : right();
        juce::Component::SafePointer<PresetItem> clicked (rowNamed (column, c.row));
        ASSERT_NE (clicked, nullptr);

        // The row that receives this click is destroyed as a result of it, so nothing may use the
        // row once its column has been listed again.
        click (*clicked);

        EXPECT_EQ (clicked, nullptr);
        EXPECT_EQ (namesOf (right()), c.rightAfter);
        EXPECT_NE (host.window<WindowPresetBrowser>(), nullptr);
    }
}

TEST_F (PresetBrowserTest, AuditionChangesTheSoundAndCancelPutsBackTheSoundThePresetAndTheMark)
{
    host.writePreset (host.folders.getFactoryPresets(), "A", 0.25f);
    host.writePreset (host.folders.getFactoryPresets(), "B", 0.75f);
    host.writePreset (host.folders.getUserPresets(), "Before", 0.5f);

    // The two flags set up the state that cancel has to bring back: whether a preset is current,
    // and whether the sound was changed since.
    struct Case
    {
        const char* name;
        bool presetBefore;
        bool changedBefore;
    };

    for (const auto& c : { Case { "a changed preset", true, true }, Case { "a preset as loaded", true, false },
                           Case { "no preset, changed", false, true } })
    {
        SCOPED_TRACE (c.name);
        // The passes share one host, so "Before" is still current from the earlier ones. The empty
        // file is what selects no preset for the last case.
        host.presets().selectPreset (c.presetBefore ? user ("Before") : juce::File());

        // 0.6 is the value of none of the presets, so a restored change can't be mistaken for a
        // preset loaded again.
        if (c.changedBefore)
            host.setSpread (0.6f);

        const auto spreadBefore = host.getSpread();
        const auto presetBefore = host.presets().getCurrentPreset();
        ASSERT_EQ (host.presets().isDirty(), c.changedBefore);

        open();
        ActionMessageRecorder messages (host.presets());

        // With a user preset current the browser opens on the user folder, so the factory folder
        // has to be chosen before A and B can be clicked.
        clickRow (left(), "Factory Presets");
        clickRow (right(), "A");
        EXPECT_EQ (host.getSpread(), 0.25f);
        clickRow (right(), "B");
        EXPECT_EQ (host.getSpread(), 0.75f);
        EXPECT_EQ (host.presets().getCurrentPreset(), std::optional<juce::File> (factory ("B")));
        EXPECT_FALSE (host.presets().isDirty());

        click (host.window<WindowPresetBrowser>()->browser->cancelButton);

        // Cancel must bring back the sound as it was before the browser opened, not as the
        // preset's file has it. In the first case that is 0.6, where "Before" holds 0.5.
        EXPECT_EQ (host.getSpread(), spreadBefore);
        EXPECT_EQ (host.presets().getCurrentPreset(), presetBefore);
        EXPECT_EQ (host.presets().isDirty(), c.changedBefore);
        // Waits until four messages have come in before reading the list; the last of them must be
        // the one for the restored state.
        ASSERT_TRUE (messages.waitForMessages (4));
        EXPECT_EQ (messages.messages[messages.messages.size() - 1], "restore-state");
        EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
        EXPECT_EQ (host.layer().getNumChildComponents(), 0);
    }
}

TEST_F (PresetBrowserTest, ConfirmKeepsTheLastPresetClickedAsLoaded)
{
    host.writePreset (host.folders.getFactoryPresets(), "A", 0.25f);
    // A change made before opening, which confirm must not bring back.
    host.setSpread (0.6f);
    auto& browser = open();

    // With no preset current the browser opens on the factory folder, so A is listed at once.
    clickRow (right(), "A");
    click (browser.confirmButton);

    EXPECT_EQ (host.getSpread(), 0.25f);
    EXPECT_EQ (host.presets().getCurrentPreset(), std::optional<juce::File> (factory ("A")));
    EXPECT_FALSE (host.presets().isDirty());
    EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
}

TEST_F (PresetBrowserTest, APresetWhoseKitIsMissingReplacesTheBrowserInTheMiddleOfTheClick)
{
    host.writePreset (host.folders.getFactoryPresets(), "Lost", 0.35f, PresetWindowHost::missingKit);
    open();
    // Watches the browser window without owning it, to see whether it has been deleted after the
    // click.
    juce::Component::SafePointer<Window> browserWindow (host.manager().getCurrentWindow());

    // Loading this preset opens the missing assets window in the browser's place while the row's
    // click is still being handled. The browser therefore has to stay alive until that click has
    // returned.
    clickRow (right(), "Lost");

    EXPECT_EQ (host.missingAssetsWindowsOpened(), 1);
    EXPECT_NE (host.window<WindowMissingAssets>(), nullptr);
    // One child means that the notice stands alone, with no browser left beneath it.
    EXPECT_EQ (host.layer().getNumChildComponents(), 1);
    EXPECT_EQ (browserWindow, nullptr) << "gone once the click was handled";

    // The preset was loaded all the same.
    EXPECT_EQ (host.getSpread(), 0.35f);
    EXPECT_EQ (host.presets().getCurrentPreset(), std::optional<juce::File> (factory ("Lost")));
    EXPECT_FALSE (host.processor().hasMissingAssets()) << "the open editor took the mark when it showed the window";
}

TEST_F (PresetBrowserTest, CancelBackToAStateWhoseKitIsMissingStillClosesEveryWindow)
{
    host.writePreset (host.folders.getFactoryPresets(), "A", 0.25f);
    host.writePreset (host.folders.getUserPresets(), "Lost", 0.35f, PresetWindowHost::missingKit);
    // Selecting the preset opens the first notice, so the count starts from 1 before the browser
    // is opened.
    host.presets().selectPreset (user ("Lost"));
    ASSERT_EQ (host.missingAssetsWindowsOpened(), 1);

    open();
    clickRow (left(), "Factory Presets");
    clickRow (right(), "A");
    click (host.window<WindowPresetBrowser>()->browser->cancelButton);

    // Putting the sound back opened the notice once more, and the browser's closing closed it.
    EXPECT_EQ (host.missingAssetsWindowsOpened(), 2);
    EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
    // Cancel restores the state first and closes afterwards. An empty layer shows that the notice
    // opened in between wasn't left behind.
    EXPECT_EQ (host.layer().getNumChildComponents(), 0);
    EXPECT_EQ (host.getSpread(), 0.35f);
    EXPECT_EQ (host.presets().getCurrentPreset(), std::optional<juce::File> (user ("Lost")));
}
