// Pictures of the plug-in's own editor with each window open and with its banner shown, in both
// looks and at both scales, written into the build folder for people to look at; the tests check
// the few facts that hold at every scale.

#include "Screenshots.h"
#include "WindowImages.h"

#include "TestWindows.h"
#include "UpdatesTestHost.h"

#include "CreditsText.h"
#include "Identifiers.h"
#include "IsolatedDataFolders.h"
#include "NotificationPrompter.h"
#include "Palette.h"
#include "SettingsStore.h"
#include "WindowCredits.h"
#include "WindowInput.h"
#include "WindowLabel.h"
#include "WindowMultiLine.h"
#include "WindowSettings.h"

using namespace Screenshots;

TEST (Screenshots, TheMissingAssetsWindowCoversTheEditorInBothLooks)
{
    for (const auto& look : looks)
        for (const auto scale : scales)
        {
            SCOPED_TRACE (nameFor ("missing_assets", look, scale));
            EditorTestFolders folders;
            EditorWindowHost host;
            host.manager().open (WindowType::missingAssets);

            const auto image = picture (host, look, scale);
            write (image, nameFor ("missing_assets", look, scale));

            ASSERT_EQ (image.getWidth(), juce::roundToInt (CustomAudioEditor::designWidth * scale));
            ASSERT_EQ (image.getHeight(), juce::roundToInt (CustomAudioEditor::designHeight * scale));

            // Nothing of the editor shows through: every corner is the window's background.
            for (const auto point : { juce::Point<float> (2, 2), { 413, 2 }, { 2, 573 }, { 413, 573 } })
            {
                const auto p = (point * scale).toInt();
                EXPECT_EQ (image.getPixelAt (p.x, p.y), Palette::windowBackground) << point.toString();
            }

            const auto ruleY = juce::roundToInt (112 * scale);
            EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (juce::roundToInt (200 * scale), ruleY),
                                               WindowImages::over (Palette::windowBackground, Palette::whiteMid)));
        }
}

TEST (Screenshots, TheBannerShowsAtTheTopOfTheEditorInBothLooks)
{
    for (const auto& look : looks)
        for (const auto scale : scales)
        {
            SCOPED_TRACE (nameFor ("banner", look, scale));
            EditorTestFolders folders;
            EditorWindowHost host;
            auto& banner = host.editor().notificationPrompter;
            banner.message = "New version available. Download version 10.10.10";
            banner.setTopLeftPosition (0, 0);
            banner.setVisible (true);

            const auto image = picture (host, look, scale);
            write (image, nameFor ("banner", look, scale));

            EXPECT_EQ (image.getPixelAt (juce::roundToInt (4 * scale), juce::roundToInt (4 * scale)), juce::Colour (0xff009b6a));

            // Below the banner the editor's own picture shows.
            const auto below = image.getPixelAt (juce::roundToInt (300 * scale), juce::roundToInt (60 * scale));
            EXPECT_NE (below, juce::Colour (0xff009b6a));
            EXPECT_NE (below, Palette::windowBackground);
        }
}

TEST (Screenshots, TheSettingsAndCreditsWindowsCoverTheEditorInBothLooks)
{
    for (const auto& look : looks)
        for (const auto scale : scales)
        {
            const auto bright = juce::String (look.name) == "bright";
            SCOPED_TRACE (nameFor ("settings", look, scale));
            EditorTestFolders folders;
            EditorWindowHost host;

            // The look shown is the one chosen in the window.
            host.chooseTheme (bright);

            host.manager().open (WindowType::settings);
            auto* settingsWindow = dynamic_cast<WindowSettings*> (host.manager().getCurrentWindow());
            ASSERT_NE (settingsWindow, nullptr);
            const auto settingsImage = picture (host, look, scale);
            write (settingsImage, nameFor ("settings", look, scale));

            const auto& chosen = bright ? settingsWindow->brightButton : settingsWindow->darkButton;
            const auto& other = bright ? settingsWindow->darkButton : settingsWindow->brightButton;
            const auto filled = WindowImages::over (Palette::windowBackground, Palette::whiteMid);
            const auto pixelInside = [&] (const juce::Component& button)
            {
                const auto p = (button.getPosition().toFloat() + juce::Point<float> (3, 3)) * scale;
                return settingsImage.getPixelAt ((int) p.x, (int) p.y);
            };

            EXPECT_TRUE (WindowImages::isNear (pixelInside (chosen), filled));
            EXPECT_EQ (pixelInside (other), Palette::windowBackground);

            // Nothing of the theme label runs under the theme buttons.
            const auto gap = (juce::Rectangle<float> (162, 162, 5, 28) * scale).toNearestInt();
            EXPECT_TRUE (WindowImages::inkBounds (settingsImage, Palette::windowBackground, gap).isEmpty());

            host.manager().open (WindowType::credits);
            ASSERT_NE (dynamic_cast<WindowCredits*> (host.manager().getCurrentWindow()), nullptr);
            const auto creditsImage = picture (host, look, scale);
            write (creditsImage, nameFor ("credits", look, scale));

            // The window covers the editor; only its own faint picture lies over its background.
            EXPECT_FALSE (WindowImages::areIdentical (creditsImage, settingsImage));
            const auto corner = creditsImage.getPixelAt (juce::roundToInt (2 * scale), juce::roundToInt (573 * scale));
            EXPECT_LE (WindowImages::distance (corner, Palette::windowBackground), 24);
        }
}

