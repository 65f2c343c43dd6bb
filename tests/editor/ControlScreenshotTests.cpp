// Writes pictures of every control over the real background, in both looks, with everything on
// and everything off, at 1x and 2x, for people to look at; and checks the few facts a picture
// must show.

#include "ControlPanel.h"
#include "ControlsTestProcessor.h"
#include "JucePrinters.h"
#include "MessageLoop.h"
#include "TestImages.h"

#include <gtest/gtest.h>

namespace
{
    enum class State { on, off };

    /** Sets every parameter a control shows, the way a player would have left it. */
    void setUp (ControlsTestProcessor& processor, ControlPanel& panel, State state)
    {
        const auto on = state == State::on;

        for (int k = 0; k < 8; ++k)
        {
            processor.setNormalised (ControlPanel::triggerIdentifier (k, true), on ? 1.0f : 0.0f);
            processor.setNormalised (ControlPanel::triggerIdentifier (k, false), on ? 1.0f : 0.0f);
        }

        for (const auto* identifier : { "Shake Left", "Shake Right", "Invert Skew", "Looper Enable" })
            processor.setNormalised (identifier, on ? 1.0f : 0.0f);

        processor.setNormalised ("Fader", on ? 0.3f : 0.0f);
        processor.setNormalised ("Spread", on ? 0.8f : 1.0f);
        processor.setNormalised ("Shaker", on ? 0.35f : 0.0f);
        processor.setNormalised ("Skew", on ? 0.75f : 0.5f);
        processor.setNormalised ("Quantize", on ? 3.0f / 7.0f : 1.0f);
        processor.setNormalised ("Looper Bars", on ? 0.25f : 1.0f);
        panel.faderGhost.setLooperPosition (0.62f);

        // What the patch would send: its points for these settings, and the hits.
        processor.play();

        for (auto* hit : panel.getLeds<LedSmall>())
            hit->level = on ? 1.0f : 0.0f;

        // The lights and the ghost follow on the message thread.
        runMessageLoopFor (3 * EventAsync::periodMs);
    }

    juce::Image render (ControlPanel& panel, int scale)
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth() * scale, panel.getHeight() * scale, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        panel.paintEntireComponent (g, false);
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

    /** The light's centre in a picture at the given scale. */
    juce::Colour centreOf (const juce::Image& image, const juce::Component& light, int scale)
    {
        const auto centre = light.getBounds().getCentre() * scale;
        return image.getPixelAt (centre.x, centre.y);
    }
} // namespace

TEST (ControlScreenshots, EveryControlInBothLooksOnAndOffAtOneAndTwoTimes)
{
    ControlsTestProcessor processor;
    ControlPanel panel (processor.get());

    for (const auto& look : { ControlPanel::bright(), ControlPanel::dark() })
    {
        panel.setLook (look);

        for (const auto state : { State::on, State::off })
        {
            const auto stateName = juce::String (state == State::on ? "on" : "off");
            SCOPED_TRACE (juce::String (look.name) + " " + stateName);
            setUp (processor, panel, state);

            for (const auto scale : { 1, 2 })
            {
                const auto image = render (panel, scale);
                write (image, screenshotFolder().getChildFile ("controls_" + juce::String (look.name) + "_" + stateName + "_" + juce::String (scale) + "x.png"));

                // Lit lights show the look's accent; unlit ones show the dark glass beneath.
                for (auto* light : { (juce::Component*) panel.leftTriggerLeds[2].get(), (juce::Component*) panel.rightHitLeds[5].get(),
                                     (juce::Component*) &panel.looperEnableLed, (juce::Component*) &panel.shakeRightLed })
                {
                    const auto colour = centreOf (image, *light, scale);

                    if (state == State::on)
                        EXPECT_LE (TestImages::channelDistance (colour, look.accent), 8) << colour.toDisplayString (true);
                    else
                        EXPECT_GT (TestImages::channelDistance (colour, look.accent), 100) << colour.toDisplayString (true);
                }

                // The chosen quantise light ("16n" on, "Off" off) is lit in both states.
                const auto& chosen = *panel.quantizeLeds[state == State::on ? 4 : 0];
                EXPECT_LE (TestImages::channelDistance (centreOf (image, chosen, scale), look.accent), 8);
            }

            // Close-ups at four times, to look at the details.
            const auto details = render (panel, 4);

            for (const auto& [region, area] : { std::pair { "fader", juce::Rectangle<int> (16, 382, 384, 176) },
                                                std::pair { "looper", juce::Rectangle<int> (16, 278, 140, 94) },
                                                std::pair { "quantize", juce::Rectangle<int> (260, 278, 140, 94) } })
            {
                write (details.getClippedImage (area * 4),
                       screenshotFolder().getChildFile ("details").getChildFile (juce::String (region) + "_" + look.name + "_" + stateName + "_4x.png"));
            }
        }
    }
}
