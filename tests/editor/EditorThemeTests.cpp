// The editor's two looks, chosen by the shared settings, and the window size it remembers there.

#include "EditorTestHost.h"
#include "JucePrinters.h"
#include "TestImages.h"

#include "EmbeddedResources.h"
#include "Identifiers.h"

#include <gtest/gtest.h>

namespace
{
    /** Every light of the editor, whatever its kind, with the colour it is given. */
    std::vector<std::pair<juce::Component*, juce::Colour>> lightColours (CustomAudioEditor& e)
    {
        // The pairs point at the editor's own components, so the list is good only as long as that
        // editor is open.
        std::vector<std::pair<juce::Component*, juce::Colour>> lights;

        for (auto* led : e.leftTriggerLeds)   lights.push_back ({ led, led->colour });
        for (auto* led : e.rightTriggerLeds)  lights.push_back ({ led, led->colour });
        for (auto* led : e.rightHitLeds)      lights.push_back ({ led, led->colour });
        for (auto* led : e.leftHitLeds)       lights.push_back ({ led, led->colour });
        for (auto* led : e.quantizeLeds)      lights.push_back ({ led, led->colour });
        for (auto* led : e.looperBarsLeds)    lights.push_back ({ led, led->colour });

        // A braced list gives its elements one deduced type, so the lights named together here
        // must share a class; a light of another class needs a loop of its own.
        for (auto* led : { &e.shakeLeftLed, &e.shakeRightLed, &e.invertSkewLed, &e.looperEnableLed })
            lights.push_back ({ led, led->colour });

        for (auto* led : { &e.shakeLeftHitLed, &e.shakeRightHitLed })
            lights.push_back ({ led, led->colour });

        return lights;
    }

    /** The look's own colours on every light, the ink and the picture. */
    void expectLook (CustomAudioEditor& editor, int theme)
    {
        // The ASSERT checks below end only this helper when they fail. The calling test goes on
        // with its next line, so one broken look can be reported several times in a test that
        // calls this more than once.
        const auto* look = CustomAudioEditor::getLook (theme);
        ASSERT_NE (look, nullptr);
        EXPECT_EQ (editor.theme, theme);

        const auto lights = lightColours (editor);
        // The count keeps the colour loop honest, since an array left empty would pass it without
        // a single check. Six lights are single members, so the arrays must supply the other 45. A
        // light added to the editor has to be added to lightColours and to this number.
        EXPECT_EQ (lights.size(), 51u);

        for (const auto& [light, colour] : lights)
            EXPECT_EQ (colour, look->accent);

        EXPECT_EQ (editor.trigPoints.colour, look->ink);
        EXPECT_EQ (editor.presetSelector.browseButton.textColour, look->ink);
        ASSERT_NE (editor.overlayDrawing, nullptr);

        // The look's own bytes are decoded afresh here, so the editor's picture is compared with
        // its source and not with another copy the editor made.
        const auto expected = TestImages::decodePng (look->background, look->backgroundSize);
        ASSERT_TRUE (editor.backgroundImage.isValid());
        ASSERT_EQ (editor.backgroundImage.getBounds(), expected.getBounds());

        // Three sample points stand for the whole picture. They must lie inside it, so it has to
        // be at least 1501 wide and 1901 high: getPixelAt gives transparent black for a point
        // outside, which would make the two pictures agree there without proving anything.
        for (const auto& point : { juce::Point<int> (100, 100), juce::Point<int> (800, 1900), juce::Point<int> (1500, 600) })
            EXPECT_EQ (editor.backgroundImage.getPixelAt (point.x, point.y), expected.getPixelAt (point.x, point.y));
    }

    struct ThemeCase
    {
        const char* setting;   // nullptr: no key at all
        int expectedTheme;
    };

    // GoogleTest prints the parameter of a failing case through this operator. The null setting
    // needs its own word, because streaming a null char pointer is undefined.
    std::ostream& operator<< (std::ostream& out, const ThemeCase& c)
    {
        return out << (c.setting == nullptr ? "absent" : c.setting);
    }

    class EditorThemeFromSettings  : public testing::TestWithParam<ThemeCase> {};

    TEST_P (EditorThemeFromSettings, OpensInTheLookTheSettingNames)
    {
        std::map<juce::String, juce::String> settings;

        // A case without a setting leaves the key out of the map altogether, which is not the same
        // as storing an empty text under it.
        if (GetParam().setting != nullptr)
            settings["theme"] = GetParam().setting;

        // The settings must be in place before openEditor, as the look is checked straight after
        // opening. Locals are destroyed in reverse order, so the host goes before the folders.
        EditorDataFolders folders (EditorDataFolders::Content::factory, settings);
        EditorTestHost host;
        expectLook (host.openEditor(), GetParam().expectedTheme);
    }