namespace
{
    /** Every widget on the settings window's frame, in the rows the later windows put them in,
        with the longest texts they show: labels kept clear of the buttons over their right part,
        a selected button, a caption wider than its button, a paragraph and a text entry.
    */
    class WidgetSheet  : public TitledWindow
    {
    public:
        explicit WidgetSheet (WindowManager& managerToUse)
            : TitledWindow (managerToUse, Window::settingsTitle)
        {
            themeLabel.setBounds (48, 136, 320, 32);
            brightButton.setBounds (168, 136, 96, 32);
            darkButton.setBounds (272, 136, 96, 32);
            dailyCheckLabel.setBounds (48, 176, 320, 32);
            dailyCheckButton.setBounds (272, 176, 96, 32);
            headingLabel.setBounds (48, 216, 320, 32);
            downloadButton.setBounds (272, 216, 96, 32);
            websiteButton.setBounds (48, 256, 320, 32);
            creditsHeading.setBounds (48, 296, 320, 32);
            thanks.setBounds (48, 328, 320, 144);
            nameInput.setBounds (240, 496, 128, 32);

            brightButton.selected = true;
            dailyCheckButton.selected = true;
            dailyCheckLabel.maximumTextWidth = 216;
            headingLabel.maximumTextWidth = 216;
            thanks.text = creditsText;

            for (auto* widget : std::initializer_list<juce::Component*> { &themeLabel, &brightButton, &darkButton, &dailyCheckLabel,
                                                                          &dailyCheckButton, &headingLabel, &downloadButton,
                                                                          &websiteButton, &creditsHeading, &thanks, &nameInput })
                addAndMakeVisible (widget);
        }

        WindowLabel themeLabel { "Theme", juce::Justification::left };
        WindowButton brightButton { "bright" }, darkButton { "dark" };
        WindowLabel dailyCheckLabel { "Daily check for updates", juce::Justification::left };
        WindowButton dailyCheckButton { "on" };
        WindowLabel headingLabel { "New kestrivel version 10.10.10 available", juce::Justification::left };
        WindowButton downloadButton { "Download" };
        WindowButton websiteButton { "Go to the varnholmics website" };
        WindowLabel creditsHeading { "VARNHOLMICS & PELLWICK would like to thank:", juce::Justification::centred };
        WindowMultiLine thanks;
        WindowInput nameInput { "untitled" };
    };
}

TEST (Screenshots, TheWidgetsShowTheirLongestTextsWithoutOverlap)
{
    for (const auto& look : looks)
        for (const auto scale : scales)
        {
            SCOPED_TRACE (nameFor ("widgets", look, scale));
            EditorTestFolders folders;
            EditorWindowHost host;
            WidgetSheet sheet (host.manager());
            host.layer().addAndMakeVisible (sheet);

            const auto image = picture (host, look, scale);
            write (image, nameFor ("widgets", look, scale));

            // Left of each button that lies over a label's right part, only the button's outline
            // and fill: the label's text stops short of it.
            for (auto* button : { &sheet.dailyCheckButton, &sheet.downloadButton })
            {
                const auto gap = juce::Rectangle<int> (button->getX() - 6, button->getY() + 2, 5, button->getHeight() - 4);
                const auto scaled = (gap.toFloat() * scale).toNearestInt();
                EXPECT_TRUE (WindowImages::inkBounds (image, Palette::windowBackground, scaled).isEmpty()) << button->text;
            }
        }
}

