/*
 * Checks how FittedText makes a line of text fit its box: it narrows the letters down to a limit,
 * then lowers the height down to another, and leaves what still does not fit to an ellipsis. The
 * fitted font is judged in three ways: by its measured width, by laying out the glyphs to see
 * whether the text is cut, and by drawing it and looking for the rightmost ink. The narrowing-only
 * variant has a test of its own, in which the height must stay as it was.
 */
#include "FittedText.h"
#include "WindowFont.h"

#include <gtest/gtest.h>

namespace
{
    juce::Font windowFont (float height, float kerning = 0.0f)
    {
        // Each call creates a typeface, so the tests hold on to the font they pass in and compare
        // the result with that one.
        return WindowFont::make (WindowFont::createTypeface(), height, kerning);
    }

    /** Whether drawText would show the whole text in the width, with no ellipsis. */
    bool showsWholeText (const juce::String& text, const juce::Font& font, float width)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, width, true);
        // The count alone could mislead, as the dots of an ellipsis are glyphs too, so the last
        // character must match as well. The text needs at least one character, because the last
        // glyph is looked up by index.
        return glyphs.getNumGlyphs() == text.length()
            && glyphs.getGlyph (glyphs.getNumGlyphs() - 1).getCharacter() == text.getLastCharacter();
    }

    /** The right edge of what FittedText draws in a box of the width, inside a wider image. */
    int inkRight (const juce::String& text, const juce::Font& font, int width, juce::Justification justification)
    {
        // The 200 extra columns give ink that runs past the box somewhere to land, where the
        // search below finds it.
        juce::Image image (juce::Image::ARGB, width + 200, 48, true);
        {
            // The graphics context lives in a block of its own, so that drawing is finished before
            // the pixels are read.
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            FittedText::draw (g, text, font, { 0, 0, width, 48 }, justification);
        }

        // The search runs from the right and returns the column after the ink. Ink in column 99
        // gives 100, which still counts as inside a box 100 wide. A result of 0 means that nothing
        // was drawn.
        for (int x = image.getWidth() - 1; x >= 0; --x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return x + 1;

        return 0;
    }
}

TEST (FittedText, NarrowsThenShrinksATextOnlyAsFarAsItsWidthNeeds)
{
    enum class Expect
    {
        unchanged,
        narrowed,
        narrowedAndShrunk
    };

    struct Case
    {
        const char* text;
        float height, kerning, width;
        Expect expect;
    };

    const Case cases[] = {
        { "CLOSE", 20, 0, 112, Expect::unchanged },
        { "SETTINGS", 32, 0.05f, 320, Expect::unchanged },
        // Wider than its box, but within 70 % of it: only narrower.
        { "DOWNLOAD", 20, 0, 84, Expect::narrowed },
        { "VARNHOLMICS & PELLWICK WOULD LIKE TO THANK:", 20, 0, 320, Expect::narrowed },
        { "DAILY CHECK FOR UPDATES", 20, 0, 216, Expect::narrowed },
        // The updates heading with the longest version, left of the download button.
        { "NEW KESTRIVEL VERSION 10.10.10 AVAILABLE", 20, 0, 216, Expect::narrowedAndShrunk },
        { "New version available. Download version 10.10.10", 15, 0, 320, Expect::narrowed },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto font = windowFont (c.height, c.kerning);
        const auto fitted = FittedText::fit (c.text, font, c.width);

        EXPECT_LE (fitted.getStringWidthFloat (c.text), c.width);
        EXPECT_TRUE (showsWholeText (c.text, fitted, c.width)) << "never shortened while the limits allow it to fit";
        EXPECT_EQ (fitted.getTypefaceName(), font.getTypefaceName());
        EXPECT_EQ (fitted.getExtraKerningFactor(), font.getExtraKerningFactor());

        switch (c.expect)
        {
            case Expect::unchanged:
                EXPECT_EQ (fitted, font);
                break;

            case Expect::narrowed:
                EXPECT_LT (fitted.getHorizontalScale(), 1.0f);
                EXPECT_GE (fitted.getHorizontalScale(), FittedText::minimumHorizontalScale);
                EXPECT_EQ (fitted.getHeight(), c.height) << "no smaller while narrowing is enough";
                // Together with the upper limit above, this pins the width to the last hundredth
                // of the box: for 320 the text must measure more than 316.8 and at most 320.
                EXPECT_GT (fitted.getStringWidthFloat (c.text), c.width * 0.99f) << "no narrower than needed";
                break;

            case Expect::narrowedAndShrunk:
                // The height may only give way once the narrowing is used up, so the scale must
                // sit right at its limit here.
                EXPECT_FLOAT_EQ (fitted.getHorizontalScale(), FittedText::minimumHorizontalScale);
                EXPECT_LT (fitted.getHeight(), c.height);
                EXPECT_GE (fitted.getHeight(), c.height * FittedText::minimumHeightRatio);
                EXPECT_GT (fitted.getStringWidthFloat (c.text), c.width * 0.99f) << "no smaller than needed";
                break;
        }
    }
}