    // A missing key and a text that is neither a number nor a truth word both end in the dark
    // look; the bright one has to be asked for with "1" or "true".
    INSTANTIATE_TEST_SUITE_P (Settings, EditorThemeFromSettings,
                              testing::Values (ThemeCase { nullptr, CustomAudioEditor::darkTheme },
                                               ThemeCase { "1", CustomAudioEditor::brightTheme },
                                               ThemeCase { "true", CustomAudioEditor::brightTheme },
                                               ThemeCase { "0", CustomAudioEditor::darkTheme },
                                               ThemeCase { "false", CustomAudioEditor::darkTheme },
                                               ThemeCase { "banana", CustomAudioEditor::darkTheme }));
} // namespace

TEST (EditorTheme, FollowsEveryWriteOfTheSettingWhileOpen)
{
    EditorDataFolders folders;
    EditorTestHost host;
    auto& editor = host.openEditor();
    // SharedResourcePointer gives every holder in the process the same object, so a write made
    // through this pointer reaches the store that the open editor follows.
    juce::SharedResourcePointer<SettingsStore> settings;

    expectLook (editor, CustomAudioEditor::darkTheme);
    // Only the address is kept, to be compared after the switch. The drawing belongs to the editor
    // and may be gone by then, so this pointer must not be followed.
    const auto* darkDrawing = editor.overlayDrawing.get();

    // A ValueTree calls its listeners inside setProperty, so the new look is expected at once,
    // without running the message loop.
    settings->tree.setProperty (Ids::theme, true, nullptr);
    expectLook (editor, CustomAudioEditor::brightTheme);
    EXPECT_NE (editor.overlayDrawing.get(), darkDrawing);

    settings->tree.setProperty (Ids::theme, false, nullptr);
    expectLook (editor, CustomAudioEditor::darkTheme);

    // Other keys, and a tree that is not the settings, leave the look alone.
    settings->tree.setProperty (Ids::checkForUpdates, true, nullptr);
    juce::ValueTree other ("SETTINGS");
    // The editor does not listen to this tree, so a write to it would never arrive. Calling the
    // callback by hand is what puts the foreign tree in front of it.
    editor.valueTreePropertyChanged (other, Ids::theme);
    expectLook (editor, CustomAudioEditor::darkTheme);

    // A theme of no look is kept but changes nothing else.
    editor.setTheme (7);
    // expectLook cannot be used for this state, as it wants the theme number and the colours to
    // belong together. Here the number is 7 while the ink is still that of the dark look.
    EXPECT_EQ (editor.theme, 7);
    EXPECT_EQ (editor.trigPoints.colour, CustomAudioEditor::getLook (CustomAudioEditor::darkTheme)->ink);
}

TEST (EditorTheme, TheLooksPopUpMenusTakeThePalette)
{
    CustomAudioEditor::BrightLookAndFeel bright;
    CustomAudioEditor::DarkLookAndFeel dark;

    EXPECT_EQ (bright.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xffced2d9));
    EXPECT_EQ (bright.findColour (juce::PopupMenu::textColourId), juce::Colour (0xff282727));
    // Colours are written as alpha, red, green, blue. This one is the text colour 282727 with
    // alpha 0x20, which is 32 of 255 or about an eighth, so the menu's background shows through
    // the highlight.
    EXPECT_EQ (bright.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0x20282727));
    EXPECT_EQ (bright.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xff282727));
    EXPECT_EQ (dark.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff181b1f));
    EXPECT_EQ (dark.findColour (juce::PopupMenu::textColourId), juce::Colour (0x80ffffff));
    EXPECT_EQ (dark.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0x80ffffff));
    EXPECT_EQ (dark.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0x80ffffff));
}

//==============================================================================
namespace
{
    /** Counts every property change of a tree. */
    struct ChangeCounter  : public juce::ValueTree::Listener
    {
        // A ValueTree keeps its listeners in the very object they were added to, not in the data
        // that copies share. The counter therefore holds a reference, and adds and removes itself
        // on that same object, which must outlive it.
        explicit ChangeCounter (juce::ValueTree& treeToWatch) : tree (treeToWatch)    { tree.addListener (this); }
        ~ChangeCounter() override                                                       { tree.removeListener (this); }

        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
        {
            // The names are kept, repeats included, so that a failure can say which keys were
            // written and not just how many.
            changed.add (property.toString());
        }

        juce::ValueTree& tree;
        juce::StringArray changed;
    };
} // namespace

