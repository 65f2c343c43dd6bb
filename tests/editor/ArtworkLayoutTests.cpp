#include "EmbeddedResources.h"
#include "TestImages.h"

#include <gtest/gtest.h>

namespace
{
    struct Look
    {
        const char* name;
        juce::Image background;
        juce::Colour accent;
    };

    const std::vector<Look>& looks()
    {
        static const std::vector<Look> all {
            { "bright", TestImages::decodePng (EmbeddedResources::background_B_MIDI_png, EmbeddedResources::background_B_MIDI_pngSize), juce::Colour (0xff00d6cc) },
            { "dark", TestImages::decodePng (EmbeddedResources::background_D_MIDI_png, EmbeddedResources::background_D_MIDI_pngSize), juce::Colour (0xff1cffcd) },
        };
        return all;
    }

    /** The pixel at the centre of the four-by-four block that draws a design-unit point. */
    juce::Colour at (const juce::Image& image, float x, float y)
    {
        return image.getPixelAt ((int) (x * 4.0f), (int) (y * 4.0f));
    }

    /** The bare face at the left margin on the same height, for comparison. */
    juce::Colour faceBeside (const juce::Image& image, float y)
    {
        return at (image, 3.0f, y);
    }

    struct Spot
    {
        const char* name;
        float x, y;
    };

    // Points inside the recess that each control sits on, taken from the controls' bounds: knob
    // and toggle centres, the rings round button caps, the fader and spread tracks, the name plate.
    const Spot recesses[] {
        { "shaker knob", 372, 488 },
        { "skew knob", 44, 488 },
        { "quantise knob", 372, 328 },
        { "looper length knob", 44, 340 },
        { "shake left ring", 312, 495 },
        { "shake right ring", 336, 495 },
        { "invert skew ring", 80, 495 },
        { "looper enable ring", 96, 311 },
        { "looper clear ring", 128, 311 },
        { "trigger A right ring", 96, 440 },
        { "trigger H right ring", 320, 424 },
        { "trigger A left ring", 96, 552 },
        { "trigger H left ring", 320, 536 },
        { "settings ring", 40, 50 },
        { "save preset ring", 324, 41 },
        { "next preset ring", 372, 41 },
        { "preset name plate", 331, 54 },
        { "fader track", 140, 470 },
        { "fader groove", 208, 488 },
        { "spread groove", 208, 404 },
    };

    // Centres of lights, one of each kind and row: the unlit glass must show as such.
    const Spot lenses[] {
        { "left trigger enabled", 83, 539 },
        { "right trigger enabled", 333, 437 },
        { "right trigger hit", 96, 446 },
        { "left trigger hit", 320, 530 },
        { "shake right enabled", 331, 501 },
        { "shake left hit", 306, 478 },
        { "invert skew", 75, 501 },
        { "looper enabled", 83, 309 },
        { "quantise off", 342, 300 },
        { "quantise ext", 342, 356 },
        { "half-bar loops", 74, 324 },
    };

    // Bare face, away from every recess.
    const Spot face[] { { "between the sections", 208, 376 }, { "beside the fader", 112, 488 }, { "top strip", 208, 66 } };
}

TEST (ArtworkLayout, EveryControlSitsOnARecessInBothLooks)
{
    for (const auto& look : looks())
    {
        SCOPED_TRACE (look.name);
        ASSERT_TRUE (look.background.isValid());

        for (const auto& spot : recesses)
        {
            SCOPED_TRACE (spot.name);
            EXPECT_LT (TestImages::luminance (at (look.background, spot.x, spot.y)),
                       TestImages::luminance (faceBeside (look.background, spot.y)) - 8.0f);
        }

        for (const auto& spot : face)
        {
            SCOPED_TRACE (spot.name);
            EXPECT_LE (TestImages::channelDistance (at (look.background, spot.x, spot.y), faceBeside (look.background, spot.y)), 3);
        }
    }
}

TEST (ArtworkLayout, UnlitLightsShowDarkGlassAndLitOnesStandOut)
{
    for (const auto& look : looks())
    {
        SCOPED_TRACE (look.name);

        for (const auto& spot : lenses)
        {
            SCOPED_TRACE (spot.name);
            const auto glass = at (look.background, spot.x, spot.y);
            const auto faceColour = faceBeside (look.background, spot.y);
            EXPECT_LT (TestImages::luminance (glass), TestImages::luminance (faceColour) - 12.0f);

            // A light's glow in the look's accent, over both the glass and the face around it.
            EXPECT_GE (TestImages::channelDistance (glass.overlaidWith (look.accent), glass), 90);
            EXPECT_GE (TestImages::channelDistance (faceColour.overlaidWith (look.accent.withAlpha (0.5f)), faceColour), 40);
        }
    }
}

TEST (ArtworkLayout, BothLooksShareTheLayoutAndDifferInColour)
{
    const auto& bright = looks()[0].background;
    const auto& dark = looks()[1].background;
    ASSERT_EQ (bright.getBounds(), dark.getBounds());

    const auto differ = [&] (const Spot& spot)
    {
        SCOPED_TRACE (spot.name);
        EXPECT_GE (TestImages::channelDistance (at (bright, spot.x, spot.y), at (dark, spot.x, spot.y)), 40);
    };

    std::for_each (std::begin (recesses), std::end (recesses), differ);
    std::for_each (std::begin (lenses), std::end (lenses), differ);
    std::for_each (std::begin (face), std::end (face), differ);

    // The same shapes in both: along rows and a column through pads, lights, knobs and tracks,
    // every pixel clearly darker than the bare face in one look (a recess, a lip in shade, glass)
    // is never clearly lighter in the other (a cap, a lit lip), and the other way round.
    const auto relief = [] (const juce::Image& image, int x, int y)
    {
        const float difference = TestImages::luminance (image.getPixelAt (x, y)) - TestImages::luminance (image.getPixelAt (12, y));
        return difference > 6.0f ? 1 : (difference < -6.0f ? -1 : 0);
    };

    int shaped = 0, opposite = 0;
    const auto compare = [&] (int x, int y)
    {
        const int a = relief (bright, x, y), b = relief (dark, x, y);
        shaped += (a != 0) ? 1 : 0;
        opposite += (a * b < 0) ? 1 : 0;
    };

    for (const int row : { 437, 488, 544, 328, 40 })
        for (int x = 16; x < bright.getWidth() - 16; ++x)
            compare (x, row * 4);

    for (int y = 16; y < bright.getHeight() - 16; ++y)
        compare (96 * 4, y);

    EXPECT_GT (shaped, 2000);
    EXPECT_EQ (opposite, 0);
}
