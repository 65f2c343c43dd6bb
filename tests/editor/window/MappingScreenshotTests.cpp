// Pictures of the MIDI mapping views as the screen shows them over the real editor, in both looks
// at one and at two pixels per design unit: the fader's mapping menu, then with its CC list open,
// and the mappings window with three rows, one of them learning, with live bars. They are written
// into the build folder for people to look at, and checked for the few facts a picture must show.

#include "EditorTestHost.h"
#include "JucePrinters.h"
#include "MenuOnScreen.h"
#include "OnScreen.h"
#include "ScreenCapture.h"
#include "TestImages.h"

#include "Identifiers.h"
#include "Palette.h"
#include "WindowMidiCcMappings.h"

#include <gtest/gtest.h>

namespace
{
    juce::File screenshotFile (const juce::String& name)
    {
        return juce::File (KESTRIVEL_MAPPING_SCREENSHOT_DIR).getChildFile (name + ".png");
    }

    MidiCcMapping mappingOf (int ccNumber, const char* identifier, float min = 0.0f, float max = 1.0f)
    {
        MidiCcMapping mapping;
        mapping.ccNumber = ccNumber;
        mapping.parameterIdentifier = identifier;
        mapping.min = min;
        mapping.max = max;
        return mapping;
    }

    /** Every display at the scale, as a screen of that many pixels per unit shows the editor. */
    struct ScopedDesktopScale
    {
        explicit ScopedDesktopScale (float scale)    { juce::Desktop::getInstance().setGlobalScaleFactor (scale); }
        ~ScopedDesktopScale()                        { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
    };

    class MappingScreenshots  : public testing::Test
    {
    protected:
        ~MappingScreenshots() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            editor.windowManager.open (WindowType::none);
            dispatchPendingMessages();
        }

        void setLook (int theme)
        {
            settings->tree.setProperty (Ids::theme, theme == CustomAudioEditor::brightTheme, nullptr);
        }

        static juce::String nameFor (int theme, int scale)
        {
            return juce::String (theme == CustomAudioEditor::brightTheme ? "bright" : "dark") + "_" + juce::String (scale) + "x";
        }

        /** The screen's pixels of the area (in units), once everything on it has painted. */
        static juce::Image capture (juce::Rectangle<int> area, int scale)
        {
            return captureSettledScreenArea (area * scale, []
            {
                for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
                    juce::ComponentPeer::getPeer (i)->performAnyPendingRepaintsNow();

                runMessageLoopFor (60);
            });
        }

        /** The area that holds the editor and every menu window shown over or beside it. */
        static juce::Rectangle<int> areaWithMenus (OnScreen& screen)
        {
            auto area = screen.getScreenBounds();

            for (auto* menu : MenuOnScreen::findMenuWindows())
                area = area.getUnion (menu->getScreenBounds());

            return area;
        }

        EditorDataFolders folders;
        juce::SharedResourcePointer<SettingsStore> settings;
        EditorTestHost host;
        CustomAudioEditor& editor = host.openEditor();
        MidiCcMapper& mapper = host.getProcessor().getCcMapper();
    };

    const juce::Point<int> faderCentre { 208, 488 };
} // namespace

TEST_F (MappingScreenshots, TheFadersMenuAndItsCcList)
{
    mapper.addMapping (mappingOf (1, "Fader"));
    mapper.addMapping (mappingOf (7, "Fader"));

    for (const auto scale : { 1, 2 })
    {
        const ScopedDesktopScale desktopScale ((float) scale);
        OnScreen screen (editor, 1.0f, { 10, 10 });
        ASSERT_TRUE (screen.isShowing());

        for (const auto theme : { CustomAudioEditor::brightTheme, CustomAudioEditor::darkTheme })
        {
            const auto name = nameFor (theme, scale);
            SCOPED_TRACE (name);
            setLook (theme);

            // A menu stays up only while a window of the program has the focus, as after a click;
            // the pointer rests off both menus, so that no item shows as pointed at.
            editor.getPeer()->grabFocus();
            screen.moveTo ({ -5.0f, -5.0f });
            runMessageLoopFor (20);

            // Where a right click at the fader's middle shows it.
            editor.fader.slider.getPopupMenu().showMenuAsync (
                juce::PopupMenu::Options().withTargetScreenArea (juce::Rectangle<int>().withPosition (screen.getScreenBounds().getPosition() + faderCentre)));
            ASSERT_TRUE (runMessageLoopUntil ([] { return MenuOnScreen::findMenuWindows().size() == 1; }, 5000));
            auto* menu = MenuOnScreen::findMenuWindows().getFirst();
            const auto menuBackground = menu->getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId);

            // Writes what the screen shows of the editor and the menus, and checks that the menu
            // opened last is drawn in the look's own menu background.
            const auto writeAndCheck = [&] (const juce::String& fileName, juce::Component& lastMenu)
            {
                // A new window needs a moment before the screen shows it at all.
                runMessageLoopFor (200);
                const auto area = areaWithMenus (screen);
                const auto picture = capture (area, scale);
                ASSERT_TRUE (writePng (picture, screenshotFile (fileName)));

                const auto inPicture = (lastMenu.getScreenBounds().getPosition() - area.getPosition()) * scale;
                EXPECT_LE (TestImages::channelDistance (picture.getPixelAt (inPicture.x + 4 * scale, inPicture.y + lastMenu.getHeight() * scale / 2),
                                                        menuBackground), 8);
            };

            writeAndCheck ("menu_" + name, *menu);

            auto* ccItem = MenuOnScreen::findItem (*menu, "Map Fader to CC");
            ASSERT_NE (ccItem, nullptr);
            ccItem->getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::showMenu);
            ASSERT_TRUE (runMessageLoopUntil ([] { return MenuOnScreen::findMenuWindows().size() == 2; }, 5000));
            writeAndCheck ("menu_ccs_" + name, *MenuOnScreen::findMenuWindows().getLast());

            juce::PopupMenu::dismissAllActiveMenus();
            ASSERT_TRUE (runMessageLoopUntil ([] { return MenuOnScreen::findMenuWindows().isEmpty(); }, 5000));
        }
    }
}

