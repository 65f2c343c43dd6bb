// The editor's preset bar: the name it shows, the windows its buttons open, and the stepping
// through the preset files of the current preset's folder.

#include "EditorTestHost.h"
#include "JucePrinters.h"
#include "MouseEvents.h"
#include "TestImages.h"

#include "PresetSelector.h"
#include "PresetUiController.h"
#include "WindowPresetBrowser.h"
#include "WindowPresetSave.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
    /** A processor whose factory and user folders hold only the presets a test writes, and a
        preset bar by itself, whose windows open in a layer of its own.
    */
    class PresetBar  : public testing::Test
    {
    protected:
        // The bar is 96 by 40 units; the button bounds checked further down are relative to this
        // size, not to the layer.
        PresetBar()
        {
            layer.setBounds (0, 0, 416, 576);
            selector.setBounds (288, 20, 96, 40);
        }

        PresetUiController& presets()    { return host.getProcessor(); }

        // Only builds a path and creates nothing. The relative path may contain sub-folders and
        // leaves out the extension, so "Bass" becomes Bass.preset inside the factory folder.
        juce::File factoryFile (const juce::String& relativePath)
        {
            return folders.getSystemContent().getChildFile (PresetUiController::factoryFolderName).getChildFile (relativePath + ".preset");
        }

        juce::File userFile (const juce::String& relativePath)
        {
            return folders.getUserFolder().getChildFile (PresetUiController::userFolderName).getChildFile (relativePath + ".preset");
        }

        // Each file holds the processor's state at the moment of the call, so presets written one
        // after another without a change between them differ only in name. The parent folder is
        // made first so that paths such as "Sub/B" can be written. A failing ASSERT leaves only
        // this helper; the calling test carries on.
        void write (const juce::File& file)
        {
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (file.replaceWithText (host.getProcessor().getState().toXmlString()));
        }

        // Paints the whole bar, children included, into a throwaway image before reading the
        // button's name, so the result is the name as it stands after a paint. Some callers want
        // only that paint and ignore the result.
        juce::String shownName()
        {
            juce::Image image (juce::Image::ARGB, selector.getWidth(), selector.getHeight(), true);
            juce::Graphics g (image);
            selector.paintEntireComponent (g, false);
            return selector.browseButton.getName();
        }

        // The order of these members matters: the folders exist before the host is built, the
        // window manager refers to the host's processor and the layer, and the bar refers to the
        // window manager. Destruction runs in reverse, so nothing outlives what it refers to.
        EditorDataFolders folders { EditorDataFolders::Content::ownFolder };
        EditorTestHost host;
        juce::Component layer;
        WindowManager windows { host.getProcessor(), layer };
        PresetSelector selector { windows };
    };

    struct StepCase
    {
        const char* name;
        std::vector<const char*> factoryPresets;
        std::vector<const char*> userPresets;
        std::optional<juce::String> current;   // "user:<path>" for a user preset
        int direction;
        std::optional<juce::String> expected;  // nothing: no preset current afterwards
    };

    // GoogleTest finds this operator when it prints a parameter, so a failure shows the case's
    // description.
    std::ostream& operator<< (std::ostream& out, const StepCase& c)
    {
        return out << c.name;
    }

    class PresetStepping  : public PresetBar,
                            public testing::WithParamInterface<StepCase>
    {
    protected:
        // The prefix chooses the folder and is then cut off: "user:Sub/B" gives Sub/B.preset in
        // the user folder, while "Alpha" gives Alpha.preset in the factory folder.
        juce::File fileFor (const juce::String& name)
        {
            return name.startsWith ("user:") ? userFile (name.fromFirstOccurrenceOf ("user:", false, false)) : factoryFile (name);
        }
    };

    // Writes the files, selects the starting preset, steps once and compares. With A, C and Sub/B
    // in the user folder, next from C gives Sub/B, and next from there gives A, not the factory's
    // Alpha.
    TEST_P (PresetStepping, LoadsTheNeighbourAmongTheRootFoldersFilesWrappingRound)
    {
        const auto& c = GetParam();

        for (const auto* name : c.factoryPresets)
            write (factoryFile (name));

        for (const auto* name : c.userPresets)
            write (userFile (name));

        if (c.current.has_value())
        {
            presets().selectPreset (fileFor (*c.current));
            // Checks the starting point first, since a selection that failed would make the step
            // begin somewhere else.
            ASSERT_EQ (presets().getCurrentPreset(), std::optional<juce::File> (fileFor (*c.current)));
        }

        // Marking the state as changed makes a load visible. With "Solo" as the only file the
        // current preset is the same before and after the step, so only the cleared flag shows
        // that it was loaded again.
        presets().markDirty();
        c.direction > 0 ? selector.nextButton.mouseUp (mouseEventOn (selector.nextButton))
                        : selector.previousButton.mouseUp (mouseEventOn (selector.previousButton));

        if (c.expected.has_value())
        {
            EXPECT_EQ (presets().getCurrentPreset(), std::optional<juce::File> (fileFor (*c.expected)));
            EXPECT_FALSE (presets().isDirty());
        }
        else
        {
            // With no files there is nothing to load, so having or not having a current preset
            // must be the same as before the click.
            EXPECT_EQ (presets().getCurrentPreset().has_value(), c.current.has_value()) << "nothing was loaded";
        }
    }

    INSTANTIATE_TEST_SUITE_P (Cases, PresetStepping, testing::Values (
        StepCase { "none, next: the first", { "Alpha", "bravo", "Charlie" }, {}, std::nullopt, 1, juce::String ("Alpha") },
        StepCase { "none, previous: the last", { "Alpha", "bravo", "Charlie" }, {}, std::nullopt, -1, juce::String ("Charlie") },
        StepCase { "last, next: the first", { "Alpha", "bravo", "Charlie" }, {}, juce::String ("Charlie"), 1, juce::String ("Alpha") },
        StepCase { "first, previous: the last", { "Alpha", "bravo", "Charlie" }, {}, juce::String ("Alpha"), -1, juce::String ("Charlie") },
        StepCase { "middle, next, in order regardless of case", { "Alpha", "bravo", "Charlie" }, {}, juce::String ("bravo"), 1, juce::String ("Charlie") },
        StepCase { "middle, previous", { "Alpha", "bravo", "Charlie" }, {}, juce::String ("bravo"), -1, juce::String ("Alpha") },
        StepCase { "the only file, next: itself", { "Solo" }, {}, juce::String ("Solo"), 1, juce::String ("Solo") },
        StepCase { "the only file, previous: itself", { "Solo" }, {}, juce::String ("Solo"), -1, juce::String ("Solo") },
        StepCase { "no files, next", {}, {}, std::nullopt, 1, std::nullopt },
        StepCase { "no files, previous", {}, {}, std::nullopt, -1, std::nullopt },
        StepCase { "user presets with a sub-folder, by full path", { "Alpha" }, { "A", "C", "Sub/B" }, juce::String ("user:C"), 1, juce::String ("user:Sub/B") },
        StepCase { "user presets wrap within the user folder", { "Alpha" }, { "A", "C", "Sub/B" }, juce::String ("user:Sub/B"), 1, juce::String ("user:A") },
        StepCase { "factory presets when none is current", { "Alpha" }, { "A" }, std::nullopt, -1, juce::String ("Alpha") }));
} // namespace

