/*
 * Opens the credits window in a live editor and checks its heading, backdrop, names, Back button
 * and lack of a version text. Each test builds its own host, so no window or stored setting
 * carries over to the next, and gets the window through a shared helper that opens it by type.
 * Layout is checked twice where it matters: once from the widget's bounds and fonts, and once from
 * the pixels of a snapshot. The window belongs to the manager, so a pointer to it is good only
 * until another window is opened.
 */
#include "SettingsWindowHost.h"
#include "WindowImages.h"

#include "CreditsText.h"
#include "FittedText.h"
#include "Palette.h"
#include "WindowCredits.h"

namespace
{
    // Null when the current window is of another type or there is none, so callers assert on the
    // result before using it.
    WindowCredits* openCredits (SettingsWindowHost& host)
    {
        host.manager().open (WindowType::credits);
        return dynamic_cast<WindowCredits*> (host.manager().getCurrentWindow());
    }

    /** The window's own painting (frame and content, no children) over nothing. */
    juce::Image paintContentOf (WindowCredits& window, float opacity)
    {
        // Starts transparent; the fill below gives both pictures the same background, from which
        // their differences are measured.
        juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (Palette::windowBackground);

        // The opacity only picks the branch and is not passed on: from 1 up the bare backdrop is
        // stretched over the whole area, below 1 the window paints its content at its own
        // strength.
        if (opacity >= 1.0f)
            g.drawImage (window.backdrop, juce::Rectangle<float> (0.0f, 0.0f, (float) window.getWidth(), (float) window.getHeight()));
        else
            window.paintContent (g);

        return image;
    }
}

TEST (WindowCredits, ItsHeadingFitsItsBoxWithoutBeingShortened)
{
    SettingsWindowHost host;
    auto* window = openCredits (host);
    ASSERT_NE (window, nullptr);
    const auto& heading = window->heading;

    EXPECT_EQ (heading.text, "VARNHOLMICS & PELLWICK would like to thank:");
    EXPECT_EQ (heading.getBounds(), juce::Rectangle<int> (48, 192, 320, 32));

    // At the label's height the capitals are far wider than the box.
    const auto text = heading.text.toUpperCase();
    // Without this the fitting below could pass with nothing to fit.
    ASSERT_GT (heading.font.getStringWidthFloat (text), 400.0f);

    // Fitted within the limits, it takes the whole box and no more, so nothing is cut off.
    const auto fitted = FittedText::fit (text, heading.font, 320.0f);
    EXPECT_LE (fitted.getStringWidthFloat (text), 320.0f);
    EXPECT_GE (fitted.getHorizontalScale(), FittedText::minimumHorizontalScale);
    EXPECT_GE (fitted.getHeight(), FittedText::minimumHeightRatio * heading.font.getHeight());

    const auto image = WindowImages::snapshot (*window);
    // Searched 16 pixels beyond the box on both sides, x from 32 to 384, so that ink spilling past
    // 48 or 368 can be seen.
    const auto ink = WindowImages::inkBounds (image, Palette::windowBackground, heading.getBounds().expanded (16, 0));
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_GE (ink.getX(), 48);
    EXPECT_LE (ink.getRight(), 368);
    EXPECT_GT (ink.getWidth(), 300);
    EXPECT_NEAR (ink.getCentreX(), 208, 2);
}

TEST (WindowCredits, ItsBackdropIsStretchedOverTheWindowAtAQuarterOfItsStrength)
{
    SettingsWindowHost host;
    auto* window = openCredits (host);
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (window->backdrop.isValid());
    EXPECT_EQ (window->backdrop.getBounds(), juce::Rectangle<int> (0, 0, 1664, 2304));

    const auto full = paintContentOf (*window, 1.0f);
    const auto faint = paintContentOf (*window, WindowCredits::backdropOpacity);

    // Wherever the picture shows clearly at full strength, the window shows a quarter of its
    // difference from the background.
    int checked = 0;

    for (int y = 0; y < full.getHeight(); y += 3)
        for (int x = 0; x < full.getWidth(); x += 3)
        {
            const auto strong = full.getPixelAt (x, y);

            // Near the background a quarter of the difference is lost in the tolerance: a
            // difference of 8 leaves 2, which a window with no picture would pass too.
            if (WindowImages::distance (strong, Palette::windowBackground) < 40)
                continue;

            const auto weak = faint.getPixelAt (x, y);
            const auto bg = Palette::windowBackground;

            // Differences are signed, so channels darker than the background count as well. One
            // that is 80 above it at full strength must be 18 to 22 above it in the window.
            for (const auto& channel : { std::make_pair (strong.getRed() - bg.getRed(), weak.getRed() - bg.getRed()),
                                         std::make_pair (strong.getGreen() - bg.getGreen(), weak.getGreen() - bg.getGreen()),
                                         std::make_pair (strong.getBlue() - bg.getBlue(), weak.getBlue() - bg.getBlue()) })
                EXPECT_NEAR ((float) channel.second, (float) channel.first * 0.25f, 2.0f) << x << ", " << y;

            ++checked;
        }

    // Fails if the loop skipped nearly every pixel and so compared next to nothing.
    EXPECT_GT (checked, 100) << "the picture shows somewhere";
}

