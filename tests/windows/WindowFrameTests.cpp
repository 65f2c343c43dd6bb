/*
 * Paints windows off screen and reads the pixels back to pin down the frame: title, rule, logos,
 * version and the fitting of drawings into boxes. A window is either built directly and sized by a
 * helper, or opened through the host's manager, then snapshotted at scale 1 so that an image pixel
 * is a design coordinate. Areas are judged by their ink, the pixels that differ from the expected
 * background, and single points by exact or near colour. The last tests measure the missing assets
 * message and click its window shut.
 */
#include "DesktopMouse.h"
#include "TestWindows.h"
#include "WindowImages.h"
#include "WindowTestHost.h"

#include "Palette.h"
#include "WindowFont.h"

namespace
{
    const juce::Colour background = Palette::windowBackground;

    /** A window that paints its content over the whole window, to show what the frame draws over it. */
    class ContentWindow  : public Window
    {
    public:
        explicit ContentWindow (WindowManager& managerToUse) : Window (managerToUse, "Content") {}

        void paintContent (juce::Graphics& g) override
        {
            g.setColour (contentColour);
            g.fillAll();
        }

        const juce::Colour contentColour { 0xff6a1010 };
    };

    // Sets the size itself, because a window built directly has not gone through open(), which
    // gives a window the design size.
    juce::Image paintWindow (Window& window)
    {
        window.setBounds (0, 0, designWidth, designHeight);
        return WindowImages::snapshot (window);
    }

    // The right end of the title's row above the rule, beyond every title's own text.
    const juce::Rectangle<int> versionArea { 312, 76, 56, 36 };
}

TEST (WindowFrame, DrawsTheTitleTheRuleAndTheLogosOnTheDarkBackground)
{
    WindowTestHost host;
    TitledWindow window (host.manager(), "Credits");
    const auto image = paintWindow (window);

    // Points in the gaps between the drawn parts: 300, 60 lies right of the product logo, whose
    // box ends at x 234, and 200, 520 right of the maker's, which ends at 112. Nothing may touch
    // them, so the match is exact.
    for (const auto point : { juce::Point<int> (1, 1), { 414, 574 }, { 300, 60 }, { 380, 300 }, { 200, 520 } })
        EXPECT_EQ (image.getPixelAt (point.x, point.y), background) << point.toString();

    const auto ruleColour = WindowImages::over (background, Palette::whiteMid);

    // The first, a middle and the last column of the rule. It covers x 48 to 367, 320 pixels, on
    // row 112 alone, so 47, 368 and row 113 must be plain background.
    for (const auto x : { 48, 200, 367 })
    {
        EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (x, 112), ruleColour)) << x;
        EXPECT_EQ (image.getPixelAt (x, 113), background) << x;
    }

    EXPECT_EQ (image.getPixelAt (47, 112), background);
    EXPECT_EQ (image.getPixelAt (368, 112), background);

    // The title stands on the rule, clear of it and of the logo above.
    const auto titleInk = WindowImages::inkBounds (image, background, { 0, 82, designWidth, 30 });
    // A missing title has to fail here, because brightest() gives 0 for an empty area and would
    // pass the upper limit below.
    EXPECT_FALSE (titleInk.isEmpty());
    // The area searched ends with row 111 but the ink may only reach row 110, which keeps one
    // clear row above the rule.
    EXPECT_TRUE (juce::Rectangle<int> (48, 82, 320, 29).contains (titleInk)) << titleInk.toString();
    EXPECT_LE (titleInk.getX(), 52) << "left-aligned";
    EXPECT_LE (WindowImages::brightest (image, titleInk), 0x90) << "in the half-transparent white";

    for (int x = 48; x < 368; ++x)
        EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (x, 112), ruleColour)) << "the rule is unbroken at " << x;

    // Each logo lies in its box, and nothing else is drawn above the title or below the content.
    const auto productInk = WindowImages::inkBounds (image, background, { 0, 0, designWidth, 82 });
    const auto makerInk = WindowImages::inkBounds (image, background, { 0, 460, designWidth, 116 });
    EXPECT_FALSE (productInk.isEmpty());
    EXPECT_FALSE (makerInk.isEmpty());
    EXPECT_TRUE (Window::productLogoBox.toNearestIntEdges().expanded (1).contains (productInk)) << productInk.toString();
    EXPECT_TRUE (Window::makerLogoBox.toNearestIntEdges().expanded (1).contains (makerInk)) << makerInk.toString();
    EXPECT_GT (WindowImages::brightest (image, productInk), 0xf0) << "the logos are white";
}

TEST (WindowFrame, PaintsTheWindowsContentBehindItsTextAndLogos)
{
    WindowTestHost host;
    ContentWindow window (host.manager());
    const auto image = paintWindow (window);

    EXPECT_EQ (image.getPixelAt (380, 300), window.contentColour);
    EXPECT_EQ (image.getPixelAt (1, 1), window.contentColour);
    // The rule is translucent, so its colour depends on what lies underneath; this blend shows
    // that the content was painted first.
    EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (200, 112), WindowImages::over (window.contentColour, Palette::whiteMid)));
    EXPECT_FALSE (WindowImages::inkBounds (image, window.contentColour, { 0, 0, designWidth, 88 }).isEmpty());
    EXPECT_FALSE (WindowImages::inkBounds (image, window.contentColour, { 0, 82, designWidth, 30 }).isEmpty());
}

