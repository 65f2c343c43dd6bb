// Writes pictures of the editor's controls over its real background, in both looks, with
// everything on and everything off, at 1x and 2x, for people to look at; and checks the few facts
// a picture must show.

#include "EditorTestHost.h"
#include "JucePrinters.h"
#include "MessageLoop.h"
#include "TestImages.h"

#include "Identifiers.h"

#include <gtest/gtest.h>

namespace
{
    enum class State { on, off };

    /** Every hit light of the editor: the sixteen trigger hits and the two shake hits. */
    std::vector<LedSmall*> hitLights (CustomAudioEditor& editor)
    {
        std::vector<LedSmall*> lights { &editor.shakeLeftHitLed, &editor.shakeRightHitLed };

        for (auto* row : { &editor.leftHitLeds, &editor.rightHitLeds })
            for (auto* light : *row)
                lights.push_back (light);

        return lights;
    }

    /** Sets every parameter a control shows, the way a player would have left it. */
    void setUp (EditorTestHost& host, CustomAudioEditor& editor, State state)
    {
        const auto on = state == State::on;
        const auto set = [&host] (const juce::String& identifier, float value) { host.parameter (identifier).setValueNotifyingHost (value); };

        for (int k = 0; k < 8; ++k)
        {
            set (CustomAudioEditor::getTriggerIdentifier (k, true), on ? 1.0f : 0.0f);
            set (CustomAudioEditor::getTriggerIdentifier (k, false), on ? 1.0f : 0.0f);
        }

        for (const auto* identifier : { "Shake Left", "Shake Right", "Invert Skew", "Looper Enable" })
            set (identifier, on ? 1.0f : 0.0f);

        set ("Fader", on ? 0.3f : 0.0f);
        set ("Spread", on ? 0.8f : 1.0f);
        set ("Shaker", on ? 0.35f : 0.0f);
        set ("Skew", on ? 0.75f : 0.5f);
        set ("Quantize", on ? 3.0f / 7.0f : 1.0f);
        set ("Looper Bars", on ? 0.25f : 1.0f);

        // The patch answers with its points for these settings, and may report hits of its own;
        // those flashes are over before the lights are set below.
        host.play();
        runMessageLoopFor (LedSmall::flashMs + 2 * EventAsync::periodMs);

        editor.faderGhost.setLooperPosition (0.62f);

        for (auto* hit : hitLights (editor))
            hit->level = on ? 1.0f : 0.0f;

        // The lights and the ghost follow on the message thread.
        runMessageLoopFor (3 * EventAsync::periodMs);
    }

    /** The editor at the given number of pixels per design unit: it scales itself up to twice the
        design size, and a larger picture is drawn larger still.
    */
    juce::Image render (CustomAudioEditor& editor, int scale)
    {
        const auto editorScale = juce::jmin (scale, 2);
        editor.setSize (CustomAudioEditor::designWidth * editorScale, CustomAudioEditor::designHeight * editorScale);

        juce::Image image (juce::Image::ARGB, CustomAudioEditor::designWidth * scale, CustomAudioEditor::designHeight * scale, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale / (float) editorScale));
        editor.paintEntireComponent (g, false);
        return image;
    }

    juce::File screenshotFolder()
    {
        return juce::File (KESTRIVEL_SCREENSHOT_DIR);
    }

    void write (const juce::Image& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }

    /** The light's centre in a picture at the given scale; the light's bounds are in design units. */
    juce::Colour centreOf (const juce::Image& image, const juce::Component& light, int scale)
    {
        const auto centre = light.getBounds().getCentre() * scale;
        return image.getPixelAt (centre.x, centre.y);
    }
} // namespace

TEST (ControlScreenshots, EveryControlInBothLooksOnAndOffAtOneAndTwoTimes)
{
    EditorDataFolders folders;
    EditorTestHost host;
    auto& editor = host.openEditor();
    juce::SharedResourcePointer<SettingsStore> settings;

    for (const auto theme : { CustomAudioEditor::brightTheme, CustomAudioEditor::darkTheme })
    {
        const auto* look = CustomAudioEditor::getLook (theme);
        const auto lookName = juce::String (theme == CustomAudioEditor::brightTheme ? "bright" : "dark");

        // As the settings window chooses it.
        settings->tree.setProperty (Ids::theme, theme == CustomAudioEditor::brightTheme, nullptr);
        ASSERT_EQ (editor.theme, theme);

        for (const auto state : { State::on, State::off })
        {
            const auto stateName = juce::String (state == State::on ? "on" : "off");
            SCOPED_TRACE (lookName + " " + stateName);
            setUp (host, editor, state);

            for (const auto scale : { 1, 2 })
            {
                const auto image = render (editor, scale);
                write (image, screenshotFolder().getChildFile ("controls_" + lookName + "_" + stateName + "_" + juce::String (scale) + "x.png"));

                // Lit lights show the look's accent; unlit ones show the dark glass beneath.
                for (auto* light : { (juce::Component*) editor.leftTriggerLeds[2], (juce::Component*) editor.rightHitLeds[5],
                                     (juce::Component*) &editor.looperEnableLed, (juce::Component*) &editor.shakeRightLed })
                {
                    const auto colour = centreOf (image, *light, scale);

                    if (state == State::on)
                        EXPECT_LE (TestImages::channelDistance (colour, look->accent), 8) << colour.toDisplayString (true);
                    else
                        EXPECT_GT (TestImages::channelDistance (colour, look->accent), 100) << colour.toDisplayString (true);
                }

                // The chosen quantise light ("16n" on, "Off" off) is lit in both states.
                const auto& chosen = *editor.quantizeLeds[state == State::on ? 4 : 0];
                EXPECT_LE (TestImages::channelDistance (centreOf (image, chosen, scale), look->accent), 8);
            }

            // Close-ups at four times, to look at the details.
            const auto details = render (editor, 4);

            for (const auto& [region, area] : { std::pair { "fader", juce::Rectangle<int> (16, 382, 384, 176) },
                                                std::pair { "looper", juce::Rectangle<int> (16, 278, 140, 94) },
                                                std::pair { "quantize", juce::Rectangle<int> (260, 278, 140, 94) } })
            {
                write (details.getClippedImage (area * 4),
                       screenshotFolder().getChildFile ("details").getChildFile (juce::String (region) + "_" + lookName + "_" + stateName + "_4x.png"));
            }
        }
    }
}