TEST (FittedText, ATextTooLongEvenAtTheLimitsStopsThereAndEndsInAnEllipsis)
{
    const juce::String text ("NEW KESTRIVEL VERSION 10.10.10 AVAILABLE");
    const auto font = windowFont (20);

    // Boxes of no width, or less than none, must stop at the same limits and not yield a scale or
    // height of zero or below.
    for (const auto width : { 100.0f, 10.0f, 0.0f, -5.0f })
    {
        SCOPED_TRACE (width);
        const auto fitted = FittedText::fit (text, font, width);

        EXPECT_FLOAT_EQ (fitted.getHorizontalScale(), FittedText::minimumHorizontalScale);
        EXPECT_FLOAT_EQ (fitted.getHeight(), 20 * FittedText::minimumHeightRatio);
    }

    EXPECT_FALSE (showsWholeText (text, FittedText::fit (text, font, 100), 100));
    EXPECT_LE (inkRight (text, font, 100, juce::Justification::left), 100);
}

TEST (FittedText, NeverDrawsPastTheWidthItWasGiven)
{
    // The updates heading and the daily-check label stop short of the button at their right.
    struct Case
    {
        const char* text;
        int width;
    };

    for (const auto& c : { Case { "NEW KESTRIVEL VERSION 10.10.10 AVAILABLE", 216 }, Case { "DAILY CHECK FOR UPDATES", 216 },
                           Case { "NEW KESTRIVEL VERSION 1.3.0 AVAILABLE", 216 }, Case { "KESTRIVEL IS UP TO DATE", 320 } })
    {
        SCOPED_TRACE (c.text);
        const auto right = inkRight (c.text, windowFont (20), c.width, juce::Justification::left);

        EXPECT_LE (right, c.width);
        // An empty image would also stay within the width, so some ink is required.
        EXPECT_GT (right, 0);
    }
}

TEST (FittedText, AnEmptyTextIsLeftAsItIs)
{
    const auto font = windowFont (20);

    EXPECT_EQ (FittedText::fit ({}, font, 100), font);
    // An empty text measures nothing and fits even a box of no width, so the font must come back
    // unchanged and not at its limits.
    EXPECT_EQ (FittedText::fit ({}, font, 0), font);
}

TEST (FittedText, NarrowingAloneKeepsTheHeightAndLeavesTheRestToTheEllipsis)
{
    struct Case
    {
        const char* text;
        float width;
        bool fitsNarrowed;
    };

    // Names the user chose: one size on every row, however long.
    for (const auto& c : { Case { "Groove 19", 136, true }, Case { "Narrow Spread", 128, true },
                           Case { "Zebra Pattern With A Name Far Too Long To Fit", 128, false }, Case { "Toms", 0, false } })
    {
        SCOPED_TRACE (c.text);
        const auto font = windowFont (20);
        const auto narrowed = FittedText::narrow (c.text, font, c.width);
        const auto width = font.getStringWidthFloat (c.text);

        EXPECT_EQ (narrowed.getHeight(), 20.0f);
        // A text that fits keeps the scale 1. Otherwise the scale is the box's width over the
        // text's, less a thousandth as a margin: a text of 160 in a box of 128 gives 0.7992,
        // unless the limit is higher. The comparison is exact, so this expression has to round
        // just as the tested code does.
        EXPECT_EQ (narrowed.getHorizontalScale(), width <= c.width ? 1.0f : juce::jmax (FittedText::minimumHorizontalScale, c.width * 0.999f / width));
        EXPECT_EQ (showsWholeText (c.text, narrowed, c.width), c.fitsNarrowed);
    }
}