TEST (WindowFrame, OnlyTheSettingsFrameShowsTheVersionAtTheRightOfItsTitle)
{
    struct Case
    {
        const char* title;
        bool showsVersion;
    };

    // The windows differ only in their title, so the title alone decides, and it is compared with
    // its case: SETTINGS shows no version.
    for (const auto& c : { Case { "Settings", true }, Case { "Missing Assets", false }, Case { "Credits", false },
                           Case { "SETTINGS", false }, Case { "Updates", false } })
    {
        SCOPED_TRACE (c.title);
        WindowTestHost host;
        TitledWindow window (host.manager(), c.title);
        const auto image = paintWindow (window);

        // The area covers rows 76 to 111 and so stops just above the rule, which would otherwise
        // count as ink.
        EXPECT_EQ (! WindowImages::inkBounds (image, background, versionArea).isEmpty(), c.showsVersion);
    }
}

TEST (WindowFrame, TheMissingAssetsWindowShowsNoVersion)
{
    WindowTestHost host;
    host.manager().open (WindowType::missingAssets);
    auto* window = host.manager().getCurrentWindow();
    ASSERT_NE (window, nullptr);

    const auto image = WindowImages::snapshot (*window);

    // The title proves that the frame was painted, so the empty version area is not just a blank
    // image.
    EXPECT_FALSE (WindowImages::inkBounds (image, background, { 48, 82, 320, 30 }).isEmpty());
    EXPECT_TRUE (WindowImages::inkBounds (image, background, versionArea).isEmpty());
}

TEST (WindowFrame, FitsADrawingIntoItsBoxFromTheTopLeftWithoutDistortion)
{
    struct Case
    {
        juce::Rectangle<float> drawing, box;
        juce::Point<float> expectedTopLeft, expectedBottomRight;
    };

    const Case cases[] = {
        // Wider than the box: the width decides, the drawing keeps to the top.
        { { 0, 0, 192, 40 }, Window::productLogoBox, { 42, 40 }, { 234, 80 } },
        // Taller than the box, away from its own origin: the height decides.
        { { 10, 5, 20, 40 }, Window::makerLogoBox, { 48, 508 }, { 60, 532 } },
        // Exactly the box's proportions, twice its size.
        { { -4, -2, 128, 48 }, Window::makerLogoBox, { 48, 508 }, { 112, 532 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drawing.toString());
        // The scale is the smaller of the two ratios. The 20 by 40 drawing in the 64 by 24 box has
        // 64 / 20 = 3.2 and 24 / 40 = 0.6, so it becomes 12 by 24 and ends at 60, 532.
        const auto transform = Window::fitIntoBox (c.drawing, c.box);
        const auto topLeft = c.drawing.getTopLeft().transformedBy (transform);
        const auto bottomRight = c.drawing.getBottomRight().transformedBy (transform);

        EXPECT_NEAR (topLeft.x, c.expectedTopLeft.x, 1.0e-3f);
        EXPECT_NEAR (topLeft.y, c.expectedTopLeft.y, 1.0e-3f);
        EXPECT_NEAR (bottomRight.x, c.expectedBottomRight.x, 1.0e-3f);
        EXPECT_NEAR (bottomRight.y, c.expectedBottomRight.y, 1.0e-3f);
        EXPECT_NEAR (transform.mat00, transform.mat11, 1.0e-6f);
    }

    // Without width or height no scale can be worked out, so the transform has to leave the
    // drawing as it is.
    for (const auto& empty : { juce::Rectangle<float> (3, 4, 0, 10), juce::Rectangle<float> (3, 4, 10, 0) })
        EXPECT_TRUE (Window::fitIntoBox (empty, Window::productLogoBox).isIdentity()) << empty.toString();
}

//==============================================================================
TEST (WindowMissingAssets, ShowsItsMessageInWhiteInTheMiddleOfTheWindow)
{
    WindowTestHost host;
    host.manager().open (WindowType::missingAssets);
    auto* window = host.manager().getCurrentWindow();
    ASSERT_NE (window, nullptr);

    const auto image = WindowImages::snapshot (*window);
    const auto messageInk = WindowImages::inkBounds (image, background, { 0, 200, designWidth, 180 });

    ASSERT_FALSE (messageInk.isEmpty());
    EXPECT_NEAR (messageInk.getCentreX(), designWidth / 2, 2);
    EXPECT_NEAR (messageInk.getCentreY(), designHeight / 2, 4);
    EXPECT_GE (WindowImages::brightest (image, messageInk), 0xf0) << "opaque white, brighter than the frame's text";

    // The whole message, not shortened: about as wide as the text itself.
    const auto font = WindowFont::make (window->typeface, juce::Font().getHeight());
    // A shortened or squeezed message would be narrower than the width measured for the full
    // string.
    EXPECT_NEAR ((float) messageInk.getWidth(), font.getStringWidthFloat (WindowMissingAssets::message), 4.0f);
}

TEST (WindowMissingAssets, AClickAnywhereClosesIt)
{
    struct Case
    {
        juce::Point<int> position;
        juce::ModifierKeys::Flags button;
    };

    // Middle, bottom left and title area, the last with the right button: neither place nor button
    // matters.
    for (const auto& c : { Case { { 208, 288 }, juce::ModifierKeys::leftButtonModifier },
                           Case { { 20, 560 }, juce::ModifierKeys::leftButtonModifier },
                           Case { { 100, 100 }, juce::ModifierKeys::rightButtonModifier } })
    {
        SCOPED_TRACE (c.position.toString());
        WindowTestHost host;
        host.putOnDesktop();
        host.manager().open (WindowType::missingAssets);
        juce::Component::SafePointer<Window> window (host.manager().getCurrentWindow());

        DesktopMouse mouse (host.layer());
        mouse.click (c.position, c.button);
        // The closed window is deleted by a later message, so the pointer check below needs the
        // queue emptied.
        dispatchPendingMessages();

        EXPECT_EQ (host.manager().getCurrentType(), WindowType::none);
        EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
        EXPECT_EQ (window, nullptr);
        EXPECT_EQ (host.layer().getNumChildComponents(), 0);
    }
}
