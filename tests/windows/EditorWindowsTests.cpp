// The overlay windows inside the plug-in's own editor, made as a host makes it: every window of the
// table opens over the whole editor at any size and goes cleanly however it is closed, the
// settings window's theme buttons change the look of the editor beneath it and the choice outlives
// the plug-in, and a preset whose kit is missing, chosen with clicks alone, brings up the
// missing-assets notice through the editor.

#include "DesktopMouse.h"
#include "EditorWindowHost.h"
#include "PresetWindowHost.h"
#include "WindowImages.h"

#include "WindowMissingAssets.h"
#include "WindowPresetBrowser.h"
#include "WindowSettings.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

namespace
{
    /** Every type that the window table builds a window for, from the numbers callers may use. */
    std::vector<int> typesWithAWindow (WindowManager& manager)
    {
        std::vector<int> types;

        for (int type = -1; type <= 16; ++type)
            if (WindowType::createWindow (type, manager) != nullptr)
                types.push_back (type);

        return types;
    }

    /** The class a type's window has, as the table builds it. */
    const std::type_info& classOf (int type, WindowManager& manager)
    {
        const auto window = WindowType::createWindow (type, manager);
        const auto& made = *window;
        return typeid (made);
    }
}

TEST (EditorWindows, EveryWindowOfTheTableCoversTheWholeEditorAtEitherSizeAndGoesWhenClosed)
{
    EditorTestFolders folders;
    EditorWindowHost host;
    host.putOnDesktop();
    auto& editor = host.editor();
    const auto types = typesWithAWindow (host.manager());

    for (const auto type : { WindowType::presetBrowser, WindowType::presetSave, WindowType::presetOverwrite, WindowType::settings,
                             WindowType::credits, WindowType::updates, WindowType::missingAssets })
        EXPECT_NE (std::find (types.begin(), types.end(), (int) type), types.end()) << type;

    for (const auto scale : { 1, 2 })
    {
        editor.setSize (CustomAudioEditor::designWidth * scale, CustomAudioEditor::designHeight * scale);
        dispatchPendingMessages();

        for (const auto type : types)
        {
            SCOPED_TRACE ("type " + juce::String (type) + " at " + juce::String (scale) + "x");
            host.manager().open (type);
            juce::Component::SafePointer<Window> window (host.manager().getCurrentWindow());
            ASSERT_NE (window, nullptr);

            const auto& shown = *window;
            EXPECT_EQ (typeid (shown), classOf (type, host.manager()));
            EXPECT_EQ (host.manager().getCurrentType(), type);
            EXPECT_EQ (host.getWindowsOnLayer(), juce::Array<Window*> { window.getComponent() });
            EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 0, CustomAudioEditor::designWidth, CustomAudioEditor::designHeight));
            EXPECT_TRUE (window->isShowing());

            // It covers the editor to its edges, so no control beneath it can be reached.
            EXPECT_EQ (editor.getLocalArea (window, window->getLocalBounds()), editor.getLocalBounds());

            for (const auto point : { juce::Point<int> (1, 1), { 40, 40 }, { 208 * scale, 488 * scale }, editor.getLocalBounds().getBottomRight() - juce::Point<int> (2, 2) })
            {
                auto* hit = editor.getComponentAt (point);
                EXPECT_TRUE (hit == window || window->isParentOf (hit)) << point.toString();
            }

            host.manager().open (WindowType::none);
            EXPECT_TRUE (host.getWindowsOnLayer().isEmpty());
            dispatchPendingMessages();
            EXPECT_EQ (window, nullptr) << "deleted once the message that closed it was handled";
        }
    }
}

TEST (EditorWindows, ClosingTheEditorTakesAnyOpenWindowWithItAndTheNextEditorOpensWithNone)
{
    EditorTestFolders folders;
    EditorWindowHost host;
    const auto types = typesWithAWindow (host.manager());

    for (const auto type : types)
    {
        SCOPED_TRACE (type);
        host.putOnDesktop();

        // Each window replaces the one before it; the last replaced one is still waiting for
        // deletion when the editor goes.
        for (const auto before : types)
            host.manager().open (before);

        host.manager().open (type);
        juce::Component::SafePointer<Window> window (host.manager().getCurrentWindow());
        ASSERT_NE (window, nullptr);

        host.closeEditor();
        EXPECT_EQ (window, nullptr);
        dispatchPendingMessages();

        auto& next = host.openEditor();
        EXPECT_EQ (next.windowManager.getCurrentWindow(), nullptr);
        EXPECT_EQ (next.windowManager.getCurrentType(), WindowType::none);
    }
}

//==============================================================================
namespace
{
    /** How light the editor's own painting is, beneath its controls and windows: 0 to 255. */
    float meanBrightness (CustomAudioEditor& editor)
    {
        const auto image = WindowImages::paintOf (editor);
        double sum = 0.0;
        int count = 0;

        for (int y = 0; y < image.getHeight(); y += 4)
            for (int x = 0; x < image.getWidth(); x += 4, ++count)
                sum += image.getPixelAt (x, y).getPerceivedBrightness() * 255.0;

        return (float) (sum / count);
    }