TEST_F (MappingScreenshots, TheMappingsWindowWithThreeRowsOneOfThemLearning)
{
    mapper.addMapping (mappingOf (1, "Fader"));
    mapper.addMapping (mappingOf (7, "Skew", 0.25f, 0.75f));
    mapper.addMapping (mappingOf (74, "Looper Bars"));

    // Live values: the fader and the looper's bars moved by their controllers, before the skew's
    // mapping waits for one.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 90), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 40), 0);
    mapper.process (midi);
    ASSERT_TRUE (mapper.beginLearn (juce::Identifier ("Skew"), 7));

    for (const auto scale : { 1, 2 })
    {
        const ScopedDesktopScale desktopScale ((float) scale);
        OnScreen screen (editor, 1.0f, { 10, 10 });
        ASSERT_TRUE (screen.isShowing());
        editor.windowManager.open (WindowType::midiCcMappings);
        auto* window = dynamic_cast<WindowMidiCcMappings*> (editor.windowManager.getCurrentWindow());
        ASSERT_NE (window, nullptr);
        auto& rows = window->mappingsEditor.items;
        ASSERT_EQ (rows.size(), 3);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return rows[0]->ccValueIndicator.value == 90; }, 2000));

        // The window has come up on the screen once its corner shows the window's background.
        const auto corner = (screen.getScreenBounds().getPosition() + juce::Point<int> (2, 2)) * scale;
        ASSERT_TRUE (runMessageLoopUntil ([&]
        {
            const auto pixel = captureScreenArea ({ corner.x, corner.y, 1, 1 });
            return pixel.isValid() && pixel.getPixelAt (0, 0) == Palette::windowBackground;
        }, 5000));

        for (const auto theme : { CustomAudioEditor::brightTheme, CustomAudioEditor::darkTheme })
        {
            const auto name = nameFor (theme, scale);
            SCOPED_TRACE (name);
            setLook (theme);

            const auto picture = capture (screen.getScreenBounds(), scale);
            ASSERT_EQ (picture.getWidth(), 416 * scale);
            ASSERT_TRUE (writePng (picture, screenshotFile ("mappings_window_" + name)));

            const auto pixelIn = [&] (juce::Component& widget, juce::Point<int> offset)
            {
                const auto at = (widget.getScreenBounds().getPosition() - screen.getScreenBounds().getPosition() + offset) * scale;
                return picture.getPixelAt (at.x, at.y);
            };

            // Only the learning row's learn switch is filled.
            const auto filled = Palette::windowBackground.overlaidWith (Palette::whiteMid);

            for (int i = 0; i < rows.size(); ++i)
                EXPECT_LE (TestImages::channelDistance (pixelIn (rows[i]->learnButton, { 4, 4 }),
                                                        i == 1 ? filled : Palette::windowBackground), 8) << i;

            // The CC bars: 90 of 127 of the first row's is green, the learning row's is not.
            const auto barWidth = rows[0]->ccValueIndicator.getWidth();
            EXPECT_LE (TestImages::channelDistance (pixelIn (rows[0]->ccValueIndicator, { barWidth * 80 / 127, 1 }),
                                                    CcMappingsEditor::valueBarColour), 8);
            EXPECT_GT (TestImages::channelDistance (pixelIn (rows[0]->ccValueIndicator, { barWidth * 100 / 127, 1 }),
                                                    CcMappingsEditor::valueBarColour), 40);
            EXPECT_GT (TestImages::channelDistance (pixelIn (rows[1]->ccValueIndicator, { 2, 1 }), CcMappingsEditor::valueBarColour), 40);
        }

        editor.windowManager.open (WindowType::none);
        dispatchPendingMessages();
    }
}
