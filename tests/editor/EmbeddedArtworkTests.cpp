/*
 * Checks the pictures, drawings and font built into the program by decoding and drawing them
 * without an editor. Tables tie each resource's name to its bytes and size, and the tests loop
 * over them with the name as a trace, so a failure says which resource it met. Pictures are
 * checked for their pixel size and alpha channel, drawings are rendered to images whose pixels are
 * then counted by colour, and the font is asked for its glyph outlines. The tests share only these
 * constant tables, so their order does not matter.
 */
#include "EmbeddedResources.h"
#include "TestImages.h"

#include <gtest/gtest.h>

namespace
{
    struct PictureCase
    {
        const char* name;
        const char* data;
        int size;
        int width, height;
    };

// One identifier gives the name, the data and the size. KESTRIVEL_PICTURE (fader_D_png, 704, 704)
// becomes the text "fader_D_png", then EmbeddedResources::fader_D_png and
// EmbeddedResources::fader_D_pngSize, so a renamed resource fails to compile instead of failing at
// run time.
#define KESTRIVEL_PICTURE(id, w, h) PictureCase { #id, EmbeddedResources::id, EmbeddedResources::id##Size, w, h }

    const PictureCase pictures[] {
        // The full-size pictures have four pixels for each unit of the 416 by 576 design, in both
        // directions.
        KESTRIVEL_PICTURE (background_B_MIDI_png, 1664, 2304),
        KESTRIVEL_PICTURE (background_D_MIDI_png, 1664, 2304),
        KESTRIVEL_PICTURE (credit_backdrop_png, 1664, 2304),
        KESTRIVEL_PICTURE (rotary_bottom_D_png, 128, 128),
        KESTRIVEL_PICTURE (rotary_left_D_png, 128, 128),
        KESTRIVEL_PICTURE (rotary_top_D_png, 128, 128),
        KESTRIVEL_PICTURE (rotary_right_D_png, 128, 128),
        KESTRIVEL_PICTURE (fader_D_png, 704, 704),
        KESTRIVEL_PICTURE (spread_D_png, 512, 512),
        KESTRIVEL_PICTURE (led_light_png, 48, 48),
        KESTRIVEL_PICTURE (led_light_small_png, 72, 72),
    };

#undef KESTRIVEL_PICTURE

    struct DrawingCase
    {
        const char* name;
        const char* data;
        int size;
    };

#define KESTRIVEL_DRAWING(id) DrawingCase { #id, EmbeddedResources::id, EmbeddedResources::id##Size }

    // The order counts: the ink test takes the first entry as the black drawing and the second as
    // the white one.
    const DrawingCase panelDrawings[] { KESTRIVEL_DRAWING (linework_black_MIDI_svg), KESTRIVEL_DRAWING (linework_white_MIDI_svg) };
    const DrawingCase logos[] { KESTRIVEL_DRAWING (logo_svg), KESTRIVEL_DRAWING (logo_vn_svg) };

#undef KESTRIVEL_DRAWING

    juce::Image render (juce::Drawable& drawable, juce::Rectangle<float> area, int width, int height)
    {
        // The image starts out fully transparent, so whatever is opaque afterwards came from the
        // drawing.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        drawable.drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
        return image;
    }
}

TEST (EmbeddedArtwork, EveryPictureDecodesAtItsSize)
{
    for (const auto& c : pictures)
    {
        SCOPED_TRACE (c.name);
        const auto image = TestImages::decodePng (c.data, c.size);

        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_TRUE (image.hasAlphaChannel());
    }
}

TEST (EmbeddedArtwork, EveryResourceIsFoundByItsName)
{
    // This goes through the lookup by text, which the tables bypass by naming the symbols
    // directly. The list is kept by hand, so a new resource must be added here too.
    for (const auto* name : { "background_B_MIDI_png", "background_D_MIDI_png", "linework_black_MIDI_svg",
                              "linework_white_MIDI_svg", "credit_backdrop_png", "rotary_bottom_D_png",
                              "rotary_left_D_png", "rotary_top_D_png", "rotary_right_D_png", "fader_D_png",
                              "spread_D_png", "led_light_png", "led_light_small_png", "logo_svg", "logo_vn_svg",
                              "mmrtext_ttf" })
    {
        SCOPED_TRACE (name);
        int size = 0;
        EXPECT_NE (EmbeddedResources::getNamedResource (name, size), nullptr);
        EXPECT_GT (size, 0);
    }
}

