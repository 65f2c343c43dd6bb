/*
 * Checks the settings window through real clicks in a SettingsWindowHost: the theme buttons
 * against the settings tree, the buttons that lead to other windows against the window manager,
 * and the website and user guide buttons against a recording opener. A fresh host is made for each
 * table case, so no stored theme, open window or recorded target carries over. The usual order is
 * to prepare the settings or files, open the window, click, run the pending messages and then look
 * at the results. Message boxes are looked for separately, since they are not windows of the
 * manager.
 */
#include "SettingsWindowHost.h"

#include "DataFolders.h"
#include "WindowCredits.h"

#include <sys/stat.h>
#include <unistd.h>

#include <typeinfo>

namespace
{
    // The theme has three stored states: absent, true for bright and false for dark. The optional
    // keeps absent apart from false, though the window shows both as dark.
    struct StoredTheme
    {
        const char* name;
        std::optional<bool> theme;
        bool brightSelected;
    };

    const StoredTheme storedThemes[] = {
        { "no theme stored", std::nullopt, false },
        { "bright stored", true, true },
        { "dark stored", false, false },
    };

    /** Counts the changes of "theme" that the settings tree announces, as the editor hears them. */
    class ThemeChanges  : private juce::ValueTree::Listener
    {
    public:
        // A listener is registered with one ValueTree object, not with the data that its copies
        // share. The reference makes sure that removal reaches the same object, which must
        // therefore outlive this counter.
        explicit ThemeChanges (juce::ValueTree& treeToWatch)
            : tree (treeToWatch)
        {
            tree.addListener (this);
        }

        ~ThemeChanges() override
        {
            tree.removeListener (this);
        }

        int count = 0;

    private:
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
        {
            // The tree announces a property only when its value really changes, so storing the
            // same theme again leaves the count alone.
            if (property == Ids::theme)
                ++count;
        }

        juce::ValueTree& tree;
    };
}

TEST (WindowSettings, ShowsTheStoredThemeSelected)
{
    for (const auto& c : storedThemes)
    {
        SCOPED_TRACE (c.name);
        SettingsWindowHost host;
        host.storeTheme (c.theme);

        auto* window = host.openSettings();

        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->brightButton.selected, c.brightSelected);
        EXPECT_EQ (window->darkButton.selected, ! c.brightSelected);
        // With no theme stored, both sides must be void: showing dark as the default must not
        // write it.
        EXPECT_EQ (window->settings->tree.getProperty (Ids::theme), host.settings().getProperty (Ids::theme))
            << "opening the window changes nothing";
    }
}

