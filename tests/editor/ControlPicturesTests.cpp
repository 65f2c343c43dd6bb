#include "EmbeddedResources.h"
#include "TestImages.h"

#include <gtest/gtest.h>

namespace
{
    struct Frame
    {
        const char* name;
        juce::Image image;
        float angle;   // the knob angle at which the editor shows this frame alone
    };

    std::vector<Frame> knobFrames()
    {
        using namespace EmbeddedResources;
        return { { "bottom", TestImages::decodePng (rotary_bottom_D_png, rotary_bottom_D_pngSize), -180.0f },
                 { "left", TestImages::decodePng (rotary_left_D_png, rotary_left_D_pngSize), -90.0f },
                 { "top", TestImages::decodePng (rotary_top_D_png, rotary_top_D_pngSize), 0.0f },
                 { "right", TestImages::decodePng (rotary_right_D_png, rotary_right_D_pngSize), 90.0f } };
    }

    juce::Point<int> onCircle (juce::Point<float> centre, float radius, float degreesFromUp)
    {
        const auto a = juce::degreesToRadians (degreesFromUp);
        return juce::Point<float> (centre.x + radius * std::sin (a), centre.y - radius * std::cos (a)).roundToInt();
    }

    /** First and last column, and row, whose alpha passes half through the picture's middle. */
    juce::Rectangle<int> opaqueSpan (const juce::Image& image)
    {
        const int cx = image.getWidth() / 2, cy = image.getHeight() / 2;
        int left = cx, right = cx, top = cy, bottom = cy;

        while (left > 0 && image.getPixelAt (left - 1, cy).getAlpha() > 0x80)              --left;
        while (right < image.getWidth() - 1 && image.getPixelAt (right + 1, cy).getAlpha() > 0x80)   ++right;
        while (top > 0 && image.getPixelAt (cx, top - 1).getAlpha() > 0x80)                --top;
        while (bottom < image.getHeight() - 1 && image.getPixelAt (cx, bottom + 1).getAlpha() > 0x80) ++bottom;

        return juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
    }
}

TEST (ControlPictures, KnobFramesPointUpAndKeepTheirLightFromAboveWhenTurned)
{
    // The editor turns the picture by the knob's angle, so a frame carries its light turned back
    // by that angle: on screen the lit side of every knob stays at the top, a little left.
    constexpr float light = -30.0f;

    for (const auto& frame : knobFrames())
    {
        SCOPED_TRACE (frame.name);
        const auto& image = frame.image;
        const juce::Point<float> centre { 64.0f, 64.0f };

        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (127, 127).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (64, 64).getAlpha(), 0xff);

        // The pointer runs from the centre straight up.
        EXPECT_GT (TestImages::luminance (image.getPixelAt (64, 64 - 28)), 200.0f);
        EXPECT_LT (TestImages::luminance (image.getPixelAt (64, 64 + 28)), 120.0f);

        const auto lit = onCircle (centre, 40.0f, light - frame.angle);
        const auto shaded = onCircle (centre, 40.0f, light - frame.angle + 180.0f);
        EXPECT_GT (TestImages::luminance (image.getPixelAt (lit.x, lit.y)),
                   TestImages::luminance (image.getPixelAt (shaded.x, shaded.y)) + 25.0f);
    }
}

TEST (ControlPictures, ThumbsAreCentredInTheirPictures)
{
    // The sliders place a thumb picture by its centre, so the cap must sit exactly there.
    struct Case { const char* name; juce::Image image; };
    const Case cases[] { { "fader", TestImages::decodePng (EmbeddedResources::fader_D_png, EmbeddedResources::fader_D_pngSize) },
                         { "spread", TestImages::decodePng (EmbeddedResources::spread_D_png, EmbeddedResources::spread_D_pngSize) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto span = opaqueSpan (c.image);
        const auto middle = c.image.getBounds().getCentre();

        EXPECT_EQ (c.image.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (c.image.getPixelAt (middle.x, middle.y).getAlpha(), 0xff);
        EXPECT_LE (std::abs (span.getCentreX() - middle.x), 2) << span.toString();
        EXPECT_LE (std::abs (span.getCentreY() - middle.y), 2) << span.toString();
        EXPECT_GT (span.getHeight(), span.getWidth() * 2);   // an upright cap across a level track
    }
}

TEST (ControlPictures, LightMasksAreRoundGlowsWithASolidCore)
{
    struct Case { const char* name; juce::Image image; };
    const Case cases[] { { "big", TestImages::decodePng (EmbeddedResources::led_light_png, EmbeddedResources::led_light_pngSize) },
                         { "small", TestImages::decodePng (EmbeddedResources::led_light_small_png, EmbeddedResources::led_light_small_pngSize) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& image = c.image;
        const int size = image.getWidth();
        const int middle = size / 2;

        EXPECT_EQ (image.getPixelAt (middle, middle).getAlpha(), 0xff);

        for (const auto corner : { juce::Point<int> (0, 0), { size - 1, 0 }, { 0, size - 1 }, { size - 1, size - 1 } })
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0);

        // Fading outwards, the same in every direction.
        int previous = 0x100;

        for (int r = 0; r < middle; ++r)
        {
            const int alpha = image.getPixelAt (middle + r, middle).getAlpha();
            EXPECT_LE (alpha, previous) << "radius " << r;
            EXPECT_NEAR (alpha, image.getPixelAt (middle, middle - r - 1).getAlpha(), 12) << "radius " << r;
            previous = alpha;
        }

        EXPECT_LT (previous, 0x10);
    }
}
