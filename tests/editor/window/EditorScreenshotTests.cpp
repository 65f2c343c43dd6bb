// Pictures of the whole editor as the screen shows it, in both looks at one and at two pixels per
// design unit, with the default kit installed: the fader at 0.3, the hit light of "Trig D Left"
// lit and the quantise hint up. They are written into the build folder for people to look at, and
// checked for the few facts a picture must show.

#include "EditorTestHost.h"
#include "JucePrinters.h"
#include "OnScreen.h"
#include "PatchListMessage.h"
#include "ScreenCapture.h"
#include "TestImages.h"

#include "Identifiers.h"

#include <gtest/gtest.h>

namespace
{
    constexpr float faderValue = 0.3f;
    constexpr int litTrigger = 3;

    juce::File screenshotFile (const juce::String& name)
    {
        return juce::File (KESTRIVEL_SCREENSHOT_DIR).getChildFile (name + ".png");
    }

    Tessera::MessageEvent trigMessage (int index)
    {
        return listMessage ("Trig", { (double) index, 1.0 });
    }

    /** The pixels of a design rectangle in a picture at the scale. */
    juce::Rectangle<int> pixelsOf (juce::Rectangle<int> design, int scale)
    {
        return design * scale;
    }

    /** How near any pixel inside the area comes to the colour (0: exactly it). */
    int nearestTo (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        auto nearest = 255;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                nearest = juce::jmin (nearest, TestImages::channelDistance (image.getPixelAt (x, y), colour));

        return nearest;
    }

    /** The share of pixels that differ between two pictures of the same size. */
    double differingShare (const juce::Image& a, const juce::Image& b)
    {
        int differing = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (TestImages::channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 8)
                    ++differing;

        return (double) differing / (double) (a.getWidth() * a.getHeight());
    }

    /** The centre, in design units, of the columns where two pictures differ within a design area:
        where a moved thumb stands in one of them and not in the other.
    */
    float centreOfDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> design, int scale)
    {
        const auto area = pixelsOf (design, scale);
        double weightedX = 0.0, weight = 0.0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto difference = TestImages::channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y));

                if (difference > 24)
                {
                    weightedX += ((double) x + 0.5) * difference;
                    weight += difference;
                }
            }
        }

        return weight > 0.0 ? (float) (weightedX / weight / scale) : -1.0f;
    }

    class EditorScreenshots  : public testing::Test
    {
    protected:
        EditorScreenshots()
        {
            // The patch answers the editor's request for its trigger points.
            host.play (8);
            host.parameter ("Fader").setValueNotifyingHost (faderValue);
        }

        void setLook (int theme)
        {
            settings->tree.setProperty (Ids::theme, theme == CustomAudioEditor::brightTheme, nullptr);
        }

        /** The editor as the screen shows it, its lit light kept lit while the picture settles. */
        juce::Image capture (OnScreen& screen, bool withLitLight)
        {
            return captureSettledScreenArea (screen.getScreenBounds(), [&]
            {
                if (withLitLight)
                    editor.handleMessage (trigMessage (litTrigger));

                // Painted now rather than when the window's repaint timer comes round, so that two
                // reads which agree have seen every change made before them.
                runMessageLoopFor (20);

                if (auto* peer = editor.getPeer())
                    peer->performAnyPendingRepaintsNow();

                runMessageLoopFor (60);
            });
        }

        EditorDataFolders folders;
        EditorTestHost host;
        juce::SharedResourcePointer<SettingsStore> settings;
        CustomAudioEditor& editor = host.openEditor();
    };
} // namespace

TEST_F (EditorScreenshots, BothLooksAtOneAndTwoTimesShowTheLitLightTheFaderAndTheHint)
{
    for (const auto scale : { 1, 2 })
    {
        editor.setSize (416 * scale, 576 * scale);
        OnScreen screen (editor, 1.0f, { 20, 20 });
        ASSERT_TRUE (screen.isShowing());
        ASSERT_EQ (editor.windowManager.getCurrentWindow(), nullptr) << "the default kit is installed";
        ASSERT_TRUE (editor.quantizeHint.isVisible());

        std::map<int, juce::Image> pictures;

        for (const auto theme : { CustomAudioEditor::brightTheme, CustomAudioEditor::darkTheme })
        {
            const auto* look = CustomAudioEditor::getLook (theme);
            const auto name = juce::String (theme == CustomAudioEditor::brightTheme ? "bright" : "dark") + "_" + juce::String (scale) + "x";
            SCOPED_TRACE (name);

            setLook (theme);
            const auto picture = capture (screen, true);
            ASSERT_EQ (picture.getWidth(), 416 * scale);
            ASSERT_EQ (picture.getHeight(), 576 * scale);
            ASSERT_TRUE (writePng (picture, screenshotFile ("editor_" + name)));
            pictures[theme] = picture;

            // The lit hit light shows the look's accent; an unlit one beside it does not.
            const auto litLight = editor.leftHitLeds[litTrigger]->getBounds();
            const auto unlitLight = editor.leftHitLeds[litTrigger + 2]->getBounds();
            EXPECT_LE (nearestTo (picture, pixelsOf (litLight, scale), look->accent), 12);
            EXPECT_GT (nearestTo (picture, pixelsOf (unlitLight, scale), look->accent), 40);

            // The hint's strip is its green along the bottom.
            EXPECT_LE (TestImages::channelDistance (picture.getPixelAt (8 * scale, 566 * scale), juce::Colour (0xff009b6a)), 4);

            // The fader thumb stands where its value puts it: a picture with the fader at 0.8
            // differs from this one around the thumb's two places, and on the left one only
            // around 0.3's.
            host.parameter ("Fader").setValueNotifyingHost (0.8f);
            const auto moved = capture (screen, true);
            host.parameter ("Fader").setValueNotifyingHost (faderValue);

            const auto expectedCentre = 55.0f + faderValue * 129.0f + 88.0f;
            EXPECT_NEAR (centreOfDifference (picture, moved, { 128, 456, 80, 64 }, scale), expectedCentre, 3.0f);
        }

        EXPECT_GT (differingShare (pictures[CustomAudioEditor::brightTheme], pictures[CustomAudioEditor::darkTheme]), 0.5)
            << "the two looks differ";

        // The picture the plug-in as a host loads it must match: the same but with no hit light.
        if (scale == 2)
        {
            runMessageLoopFor (2 * LedSmall::flashMs);
            ASSERT_TRUE (writePng (capture (screen, false), screenshotFile ("editor_dark_2x_as_hosted")));
        }
    }
}