namespace
{
    // Two newer releases, the newest with the longest version a release will have, and notes
    // long enough to need the scroll bar.
    const std::string twoNewerReleases = R"([
        {"version": "10.10.10",
         "new-features": ["MIDI learn for every knob", "A darker dark look", "Presets remember the kit"],
         "fixes": ["The fader no longer sticks at the top", "Trigger lights flash on every hit"],
         "url_mac": "https://{host}/kestrivel-10.10.10.pkg"},
        {"version": "1.3.0", "new-features": ["Quantise to triplets"], "notes": ["Needs the new kit installer"]},
        {"version": "1.2.0", "fixes": ["Not shown: this release's own"]}])";

    struct UpdatesPicture
    {
        const char* name;
        UpdatesTestHost::Check check;
        std::string notes;
    };
}

TEST (Screenshots, TheUpdatesWindowInEachOfItsStatesAndBothLooks)
{
    const UpdatesPicture pictures[] = {
        { "updates_two_newer", UpdatesTestHost::Check::served, twoNewerReleases },
        { "updates_up_to_date", UpdatesTestHost::Check::served, R"([{"version": "1.2.0"}])" },
        { "updates_could_not_check", UpdatesTestHost::Check::unreachable, {} },
    };

    for (const auto& picture : pictures)
        for (const auto& look : looks)
            for (const auto scale : scales)
            {
                SCOPED_TRACE (nameFor (picture.name, look, scale));
                UpdatesTestHost updates (picture.check, picture.notes);
                updates.waitForTheCheck();
                auto* window = updates.openUpdates();
                ASSERT_NE (window, nullptr);

                const auto image = Screenshots::picture (updates.host(), look, scale);
                write (image, nameFor (picture.name, look, scale));

                const auto at = [&image, scale] (int x, int y)
                {
                    return image.getPixelAt (juce::roundToInt ((float) x * scale), juce::roundToInt ((float) y * scale));
                };

                EXPECT_EQ (at (2, 2), Palette::windowBackground);
                EXPECT_EQ (at (413, 573), Palette::windowBackground);

                if (window->notesEditor.isShowing())
                {
                    // The text box: its faint fill inside, its white outline at its edge.
                    EXPECT_TRUE (WindowImages::isNear (at (52, 460), WindowImages::over (Palette::windowBackground, Palette::textDarkFaint)));
                    EXPECT_TRUE (WindowImages::isNear (at (48, 368), juce::Colours::white, 40));
                }

                // Nothing runs into the gap before a button that lies over a label.
                for (auto* button : { &window->dailyCheckButton, &window->downloadButton })
                {
                    if (! button->isShowing())
                        continue;

                    const auto gap = juce::Rectangle<int> (button->getX() - 7, button->getY() + 2, 6, button->getHeight() - 4);
                    EXPECT_TRUE (WindowImages::inkBounds (image, Palette::windowBackground, (gap.toFloat() * scale).toNearestInt()).isEmpty())
                        << button->text;
                }
            }
}

TEST (Screenshots, EveryWindowOfTheTableOpenInTheEditorInBothLooks)
{
    for (int type = -1; type <= 16; ++type)
        for (const auto& look : looks)
            for (const auto scale : scales)
            {
                EditorTestFolders folders;
                EditorWindowHost host;

                // Chosen before the window opens, as a window reads the settings when it is built.
                host.chooseTheme (look.bright);
                host.manager().open (type);
                auto* window = host.manager().getCurrentWindow();

                if (window == nullptr)
                    continue;

                const auto name = nameFor (("editor_with_" + window->title.toLowerCase().replaceCharacter (' ', '_')).toRawUTF8(), look, scale);
                SCOPED_TRACE (name);
                const auto image = picture (host, look, scale);
                write (image, name);

                // The window is the whole picture: its background at every corner, where the
                // editor's own picture would otherwise show.
                for (const auto point : { juce::Point<float> (1, 1), { 414, 1 }, { 1, 574 }, { 414, 574 } })
                {
                    const auto p = (point * scale).toInt();
                    EXPECT_LE (WindowImages::distance (image.getPixelAt (p.x, p.y), Palette::windowBackground), 24) << point.toString();
                }
            }
}