TEST (WindowSettings, AThemeButtonSelectsItselfAndStoresItsThemeWhileTheWindowStays)
{
    struct Case
    {
        const char* name;
        std::optional<bool> stored;
        bool clickBright;
        // Counts changes of the stored value, not of the buttons.
        int changesAnnounced;
    };

    // A click on the theme already stored announces nothing. With none stored, a click on dark
    // still announces one change, from absent to false, although the dark button was selected
    // before.
    const Case cases[] = {
        { "bright with none stored", std::nullopt, true, 1 },
        { "dark with none stored", std::nullopt, false, 1 },
        { "bright while bright", true, true, 0 },
        { "dark while bright", true, false, 1 },
        { "bright while dark", false, true, 1 },
        { "dark while dark", false, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SettingsWindowHost host;
        host.storeTheme (c.stored);
        auto* window = host.openSettings();
        ASSERT_NE (window, nullptr);
        juce::Component::SafePointer<Window> open (window);
        // Attached after the theme is stored and the window is open, so only changes made by the
        // click are counted.
        ThemeChanges changes (host.settings());

        host.click (c.clickBright ? window->brightButton : window->darkButton);
        dispatchPendingMessages();

        // Must come before the window pointer is used again: had the click deleted the window,
        // that pointer would dangle.
        ASSERT_NE (open, nullptr);
        EXPECT_EQ (host.manager().getCurrentWindow(), window);
        EXPECT_EQ (window->brightButton.selected, c.clickBright);
        EXPECT_EQ (window->darkButton.selected, ! c.clickBright);

        const auto stored = host.settings().getProperty (Ids::theme);
        // A cast to bool would also accept a number or text, so the type is checked on its own.
        EXPECT_TRUE (stored.isBool());
        EXPECT_EQ ((bool) stored, c.clickBright);
        EXPECT_EQ (changes.count, c.changesAnnounced);
    }
}

TEST (WindowSettings, ReopenedItShowsTheThemeChosenLast)
{
    SettingsWindowHost host;
    host.storeTheme (std::nullopt);
    host.click (host.openSettings()->brightButton);

    // Closing first makes the next call build a new window, whose selection can then come only
    // from the settings.
    host.click (host.openSettings()->closeButton);
    dispatchPendingMessages();
    auto* reopened = host.openSettings();

    ASSERT_NE (reopened, nullptr);
    EXPECT_TRUE (reopened->brightButton.selected);
    EXPECT_FALSE (reopened->darkButton.selected);
}

TEST (WindowSettings, EachWayOnOpensItsWindowInPlaceOfTheSettings)
{
    struct Way
    {
        const char* caption;
        // A pointer to member lets the table name a button once and pick it out of the new window
        // that each pass opens.
        WindowButton WindowSettings::*button;
        int type;
    };

    const Way ways[] = {
        { "Credits", &WindowSettings::creditsButton, WindowType::credits },
        { "Updates", &WindowSettings::updatesButton, WindowType::updates },
        { "MIDI CC Mappings", &WindowSettings::midiMappingsButton, WindowType::midiCcMappings },
        { "Close", &WindowSettings::closeButton, WindowType::none },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.caption);
        SettingsWindowHost host;
        auto* settings = host.openSettings();
        ASSERT_NE (settings, nullptr);
        juce::Component::SafePointer<Window> closed (settings);
        auto& button = settings->*way.button;
        EXPECT_EQ (button.text, way.caption);

        host.click (button);

        EXPECT_EQ (host.manager().getCurrentType(), way.type);
        // Holds whether the old window is already deleted or only off the layer: once it is
        // deleted, getComponent gives null, which the list doesn't contain. The deletion itself is
        // checked after the pending messages have run.
        EXPECT_FALSE (host.windows.getWindowsOnLayer().contains (closed.getComponent()));
        dispatchPendingMessages();
        EXPECT_EQ (closed, nullptr);

        // The window the product's table builds for that type, or none.
        const auto expected = WindowType::createWindow (way.type, host.manager());
        auto* opened = host.manager().getCurrentWindow();

        // A type for which the table builds nothing, as closing needs, must leave neither a
        // current window nor one on the layer.
        if (expected == nullptr)
        {
            EXPECT_EQ (opened, nullptr);
            EXPECT_TRUE (host.windows.getWindowsOnLayer().isEmpty());
        }
        else
        {
            ASSERT_NE (opened, nullptr);
            // Through a reference to the window, typeid gives its dynamic type, as it does for the
            // opened one.
            const auto& expectedWindow = *expected;
            EXPECT_EQ (typeid (*opened), typeid (expectedWindow));
            EXPECT_EQ (opened->title, expected->title);
            EXPECT_EQ (host.windows.getWindowsOnLayer(), juce::Array<Window*> { opened });
        }

        EXPECT_TRUE (host.opener.targets.isEmpty());
    }

    // The loop compares with what the table itself builds, so a wrong entry in the table would
    // match itself. This names the expected class outright for one of them.
    SettingsWindowHost host;
    host.click (host.openSettings()->creditsButton);
    EXPECT_NE (dynamic_cast<WindowCredits*> (host.manager().getCurrentWindow()), nullptr);
}

TEST (WindowSettings, TheWebsiteButtonHandsTheSiteToTheOpenerAndShowsNoFailure)
{
    for (const auto opened : { true, false })
    {
        SCOPED_TRACE (opened ? "opened" : "not opened");
        SettingsWindowHost host;
        // The answer the opener gives back. Even a refusal must bring up no message box here,
        // unlike a failure with the user guide.
        host.opener.answer = opened;
        auto* window = host.openSettings();
        ASSERT_NE (window, nullptr);

        host.click (window->websiteButton);
        dispatchPendingMessages();

        EXPECT_EQ (host.opener.targets, juce::StringArray { "https://www.varnholmics.example/" });
        EXPECT_EQ (SettingsWindowHost::findMessageBox(), nullptr);
        EXPECT_EQ (host.manager().getCurrentWindow(), window);
    }
}

//==============================================================================
namespace
{
    juce::File commonFolderUnder (const juce::File& dataDir)
    {
        const auto folder = dataDir.getChildFile ("Varnholmics/Kestrivel");
        folder.createDirectory();
        return folder;
    }

    void writeGuide (const juce::File& file)
    {
        // The assertion returns from this helper alone, not from the test that calls it.
        ASSERT_TRUE (file.replaceWithText ("%PDF-1.4\n%%EOF\n"));
    }
}

