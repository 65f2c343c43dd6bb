// Pictures of the plug-in's own editor with the preset browser, save and overwrite windows open, in
// both looks and at both scales, for people to look at; the tests check that what the windows
// draw stays inside the places it belongs to.

#include "PresetWindowHost.h"
#include "Screenshots.h"
#include "WindowImages.h"

#include "Palette.h"
#include "WindowPresetBrowser.h"
#include "WindowPresetOverwrite.h"
#include "WindowPresetSave.h"

using namespace Screenshots;

namespace
{
    /** The ink of the region of the picture, in design units. */
    juce::Rectangle<int> inkIn (const juce::Image& image, float scale, juce::Rectangle<int> region)
    {
        // Design units are multiplied by the scale to get picture pixels; ink is whatever differs
        // from the window background.
        const auto ink = WindowImages::inkBounds (image, Palette::windowBackground, (region.toFloat() * scale).toNearestInt());
        // Rounds outwards, so partly covered units count. At a scale of 2, ink from pixel 97 to
        // 107 is 48.5 to 53.5 units and is reported as 48 to 54.
        return (ink.toFloat() / scale).getSmallestIntegerContainer();
    }

    // A browser state to picture: the name becomes part of the picture's name, and the function
    // prepares a fresh host and leaves the browser open in it.
    struct PresetScene
    {
        const char* name;
        std::function<void (PresetWindowHost&)> setUp;
    };

    const juce::StringArray factoryNames { "Default", "Dark Room", "Down Strokes", "Lazy Shaker",
                                           "Narrow Spread", "Skewed Up", "Sparse Points" };

    void writeFactoryPresets (PresetWindowHost& host)
    {
        for (const auto& name : factoryNames)
            host.writePreset (host.folders.getFactoryPresets(), name, 0.5f);

        // An empty folder next to the presets, so the factory list holds both kinds of entry.
        host.folders.getFactoryPresets().getChildFile ("Drums").createDirectory();
    }

    WindowPresetBrowser& openBrowser (PresetWindowHost& host)
    {
        host.manager().open (WindowType::presetBrowser);
        return *host.window<WindowPresetBrowser>();
    }

    const PresetScene browserScenes[] = {
        { "preset_browser_roots", [] (PresetWindowHost& host)
          {
              // Scenes that need files write them before opening the browser, so the picture does
              // not depend on a later refresh.
              writeFactoryPresets (host);
              openBrowser (host);
          } },
        { "preset_browser_subfolder", [] (PresetWindowHost& host)
          {
              const auto drums = host.folders.getUserPresets().getChildFile ("Drums");

              // Writing a preset creates its parent folder, so "Drums" needs no separate step.
              for (const auto* name : { "Kick Heavy", "Snare Rolls", "Toms" })
                  host.writePreset (drums, name, 0.5f);

              host.writePreset (host.folders.getUserPresets(), "Mine", 0.5f);
              host.folders.getUserPresets().getChildFile ("Empty Folder").createDirectory();

              auto& browser = *openBrowser (host).browser;
              browser.navigate_to (drums.getChildFile ("Snare Rolls.preset"), true);
          } },
        { "preset_browser_long_list", [] (PresetWindowHost& host)
          {
              // Padding to two digits gives "Groove 01" to "Groove 24", which keeps number order
              // when sorted as text; unpadded, 10 would come before 2.
              for (int i = 1; i <= 24; ++i)
                  host.writePreset (host.folders.getUserPresets(), "Groove " + juce::String (i).paddedLeft ('0', 2), 0.5f);

              host.writePreset (host.folders.getUserPresets(), "Zebra Pattern With A Name Far Too Long To Fit", 0.5f);
              // Selected before the browser opens, with a preset far down the list, so the window
              // starts with a current preset that is not among the first rows.
              host.presets().selectPreset (host.folders.getUserPresets().getChildFile ("Groove 19.preset"));
              openBrowser (host);
          } },
        { "preset_browser_empty", [] (PresetWindowHost& host)
          {
              openBrowser (host);
          } },
    };
}