TEST (EditorWindowSize, OpensAtTheDesignSizeAndWritesOnlyLaterResizes)
{
    EditorDataFolders folders;
    EditorTestHost host;
    juce::SharedResourcePointer<SettingsStore> settings;
    // Listening starts before the editor opens, so a write made during opening is caught. Being
    // declared after the settings pointer, the counter is also destroyed first, while the tree is
    // still there to be left.
    ChangeCounter changes (settings->tree);

    auto& editor = host.openEditor();
    EXPECT_EQ (editor.getWidth(), 416);
    EXPECT_EQ (editor.getHeight(), 576);
    EXPECT_TRUE (editor.sizeRestored);
    EXPECT_TRUE (changes.changed.isEmpty()) << changes.changed.joinIntoString (", ").toStdString();
    EXPECT_FALSE (settings->tree.hasProperty (Ids::windowWidth));

    // 624 by 864 is one and a half times 416 by 576 on both sides, which is why the scale checked
    // below is exactly 1.5. The settings are read straight after the call, so the write has to
    // happen within the resize.
    editor.setSize (624, 864);
    EXPECT_EQ ((int) settings->tree[Ids::windowWidth], 624);
    EXPECT_EQ ((int) settings->tree[Ids::windowHeight], 864);
    EXPECT_EQ (editor.scaleTransform, juce::AffineTransform::scale (1.5f));

    // The next editor opens at the size the last one was left at.
    host.closeEditor();
    // The earlier reference belongs to the editor that was just closed, so from here on only this
    // one may be used.
    auto& next = host.openEditor();
    EXPECT_EQ (next.getBounds().getWidth(), 624);
    EXPECT_EQ (next.getBounds().getHeight(), 864);
}

TEST (EditorWindowSize, ResizesOnlyWithinTheLimitsAndTheDesignsProportions)
{
    EditorDataFolders folders;
    EditorTestHost host;
    auto& editor = host.openEditor();

    EXPECT_TRUE (editor.isResizable());
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 416);
    EXPECT_EQ (constrainer->getMinimumHeight(), 576);
    EXPECT_EQ (constrainer->getMaximumWidth(), 832);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1152);
    // The largest size is twice the smallest on both sides, so both limits have this same
    // proportion, about 0.722, and can be reached without breaking it.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 416.0 / 576.0);

    // setBoundsConstrained goes through the constrainer, which a plain setSize does not. The
    // square request exceeds both limits, and the result is the largest allowed size and not a
    // square.
    editor.setBoundsConstrained ({ 0, 0, 2000, 2000 });
    EXPECT_EQ (editor.getBounds().getWidth(), 832);
    EXPECT_EQ (editor.getBounds().getHeight(), 1152);
}

namespace
{
    struct SizeCase
    {
        // The sizes are texts, as they would stand in the settings, so that values that are no
        // numbers can be tried as well.
        const char* width;
        const char* height;
        int expectedWidth, expectedHeight;
    };

    std::ostream& operator<< (std::ostream& out, const SizeCase& c)
    {
        return out << c.width << " x " << c.height;
    }

    class EditorSavedSize  : public testing::TestWithParam<SizeCase> {};

    TEST_P (EditorSavedSize, IsKeptWithinTheEditorsLimits)
    {
        const auto& c = GetParam();
        EditorDataFolders folders (EditorDataFolders::Content::factory, { { "windowWidth", c.width }, { "windowHeight", c.height } });
        EditorTestHost host;
        auto& editor = host.openEditor();

        EXPECT_EQ (editor.getWidth(), c.expectedWidth);
        EXPECT_EQ (editor.getHeight(), c.expectedHeight);

        // Whatever the size, the controls keep their design places.
        EXPECT_EQ (editor.fader.slider.getBounds(), juce::Rectangle<int> (128, 456, 160, 64));
        // The smaller of the two ratios wins, so the whole design fits in the window. For 832 by
        // 576 the ratios are 2 and 1 and the scale is 1; for 500 by 1152 they are about 1.2 and 2
        // and the scale is about 1.2.
        EXPECT_EQ (editor.scaleTransform,
                   juce::AffineTransform::scale (juce::jmin ((float) c.expectedWidth / 416.0f, (float) c.expectedHeight / 576.0f)));
    }

    // Each side is limited on its own, 416 to 832 and 576 to 1152, and the proportion is not
    // restored: 500 by 9000 opens as 500 by 1152. Texts without a number fall to the minimum, and
    // the largest int is cut to the maximum without wrapping round. "1e9" must give 416 and not
    // 832, so the exponent is not to be read as one.
    INSTANTIATE_TEST_SUITE_P (Settings, EditorSavedSize,
                              testing::Values (SizeCase { "832", "1152", 832, 1152 },
                                               SizeCase { "624", "864", 624, 864 },
                                               SizeCase { "99999", "1", 832, 576 },
                                               SizeCase { "100", "100", 416, 576 },
                                               SizeCase { "500", "9000", 500, 1152 },
                                               SizeCase { "2147483647", "2147483647", 832, 1152 },
                                               SizeCase { "-5", "600", 416, 600 },
                                               SizeCase { "wide", "tall", 416, 576 },
                                               SizeCase { "1e9", "700", 416, 700 }));
} // namespace