TEST (WindowSettings, APresentUserGuideIsHandedToTheOpenerOnceAsAFileAddress)
{
    SettingsWindowHost host;

    // Blanks and a '#' in the path must reach the handler escaped, or the address would end early.
    const auto dataDir = host.folders.getRoot().getChildFile ("content #1 of 2");
    // Must be set before the common folder is looked up. The assertion below confirms that the
    // lookup arrives at the file just written.
    const ScopedEnvironmentVariable dataDirs ("XDG_DATA_DIRS", dataDir.getFullPathName().toStdString());
    const auto guide = commonFolderUnder (dataDir).getChildFile ("kestrivel_userGuide.pdf");
    writeGuide (guide);
    ASSERT_EQ (getCommonDataFolder().getChildFile (userGuideFileName), guide);

    auto* window = host.openSettings();
    ASSERT_NE (window, nullptr);
    host.click (window->userGuideButton);
    dispatchPendingMessages();

    // A folder named "content #1 of 2" becomes "content%20%231%20of%202". The order of the two
    // replacements doesn't matter, as neither brings in a character that the other looks for.
    const auto expected = "file://" + guide.getFullPathName().replace (" ", "%20").replace ("#", "%23");
    EXPECT_EQ (host.opener.targets, juce::StringArray { expected });
    EXPECT_EQ (SettingsWindowHost::findMessageBox(), nullptr);
    EXPECT_EQ (host.manager().getCurrentWindow(), window);
}

TEST (WindowSettings, AUserGuideThatCannotBeOpenedShowsWhereItShouldBe)
{
    enum class Guide
    {
        missing,
        folder,
        pipe,
        linkOutOfTheFolder,
        linkToNowhere,
        presentButNotOpened
    };

    struct Case
    {
        const char* name;
        Guide guide;
        // Only an ordinary file in the common folder gets as far as the opener. The last case
        // counts one, because there the opener itself says no.
        int handedToTheOpener;
    };

    const Case cases[] = {
        { "no guide", Guide::missing, 0 },
        { "a folder of the guide's name", Guide::folder, 0 },
        { "a named pipe", Guide::pipe, 0 },
        { "a link to a file outside the common folder", Guide::linkOutOfTheFolder, 0 },
        { "a link that leads nowhere", Guide::linkToNowhere, 0 },
        { "a guide whose opening fails", Guide::presentButNotOpened, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SettingsWindowHost host;
        const auto folder = commonFolderUnder (host.folders.getSystemFolder (0));
        const auto guide = folder.getChildFile ("kestrivel_userGuide.pdf");
        const auto outside = host.folders.getRoot().getChildFile ("elsewhere.pdf");
        // A real guide lies outside the folder, so the link to it is turned down for where it
        // leads and not for a missing target.
        writeGuide (outside);

        switch (c.guide)
        {
            case Guide::missing:                break;
            case Guide::folder:                 ASSERT_TRUE (guide.createDirectory()); break;
            // Nothing ever writes to this pipe, so code that opened it for reading could block
            // instead of failing.
            case Guide::pipe:                   ASSERT_EQ (::mkfifo (guide.getFullPathName().toRawUTF8(), 0600), 0); break;
            // createSymbolicLink is called on the target and given the place of the link; false
            // keeps it from replacing a file already there.
            case Guide::linkOutOfTheFolder:     ASSERT_TRUE (outside.createSymbolicLink (guide, false)); break;
            case Guide::linkToNowhere:          ASSERT_TRUE (host.folders.getRoot().getChildFile ("nowhere.pdf").createSymbolicLink (guide, false)); break;
            case Guide::presentButNotOpened:    writeGuide (guide); host.opener.answer = false; break;
        }

        auto* window = host.openSettings();
        ASSERT_NE (window, nullptr);
        host.click (window->userGuideButton);
        dispatchPendingMessages();

        EXPECT_EQ (host.opener.targets.size(), c.handedToTheOpener);

        auto* box = SettingsWindowHost::findMessageBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), "Error");
        EXPECT_EQ (box->getNumButtons(), 1);

        // The box's description is its title and its message.
        const auto message = box->getDescription().fromFirstOccurrenceOf ("Error. ", false, false);
        const auto lines = juce::StringArray::fromLines (message);
        // Stops before the lines are indexed if the message has another shape.
        ASSERT_EQ (lines.size(), 2) << message;
        EXPECT_EQ (lines[0], "Couldn't open the user guide from the plugin. You should find it on your system, here:");
        // For the links too, the path shown is the guide's own place, not the one the link leads
        // to.
        EXPECT_EQ (lines[1], guide.getFullPathName());

        juce::StringArray buttonTexts;

        for (auto* child : box->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                buttonTexts.add (button->getButtonText());

        EXPECT_EQ (buttonTexts, juce::StringArray { "OK" });

        // The settings stay open underneath.
        EXPECT_EQ (host.manager().getCurrentWindow(), window);
        EXPECT_EQ (host.manager().getCurrentType(), WindowType::settings);
    }
}