TEST (Screenshots, ThePresetBrowserKeepsItsRowsInTheirColumnsInBothLooks)
{
    for (const auto& scene : browserScenes)
        for (const auto& look : looks)
            for (const auto scale : scales)
            {
                SCOPED_TRACE (nameFor (scene.name, look, scale));
                // A new host for each scene, look and scale keeps files and selections from
                // leaking into the next picture.
                PresetWindowHost host (false);
                scene.setUp (host);

                const auto image = picture (host.windowHost(), look, scale);
                write (image, nameFor (scene.name, look, scale));

                // Nothing between the columns, and nothing of the columns below them, over the buttons' row.
                EXPECT_TRUE (inkIn (image, scale, { 194, 144, 28, 336 }).isEmpty());
                // The strip above ends at y 144 + 336 = 480; this one covers y 482 to 494 under
                // the left part of the window, where a row drawn too low would show.
                EXPECT_TRUE (inkIn (image, scale, { 48, 482, 100, 12 }).isEmpty());

                // The path line stops short of the up button.
                EXPECT_LE (inkIn (image, scale, { 48, 120, 286, 14 }).getRight(), 322);
            }
}

TEST (Screenshots, TheSaveWindowShowsItsFieldAndWhyANameWasRefusedInBothLooks)
{
    for (const auto refused : { false, true })
        for (const auto& look : looks)
            for (const auto scale : scales)
            {
                const auto name = nameFor (refused ? "preset_save_refused" : "preset_save", look, scale);
                SCOPED_TRACE (name);
                PresetWindowHost host (false);
                host.manager().open (WindowType::presetSave);
                auto& window = *host.window<WindowPresetSave>();

                if (refused)
                {
                    window.nameInput.setText (".hidden", juce::dontSendNotification);
                    // Called directly because this host is off the desktop, where no real click is
                    // made. The name was set silently, so the refusal comes from this call alone.
                    window.confirmButton.onClick();
                }

                const auto image = picture (host.windowHost(), look, scale);
                write (image, name);

                // The reason stays between the field and the buttons.
                const auto reason = inkIn (image, scale, { 0, 330, 416, 164 });
                // Checks both directions: the area from y 330 to 494 is blank until a name is
                // refused, and has ink afterwards.
                EXPECT_EQ (reason.isEmpty(), ! refused);

                if (refused)
                {
                    // The region spans the full width of 416, so text crossing either margin is
                    // caught; 48 to 368 leaves 48 units on each side.
                    EXPECT_GE (reason.getX(), 48);
                    EXPECT_LE (reason.getRight(), 368);
                }
            }
}

TEST (Screenshots, TheOverwriteQuestionFitsItsBoxInBothLooks)
{
    for (const auto& look : looks)
        for (const auto scale : scales)
        {
            SCOPED_TRACE (nameFor ("preset_overwrite", look, scale));
            PresetWindowHost host (false);
            host.manager().open (WindowType::presetOverwrite);
            // The window is opened without going through a save, so it has to be told its file
            // here. No such preset is written first; the path is enough for the question to be
            // drawn.
            host.window<WindowPresetOverwrite>()->ask (host.folders.getUserPresets().getChildFile ("Groove.preset"));

            const auto image = picture (host.windowHost(), look, scale);
            write (image, nameFor ("preset_overwrite", look, scale));

            // Searches y 124 to 492, well beyond the box at y 208 to 384, so that a question with
            // too many lines shows up as ink outside it.
            const auto question = inkIn (image, scale, { 0, 124, 416, 368 });
            EXPECT_FALSE (question.isEmpty());
            EXPECT_GE (question.getY(), 208);
            EXPECT_LE (question.getBottom(), 384);
            EXPECT_GE (question.getX(), 48);
            EXPECT_LE (question.getRight(), 368);
        }
}
