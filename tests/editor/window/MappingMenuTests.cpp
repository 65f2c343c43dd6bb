// The MIDI CC mapping menu of the editor's controls: what it holds while an editor is open and
// while none is, and one real menu on the screen, opened with the X server's own right button,
// read item by item and chosen from with its pointer.

#include "EditorTestHost.h"
#include "JucePrinters.h"
#include "MenuOnScreen.h"
#include "OnScreen.h"

#include "Identifiers.h"
#include "ParameterMapPopupMenu.h"
#include "WindowMidiCcMappings.h"

#include <gtest/gtest.h>

namespace
{
    juce::StringArray describeMappings (MidiCcMapper& mapper)
    {
        juce::StringArray result;

        for (const auto& m : mapper.getMappings())
            result.add (m.parameterIdentifier.toString() + " " + juce::String (m.ccNumber));

        return result;
    }

    const char* const openItem = "Open MIDI mapping settings";
} // namespace

TEST (MappingMenu, EveryKindOfControlOffersItOnlyWhileTheProcessorsEditorIsOpen)
{
    EditorDataFolders folders;
    EditorTestHost host;
    auto& processor = host.getProcessor();

    // Controls of each kind outside any editor; the menu asks the processor, not the parent.
    ParameterSlider fader (processor, "Fader");
    ParameterSlider quantize (processor, "Quantize");
    ParameterToggleButton looperClear (processor, "Looper Clear");
    ParameterToggleButton missing (processor, "No Such Switch");

    struct Case
    {
        const char* name;
        std::function<juce::PopupMenu()> menuOf;
        juce::StringArray whileOpen;
    };

    const Case cases[] = {
        { "a slider", [&] { return fader.getPopupMenu(); },
          { openItem, "---", "Map Fader to CC >", "Learn CC for Fader" } },
        { "a knob", [&] { return quantize.getPopupMenu(); },
          { openItem, "---", "Map Quantize to CC >", "Learn CC for Quantize" } },
        { "a toggle", [&] { return looperClear.getPopupMenu(); },
          { openItem, "---", "Map Looper Clear to CC >", "Learn CC for Looper Clear" } },
        { "a toggle without its parameter", [&] { return missing.getPopupMenu(); }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (MenuOnScreen::describe (c.menuOf()), juce::StringArray()) << "before any editor";
    }

    host.openEditor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (MenuOnScreen::describe (c.menuOf()), c.whileOpen) << "with the editor open";
    }

    host.closeEditor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (MenuOnScreen::describe (c.menuOf()), juce::StringArray()) << "once it is closed";
    }
}

TEST (MappingMenu, TheEditorsOwnControlsAndTriggerCellsOfferTheirParameters)
{
    EditorDataFolders folders;
    EditorTestHost host;
    auto& editor = host.openEditor();
    auto& cells = editor.triggerButtons.getCells();

    const std::pair<juce::String, juce::PopupMenu> menus[] = {
        { editor.fader.slider.parameterIdentifier, editor.fader.slider.getPopupMenu() },
        { editor.skew.slider.parameterIdentifier, editor.skew.slider.getPopupMenu() },
        { editor.invertSkew.parameterIdentifier, editor.invertSkew.getPopupMenu() },
        { cells.front()->parameterIdentifier, cells.front()->getPopupMenu() },
        { cells.back()->parameterIdentifier, cells.back()->getPopupMenu() },
    };

    for (const auto& [identifier, menu] : menus)
    {
        SCOPED_TRACE (identifier);
        const auto name = host.parameter (identifier).getName (32);
        const juce::StringArray expected { openItem, "---", "Map " + name + " to CC >", "Learn CC for " + name };
        EXPECT_EQ (MenuOnScreen::describe (menu), expected);
    }
}

//==============================================================================
namespace
{
    // A menu that opens under a held button takes the button's release, a quarter of a second
    // after it showed, as a choice or a dismissal. Under the thread checker the menu takes longer
    // than that to show and take focus, so a real pointer cannot walk it there.
   #if defined (__SANITIZE_THREAD__)
    constexpr bool menuTimingHolds = false;
   #else
    constexpr bool menuTimingHolds = true;
   #endif

    class MappingMenuOnScreen  : public testing::TestWithParam<int>
    {
    protected:
        MappingMenuOnScreen()
        {
            settings->tree.setProperty (Ids::theme, GetParam() == CustomAudioEditor::brightTheme, nullptr);
        }

        ~MappingMenuOnScreen() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            dispatchPendingMessages();
        }

