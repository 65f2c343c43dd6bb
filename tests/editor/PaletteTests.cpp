/*
 * Checks relations between the palette's colours rather than listing their values again: which are
 * opaque, which are the same colour at another alpha, and which must look lighter than others.
 * Translucent whites are first laid over the window background, because only the resulting grey
 * has a brightness that can be compared.
 */
#include "Palette.h"
#include "TestImages.h"

#include <gtest/gtest.h>

TEST (Palette, FaintTextIsTheDarkTextAtAlphaTwenty)
{
    // The alpha is hexadecimal, 32 of 255. The cast picks the overload that takes a byte; the
    // other one takes a float from 0 to 1.
    EXPECT_EQ (Palette::textDarkFaint, Palette::textDark.withAlpha ((juce::uint8) 0x20));
    EXPECT_TRUE (Palette::textDark.isOpaque());
}

TEST (Palette, TheWhitesArePureWhiteAtTheirStrengthsAndGiveThreeGreysOnTheWindowBackground)
{
    struct Case { const char* name; juce::Colour colour; juce::uint8 alpha; };
    const Case cases[] { { "whiteHigh", Palette::whiteHigh, 0xa8 },
                         { "whiteMid", Palette::whiteMid, 0x80 },
                         { "whiteLow", Palette::whiteLow, 0x40 } };

    // Starts above the brightest possible value, so the first grey needs no special case: it only
    // has to stay below 256 - 20 = 236.
    float previous = 256.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Alpha is made full before comparing, so this checks red, green and blue alone.
        EXPECT_EQ (c.colour.withAlpha ((juce::uint8) 0xff), juce::Colours::white);
        EXPECT_EQ (c.colour.getAlpha(), c.alpha);

        // Ordered from the strongest: each grey on the window is darker than the one before.
        const auto grey = Palette::windowBackground.overlaidWith (c.colour);
        EXPECT_TRUE (grey.isOpaque());
        EXPECT_LT (TestImages::luminance (grey), previous - 20.0f);
        previous = TestImages::luminance (grey);
    }

    // The weakest white must still stand out from the bare window. Together with the steps above,
    // the strongest ends up more than 60 brighter than the background.
    EXPECT_GT (previous, TestImages::luminance (Palette::windowBackground) + 20.0f);
}

TEST (Palette, TheLightSurfacesDarkenFromRestToHoverToPressedAndKeepTheirTextReadable)
{
    for (const auto surface : { Palette::surfaceLight, Palette::surfaceHover, Palette::surfacePressed, Palette::windowBackground })
        EXPECT_TRUE (surface.isOpaque());

    // The two comparisons chain, so the pressed surface is the darkest of the three, and the
    // contrast check against it also covers the two lighter ones.
    EXPECT_GT (TestImages::luminance (Palette::surfaceLight), TestImages::luminance (Palette::surfaceHover));
    EXPECT_GT (TestImages::luminance (Palette::surfaceHover), TestImages::luminance (Palette::surfacePressed));

    // A button's caption stays dark text on a light fill in every state.
    EXPECT_GT (TestImages::luminance (Palette::surfacePressed) - TestImages::luminance (Palette::textDark), 100.0f);
}