TEST_F (PresetBar, NamesTheCurrentPresetWithAStarOnceItChanged)
{
    EXPECT_EQ (shownName(), "select preset");

    write (factoryFile ("Bass"));
    write (factoryFile ("Cello"));
    presets().selectPreset (factoryFile ("Bass"));
    EXPECT_EQ (shownName(), "Bass");

    // The recorder is in place before the parameter changes, so the message can't pass unrecorded.
    ActionMessageRecorder messages (presets());
    host.parameter ("Spread").setValueNotifyingHost (0.3f);
    // The message arrives through the message loop, which has to run before the star can be
    // expected.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return messages.messages.contains (PresetUiController::dirtyMessage); }));
    EXPECT_EQ (shownName(), "Bass*");

    // Stepping away from the changed preset loads Cello, and the star goes with it.
    selector.nextButton.mouseUp (mouseEventOn (selector.nextButton));
    EXPECT_EQ (shownName(), "Cello");

    // A folder, or no preset at all, shows the invitation.
    presets().selectPreset (factoryFile ("Bass").getParentDirectory());
    EXPECT_EQ (shownName(), "select preset");
    presets().selectPreset ({});
    EXPECT_EQ (shownName(), "select preset");
}

TEST_F (PresetBar, TheNameAndSaveButtonsOpenTheirWindows)
{
    selector.browseButton.mouseUp (mouseEventOn (selector.browseButton));
    EXPECT_EQ (windows.getCurrentType(), WindowType::presetBrowser);
    EXPECT_NE (dynamic_cast<WindowPresetBrowser*> (windows.getCurrentWindow()), nullptr);

    // The browser is still the current window here, so this also covers replacing one window with
    // another.
    selector.saveButton.mouseUp (mouseEventOn (selector.saveButton));
    EXPECT_EQ (windows.getCurrentType(), WindowType::presetSave);
    EXPECT_NE (dynamic_cast<WindowPresetSave*> (windows.getCurrentWindow()), nullptr);
}