        juce::LookAndFeel& themesLook()
        {
            return GetParam() == CustomAudioEditor::brightTheme ? static_cast<juce::LookAndFeel&> (editor.brightLook)
                                                                : static_cast<juce::LookAndFeel&> (editor.darkLook);
        }

        EditorDataFolders folders;
        juce::SharedResourcePointer<SettingsStore> settings;
        EditorTestHost host;
        CustomAudioEditor& editor = host.openEditor();
        MidiCcMapper& mapper = host.getProcessor().getCcMapper();
    };

    const juce::Point<float> faderCentre { 208, 488 };
    const juce::Point<float> looperClearCentre { 128, 304 };
} // namespace

TEST_P (MappingMenuOnScreen, ARealMenuWalkedItemByItemDoesWhatEachItemSays)
{
    if (! menuTimingHolds)
        GTEST_SKIP() << "the thread checker slows the menu's first showing past its quarter second";

    ASSERT_EQ (editor.theme, GetParam());
    OnScreen screen (editor, 1.0f);
    ASSERT_TRUE (screen.isShowing());
    MenuOnScreen menus (screen);
    const auto faderBefore = host.parameter ("Fader").getValue();

    // The fader's menu, in the look of the theme.
    auto* menu = menus.openWithRightClick (faderCentre);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (&menu->getLookAndFeel(), &themesLook());
    EXPECT_EQ (MenuOnScreen::describe (*menu), juce::StringArray ({ openItem, "---", "Map Fader to CC >", "Learn CC for Fader" }));

    // Pointing at the submenu's item opens the CCs 0 to 122, in the same look.
    auto* ccs = menus.openSubMenu (*menu, "Map Fader to CC");
    ASSERT_NE (ccs, nullptr);
    EXPECT_EQ (&ccs->getLookAndFeel(), &themesLook());
    const auto ccItems = MenuOnScreen::describe (*ccs);
    ASSERT_EQ (ccItems.size(), 123);

    for (int cc = 0; cc < 123; ++cc)
        EXPECT_EQ (ccItems[cc], MidiCcMapper::getCcName (cc));

    menus.choose (*ccs, "7 - Volume (coarse)");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mapper.getMappings().size() == 1; }, 2000));
    EXPECT_EQ (describeMappings (mapper), juce::StringArray ("Fader 7"));
    EXPECT_TRUE (menus.findMenuWindows().isEmpty());

    // Mapped, the fader offers its unmap; learning starts from the menu and marks the fader.
    menu = menus.openWithRightClick (faderCentre);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (MenuOnScreen::describe (*menu),
               juce::StringArray ({ openItem, "---", "Map Fader to CC >", "Learn CC for Fader", "Unmap CC 7 - Volume (coarse)" }));
    menus.choose (*menu, "Learn CC for Fader");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.learnOverlay.lastAnnouncedId == "Fader"; }, 2000));
    EXPECT_EQ (mapper.getLearningParameter(), juce::Identifier ("Fader"));

    // While the fader learns, any control's menu offers only the abort, and its own unmaps.
    menu = menus.openWithRightClick (looperClearCentre);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (MenuOnScreen::describe (*menu), juce::StringArray ({ openItem, "---", "Abort MIDI learn" }));
    menus.choose (*menu, "Abort MIDI learn");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mapper.getLearnIndex() == -1; }, 2000));
    EXPECT_EQ (describeMappings (mapper), juce::StringArray ("Fader 7"));

    menu = menus.openWithRightClick (faderCentre);
    ASSERT_NE (menu, nullptr);
    menus.choose (*menu, "Unmap CC 7 - Volume (coarse)");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mapper.getMappings().isEmpty(); }, 2000));

    menu = menus.openWithRightClick (faderCentre);
    ASSERT_NE (menu, nullptr);
    menus.choose (*menu, openItem);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.windowManager.getCurrentWindow() != nullptr; }, 2000));
    EXPECT_EQ (editor.windowManager.getCurrentType(), WindowType::midiCcMappings);
    EXPECT_NE (dynamic_cast<WindowMidiCcMappings*> (editor.windowManager.getCurrentWindow()), nullptr);

    EXPECT_EQ (host.parameter ("Fader").getValue(), faderBefore) << "no right click moved the fader";
    editor.windowManager.open (WindowType::none);
}

INSTANTIATE_TEST_SUITE_P (BothLooks, MappingMenuOnScreen,
                          testing::Values (CustomAudioEditor::brightTheme, CustomAudioEditor::darkTheme),
                          [] (const testing::TestParamInfo<int>& info) { return info.param == CustomAudioEditor::brightTheme ? "bright" : "dark"; });