TEST (EmbeddedArtwork, PanelDrawingsCoverTheDesignAreaWithLetteringAsShapes)
{
    for (const auto& c : panelDrawings)
    {
        SCOPED_TRACE (c.name);
        const auto text = juce::String::fromUTF8 (c.data, c.size);
        EXPECT_FALSE (text.contains ("<text")) << "lettering must not need a font where it is drawn";

        const auto drawable = TestImages::parseSvg (c.data, c.size);
        ASSERT_NE (drawable, nullptr);

        const auto bounds = drawable->getDrawableBounds();
        // The lower limits catch a drawing that parses but has lost most of its content; the
        // containment check below catches one that spills over the design area.
        EXPECT_GT (bounds.getWidth(), 300.0f);
        EXPECT_GT (bounds.getHeight(), 400.0f);
        EXPECT_TRUE (juce::Rectangle<float> (0.0f, 0.0f, 416.0f, 576.0f).contains (bounds)) << bounds.toString();
    }
}

TEST (EmbeddedArtwork, TheTwoPanelDrawingsAreInkOfOppositeColours)
{
    // Drawn over their own backgrounds: black marks on the bright look, white on the dark one.
    struct Case { const char* name; const DrawingCase& drawing; juce::Colour ink; };
    const Case cases[] { { "black", panelDrawings[0], juce::Colours::black }, { "white", panelDrawings[1], juce::Colours::white } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto drawable = TestImages::parseSvg (c.drawing.data, c.drawing.size);
        ASSERT_NE (drawable, nullptr);

        // At four times the design size, thin strokes cover whole pixels. Smoothed edges blend
        // with the transparent ground and do not equal the ink exactly, so at single size far
        // fewer pixels would count.
        juce::Image image (juce::Image::ARGB, 416 * 4, 576 * 4, true);
        juce::Graphics g (image);
        drawable->draw (g, 1.0f, juce::AffineTransform::scale (4.0f));

        int inkPixels = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) == c.ink)
                    ++inkPixels;

        // The image has 3,833,856 pixels, so this asks for about half a percent of them in the
        // pure ink colour.
        EXPECT_GT (inkPixels, 20000);
    }
}

TEST (EmbeddedArtwork, LogosAreWhiteDrawings)
{
    for (const auto& c : logos)
    {
        SCOPED_TRACE (c.name);
        const auto drawable = TestImages::parseSvg (c.data, c.size);
        ASSERT_NE (drawable, nullptr);
        ASSERT_FALSE (drawable->getDrawableBounds().isEmpty());

        const auto image = render (*drawable, { 0.0f, 0.0f, 384.0f, 96.0f }, 384, 96);
        int covered = 0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                // Fainter edge pixels are left out. The image stores colours multiplied by their
                // alpha, so reading them back loses precision, and for the same reason the check
                // accepts 0xf0 and does not insist on 0xff.
                if (pixel.getAlpha() > 0x80)
                {
                    ++covered;
                    EXPECT_GE (juce::jmin (pixel.getRed(), pixel.getGreen(), pixel.getBlue()), 0xf0) << x << ", " << y;
                }
            }
        }

        // Without this, a drawing that left the image blank would pass, as no pixel would have
        // been checked.
        EXPECT_GT (covered, 500);
    }
}

TEST (EmbeddedArtwork, WindowFontIsDejaVuSans)
{
    const auto typeface = juce::Typeface::createSystemTypefaceFor (EmbeddedResources::mmrtext_ttf,
                                                                  (size_t) EmbeddedResources::mmrtext_ttfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "DejaVu Sans");

    // Every character the windows draw in capitals has an outline.
    for (const auto c : juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789&:.,!?*/()-_"))
    {
        const auto character = juce::String::charToString (c);
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (character, glyphs, offsets);

        juce::Path path;
        ASSERT_EQ (glyphs.size(), 1) << character;
        // The list has no space in it, because a space has no outline and would fail here.
        EXPECT_TRUE (typeface->getOutlineForGlyph (glyphs[0], path) && ! path.isEmpty()) << character;
    }
}