TEST (WindowCredits, TheNamesStayInsideTheirBox)
{
    SettingsWindowHost host;
    auto* window = openCredits (host);
    ASSERT_NE (window, nullptr);
    const auto& thanks = window->thanks;

    EXPECT_EQ (thanks.text, creditsText);
    EXPECT_EQ (thanks.getBounds(), juce::Rectangle<int> (48, 240, 320, 176));

    const auto glyphs = thanks.layOutText();
    // All glyphs, without whitespace, in the widget's own coordinates: 16 to 304 leaves 16 pixels
    // free on either side of its 320.
    const auto box = glyphs.getBoundingBox (0, -1, false);
    EXPECT_GE (box.getX(), 16.0f);
    EXPECT_LE (box.getRight(), 304.0f);
    EXPECT_GE (box.getY(), 0.0f);
    EXPECT_LE (box.getBottom(), 176.0f);

    // Every letter of every name is there: nothing is cut off.
    int letters = 0;

    for (const auto& glyph : glyphs)
        if (! glyph.isWhitespace())
            ++letters;

    EXPECT_EQ (letters, creditsText.removeCharacters (" ").length());

    // What is drawn stays inside too.
    const auto image = WindowImages::snapshot (*window);
    const auto ink = WindowImages::inkBounds (image, Palette::windowBackground, thanks.getBounds().expanded (8), 60);
    EXPECT_TRUE (thanks.getBounds().contains (ink)) << ink.toString();
}

TEST (WindowCredits, BackReturnsToTheSettings)
{
    SettingsWindowHost host;
    auto* window = openCredits (host);
    ASSERT_NE (window, nullptr);
    // Becomes null when the window is deleted, while the plain pointer would dangle; the button's
    // checks therefore come before the click.
    juce::Component::SafePointer<Window> closed (window);
    EXPECT_EQ (window->backButton.text, "Back");
    EXPECT_EQ (window->backButton.getBounds(), juce::Rectangle<int> (240, 496, 128, 32));

    host.click (window->backButton);
    // A closed window is kept alive until the click's handling is over, so its deletion is looked
    // for only after this.
    dispatchPendingMessages();

    EXPECT_EQ (closed, nullptr);
    EXPECT_EQ (host.manager().getCurrentType(), WindowType::settings);
    EXPECT_NE (dynamic_cast<WindowSettings*> (host.manager().getCurrentWindow()), nullptr);
    EXPECT_EQ (host.windows.getWindowsOnLayer().size(), 1);
}

TEST (WindowCredits, OnlyTheSettingsWindowShowsTheVersion)
{
    // The title row's right end, where the version stands.
    const juce::Rectangle<int> versionArea { 296, 82, 72, 30 };

    SettingsWindowHost host;
    auto* credits = openCredits (host);
    ASSERT_NE (credits, nullptr);
    // Taken before the settings open, as they replace this window.
    const auto creditsImage = WindowImages::snapshot (*credits);

    host.manager().open (WindowType::settings);
    auto* settings = host.manager().getCurrentWindow();
    ASSERT_NE (settings, nullptr);
    const auto settingsImage = WindowImages::snapshot (*settings);

    const auto text = WindowImages::over (Palette::windowBackground, Palette::whiteMid);
    // Red stands for brightness. Were the text's red 180, the settings would need at least 177
    // there and the credits would have to stay below 90, which leaves room for the faint backdrop.
    EXPECT_GE (WindowImages::brightest (settingsImage, versionArea), text.getRed() - 3);
    EXPECT_LT (WindowImages::brightest (creditsImage, versionArea), text.getRed() / 2);
}