TEST_F (PresetBar, LaysOutItsButtonsOverTheBackgroundsWells)
{
    EXPECT_EQ (selector.saveButton.getBounds(), juce::Rectangle<int> (24, 0, 24, 24));
    EXPECT_EQ (selector.previousButton.getBounds(), juce::Rectangle<int> (48, 0, 24, 24));
    EXPECT_EQ (selector.nextButton.getBounds(), juce::Rectangle<int> (72, 0, 24, 24));
    EXPECT_EQ (selector.browseButton.getBounds(), juce::Rectangle<int> (0, 24, 88, 22));
    EXPECT_EQ (selector.browseButton.justification, juce::Justification (juce::Justification::right));

    std::vector<juce::Component*> children;

    for (auto* child : selector.getChildren())
        children.push_back (child);

    // Children are listed from back to front, so this fixes the stacking order as well as the set
    // of buttons.
    EXPECT_EQ (children, (std::vector<juce::Component*> { &selector.browseButton, &selector.saveButton, &selector.previousButton, &selector.nextButton }));

    // The three round buttons are in the picture: their click areas draw nothing, even pressed.
    for (auto* button : { &selector.saveButton, &selector.previousButton, &selector.nextButton })
    {
        // Hover and press come before the painting so that a highlight for either state would show
        // up. No release follows, so the button's action isn't triggered.
        button->mouseEnter (mouseEventOn (*button));
        button->mouseDown (mouseEventOn (*button));
        EXPECT_TRUE (TestImages::isFullyTransparent (TestImages::paintOf (*button)));
    }
}

TEST_F (PresetBar, DrawsTheNameRightAlignedInTheInkAtHalfStrength)
{
    write (factoryFile ("Bass"));
    presets().selectPreset (factoryFile ("Bass"));
    // Called for its paint alone, before the button is painted by itself below.
    shownName();

    for (const auto ink : { juce::Colours::black, juce::Colours::white })
    {
        selector.browseButton.textColour = ink;
        const auto image = TestImages::paintOf (selector.browseButton);

        // Starting at -1 makes an empty picture fail the position check below.
        int rightmostInk = -1;
        juce::uint8 strongest = 0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (pixel.getAlpha() == 0)
                    continue;

                rightmostInk = juce::jmax (rightmostInk, x);
                strongest = juce::jmax (strongest, pixel.getAlpha());

                // Colours are stored multiplied by alpha in 8 bits, so faint pixels give them back
                // only roughly. At alpha 0x40 one stored step is already about 4 levels (255 /
                // 64), which is why fainter pixels are skipped and a distance of 6 is allowed.
                if (pixel.getAlpha() > 0x40)
                {
                    EXPECT_LE (TestImages::channelDistance (pixel, ink), 6) << x << ", " << y;
                }
            }
        }

        // Pixels at the edges of letters are weaker, so the strongest one shows the text's own
        // opacity: half of 255 is about 0x80.
        EXPECT_NEAR ((int) strongest, 0x80, 1);
        // In a button 88 units wide, some ink must lie in columns 84 to 87.
        EXPECT_GE (rightmostInk, image.getWidth() - 4);
        EXPECT_EQ (selector.browseButton.font.getHeight(), 14.0f);
        EXPECT_EQ (selector.browseButton.font.getExtraKerningFactor(), 0.1f);
        EXPECT_EQ (selector.browseButton.font.getTypefaceName(), "DejaVu Sans");
    }
}