    /** The colours of the look the editor shows, in its lights and its preset name. */
    void expectLook (CustomAudioEditor& editor, int theme)
    {
        const auto* look = CustomAudioEditor::getLook (theme);
        ASSERT_NE (look, nullptr);
        EXPECT_EQ (editor.theme, theme);
        EXPECT_EQ (editor.leftTriggerLeds[0]->colour, look->accent);
        EXPECT_EQ (editor.shakeLeftHitLed.colour, look->accent);
        EXPECT_EQ (editor.trigPoints.colour, look->ink);
        EXPECT_EQ (editor.presetSelector.browseButton.textColour, look->ink);
    }

    struct ThemeSwitch
    {
        const char* name;
        const char* stored;     // nullptr: settings.xml has no theme
        bool clickBright;
    };
}

TEST (EditorWindows, TheSettingsWindowsThemeButtonsChangeTheOpenEditorsLookAndTheChoiceOutlivesThePlugIn)
{
    for (const auto& c : { ThemeSwitch { "dark by default, bright clicked", nullptr, true },
                           ThemeSwitch { "bright stored, dark clicked", "1", false },
                           ThemeSwitch { "dark stored, bright clicked", "0", true } })
    {
        SCOPED_TRACE (c.name);
        EditorTestFolders folders;

        if (c.stored != nullptr)
        {
            juce::XmlElement settings ("SETTINGS");
            settings.setAttribute ("releaseNotesUrl", "");
            settings.setAttribute ("theme", c.stored);
            ASSERT_TRUE (folders.getUserFolder().getChildFile ("settings.xml").replaceWithText (settings.toString()));
        }

        const auto before = c.clickBright ? CustomAudioEditor::darkTheme : CustomAudioEditor::brightTheme;
        const auto after = c.clickBright ? CustomAudioEditor::brightTheme : CustomAudioEditor::darkTheme;

        {
            std::optional<EditorWindowHost> host;
            host.emplace();
            host->putOnDesktop();
            auto& editor = host->editor();
            expectLook (editor, before);
            const auto brightnessBefore = meanBrightness (editor);

            // The editor's own settings button, then the theme button, both clicked.
            DesktopMouse mouse (editor);
            mouse.click (mouse.centreOf (editor.settingsButton));
            auto* window = dynamic_cast<WindowSettings*> (host->manager().getCurrentWindow());
            ASSERT_NE (window, nullptr);
            mouse.click (mouse.centreOf (c.clickBright ? window->brightButton : window->darkButton));

            EXPECT_EQ (host->manager().getCurrentWindow(), window) << "the window stays open over the new look";
            expectLook (editor, after);
            const auto brightnessAfter = meanBrightness (editor);

            if (c.clickBright)
                EXPECT_GT (brightnessAfter, brightnessBefore + 40.0f);
            else
                EXPECT_LT (brightnessAfter, brightnessBefore - 40.0f);

            // The plug-in goes, editor, window and all; its settings are written as it goes.
            host.reset();
        }

        const auto written = juce::parseXML (folders.getUserFolder().getChildFile ("settings.xml"));
        ASSERT_NE (written, nullptr);
        EXPECT_EQ (written->getBoolAttribute ("theme", ! c.clickBright), c.clickBright);

        // The next plug-in opens in the look chosen, and its settings window shows it chosen.
        EditorWindowHost next;
        expectLook (next.editor(), after);
        next.manager().open (WindowType::settings);
        auto* window = dynamic_cast<WindowSettings*> (next.manager().getCurrentWindow());
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->brightButton.selected, c.clickBright);
        EXPECT_EQ (window->darkButton.selected, ! c.clickBright);
    }
}

//==============================================================================
TEST (EditorWindows, APresetWhoseKitIsMissingChosenWithClicksShowsTheNoticeWhichAClickCloses)
{
    PresetWindowHost host;
    const auto lost = host.writePreset (host.folders.getFactoryPresets(), "Lost", 0.35f, PresetWindowHost::missingKit);
    auto& editor = host.editor();
    DesktopMouse mouse (editor);

    // The preset bar's name plate opens the browser, whose right column lists the factory folder.
    mouse.click (mouse.centreOf (editor.presetSelector.browseButton));
    auto* browser = host.window<WindowPresetBrowser>();
    ASSERT_NE (browser, nullptr);
    dispatchPendingMessages();
    auto& column = *browser->browser->columns[1];
    ASSERT_EQ (column.items.size(), 1u);

    mouse.click (mouse.centreOf (*column.items.front()));

    EXPECT_EQ (host.missingAssetsWindowsOpened(), 1);
    auto* notice = host.window<WindowMissingAssets>();
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (notice->isShowing());
    EXPECT_EQ (host.getSpread(), 0.35f) << "the preset was loaded all the same";
    EXPECT_EQ (host.presets().getCurrentPreset(), std::optional<juce::File> (lost));
    EXPECT_FALSE (host.processor().hasMissingAssets()) << "shown once, so no later editor shows it again";

    mouse.click ({ 208, 300 });
    EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
    EXPECT_TRUE (host.windowHost().getWindowsOnLayer().isEmpty());

    // The controls take clicks again.
    const auto before = host.processor().getParameterState().getParameter ("Looper Enable")->getValue();
    mouse.click ({ 96, 304 });
    EXPECT_EQ (host.processor().getParameterState().getParameter ("Looper Enable")->getValue(), 1.0f - before);
}
