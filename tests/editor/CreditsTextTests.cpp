#include "CreditsText.h"
#include "EmbeddedResources.h"
#include "TestImages.h"

#include <gtest/gtest.h>

TEST (CreditsText, IsOneLineOfNamesSeparatedByACommaAndABlank)
{
    EXPECT_FALSE (creditsText.containsAnyOf ("\r\n\t"));

    const auto names = juce::StringArray::fromTokens (creditsText, ",", "");
    ASSERT_GT (names.size(), 1);

    for (int i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE (names[i]);
        EXPECT_FALSE (names[i].trim().isEmpty());
        EXPECT_EQ (names[i], (i == 0 ? "" : " ") + names[i].trim());
    }

    // The framework and the embedded window font are always among them.
    EXPECT_TRUE (names.contains ("JUCE"));
    EXPECT_TRUE (creditsText.contains ("DejaVu"));
}

TEST (CreditsText, FitsTheCreditsWindowsTextBoxInTheWindowFont)
{
    // Laid out as the credits window's paragraph does: capitals, an empty line before and after,
    // the window font at 18, lines at most 32 units narrower than the 320 x 176 box, centred
    // vertically on the visible glyphs; lines outside the box would not be shown.
    const auto typeface = juce::Typeface::createSystemTypefaceFor (EmbeddedResources::mmrtext_ttf,
                                                                  (size_t) EmbeddedResources::mmrtext_ttfSize);
    ASSERT_NE (typeface, nullptr);

    const juce::Font font = juce::Font (typeface).withHeight (18.0f);
    const auto text = "\n" + creditsText.toUpperCase() + "\n";
    constexpr int boxWidth = 320, boxHeight = 176;
    const float lineWidth = (float) (boxWidth - 32);

    juce::GlyphArrangement measured;
    measured.addJustifiedText (font, text, 0.0f, 0.0f, lineWidth, juce::Justification::left, 0.0f);
    const float height = measured.getBoundingBox (0, -1, false).getHeight();
    const int firstBaseline = (int) (((float) boxHeight - height) * 0.5f) - 5;

    juce::GlyphArrangement drawn;
    drawn.addJustifiedText (font, text, 16.0f, (float) firstBaseline, lineWidth, juce::Justification::centred, 0.0f);
    const auto bounds = drawn.getBoundingBox (0, -1, false);

    EXPECT_GE (bounds.getY(), 0.0f);
    EXPECT_LE (bounds.getBottom(), (float) boxHeight);
    EXPECT_GE (bounds.getX(), 16.0f);
    EXPECT_LE (bounds.getRight(), 16.0f + lineWidth);
}
