/*
 * Exercises the notification banner's slides, clicks, layout and painting, mostly on a real
 * desktop layer. The usual path is to build a BannerHost, put it on the desktop, show the banner,
 * wait for JUCE's animator to finish and then click through DesktopMouse. The wait matters because
 * the banner itself is invisible while its picture moves. The final case connects the banner to
 * the update notice and follows one click to the updates window and the banner's retreat.
 */
#include "DesktopMouse.h"
#include "WindowImages.h"
#include "WindowTestHost.h"

#include "NotificationPrompter.h"
#include "UpdateBanner.h"
#include "UpdateNotice.h"

namespace
{
    // The two positions lie exactly one slideDistance apart, so a full slide down from the hidden
    // one must land on the shown one.
    const juce::Rectangle<int> hiddenBounds { 0, -NotificationPrompter::slideDistance, designWidth, 48 };
    const juce::Rectangle<int> shownBounds { 0, 0, designWidth, 48 };
    const juce::Colour bannerGreen { 0xff009b6a };

    /** The editor's content layer on the desktop with the banner placed above its top edge, and an
        action that counts its runs.
    */
    class BannerHost
    {
    public:
        BannerHost()
        {
            contentLayer.setOpaque (true);
            contentLayer.setBounds (40, 40, designWidth, designHeight);
            contentLayer.addAndMakeVisible (banner);
            // A slide starts from the banner's current position, so it must be placed above the
            // edge before show() is called.
            banner.setBounds (hiddenBounds);
            banner.message = "New version available. Download version 1.3.0";
            banner.onClick = [this] { ++actionRuns; };
        }

        void putOnDesktop()
        {
            contentLayer.addToDesktop (0);
            contentLayer.setVisible (true);
            dispatchPendingMessages();
        }

        bool isSliding()
        {
            // The animator lists a slide under the component it was asked to move, so asking about
            // the banner works even while a picture stands in for it.
            return juce::Desktop::getInstance().getAnimator().isAnimating (&banner);
        }

        /** Lets the slide run to its end; the time it took, or -1 when it did not end. */
        int waitForTheSlide()
        {
            // Time is counted from this call, not from the start of the slide, so a caller that
            // checks the duration must call it straight after the slide begins. The -1 makes the
            // callers' ASSERT_GE against 0 fail.
            const auto start = juce::Time::getMillisecondCounter();

            if (! runMessageLoopUntil ([this] { return ! isSliding(); }))
                return -1;

            return (int) (juce::Time::getMillisecondCounter() - start);
        }

        // Declaration order matters: the banner is built from the window manager, so windows comes
        // first, and being declared after contentLayer it is destroyed while its parent still
        // exists.
        WindowTestHost windows;
        juce::Component contentLayer;
        NotificationPrompter banner { windows.manager() };
        int actionRuns = 0;
    };
}

TEST (NotificationPrompter, ShowSlidesItIntoViewAtTheTopWithinASecondAndMarksItShown)
{
    BannerHost host;
    host.putOnDesktop();
    // Taken before show(), so the measured time covers the whole slide.
    const auto start = juce::Time::getMillisecondCounter();

    host.banner.show();

    EXPECT_TRUE (host.banner.shown) << "at once, not at the end of the slide";
    EXPECT_TRUE (host.isSliding());
    EXPECT_FALSE (host.banner.isVisible()) << "only its picture moves, so it takes no click on the way";

    ASSERT_TRUE (runMessageLoopUntil ([&host] { return ! host.isSliding(); }));
    const auto took = (int) (juce::Time::getMillisecondCounter() - start);

    EXPECT_EQ (host.banner.getBounds(), shownBounds);
    EXPECT_TRUE (host.banner.isVisible());
    EXPECT_EQ (host.banner.getAlpha(), 1.0f);
    EXPECT_GE (took, 800) << "a slide of about a second, not a jump";
    EXPECT_EQ (host.actionRuns, 0);

    // Nothing of the slide's picture stays behind.
    EXPECT_EQ (host.contentLayer.getNumChildComponents(), 1);
}

TEST (NotificationPrompter, ItsCloseButtonSlidesItAwayWithoutRunningTheAction)
{
    BannerHost host;
    host.putOnDesktop();
    host.banner.show();
    ASSERT_GE (host.waitForTheSlide(), 0);

    DesktopMouse mouse (host.contentLayer);
    mouse.click (mouse.centreOf (host.banner.closeButton));

    EXPECT_TRUE (host.isSliding());
    const auto took = host.waitForTheSlide();

    EXPECT_GE (took, 400) << "a slide of about half a second";
    EXPECT_EQ (host.banner.getBounds(), hiddenBounds);
    EXPECT_EQ (host.actionRuns, 0);
    // The flag does not follow the position: the banner is back above the edge and still counts as
    // shown. In the last case the click action is what clears it.
    EXPECT_TRUE (host.banner.shown) << "the processor's timer is not invited to show it again";
}

TEST (NotificationPrompter, AClickAnywhereElseOnItRunsTheAction)
{
    // The left end, a point well inside, and a point two pixels short of the close button, which
    // pins down where the button's area begins.
    for (const auto x : { 4, 208, designWidth - NotificationPrompter::closeButtonWidth - 2 })
    {
        SCOPED_TRACE (x);
        BannerHost host;
        host.putOnDesktop();
        host.banner.show();
        ASSERT_GE (host.waitForTheSlide(), 0);

        DesktopMouse mouse (host.contentLayer);
        mouse.click ({ x, 24 });

        EXPECT_EQ (host.actionRuns, 1);
        EXPECT_FALSE (host.isSliding()) << "the action decides what happens to the banner";
        EXPECT_EQ (host.banner.getBounds(), shownBounds);
    }
}

TEST (NotificationPrompter, AClickBeforeAnActionIsInstalledDoesNothing)
{
    BannerHost host;
    host.putOnDesktop();
    // BannerHost installs an action, so it is removed here. Calling an empty std::function throws
    // std::bad_function_call.
    host.banner.onClick = nullptr;
    host.banner.setBounds (shownBounds);

    DesktopMouse mouse (host.contentLayer);
    EXPECT_NO_THROW (mouse.click ({ 100, 24 }));
}

TEST (NotificationPrompter, SlidesFromWhereverItIsWhenTheSlideStarts)
{
    // The open editor's click action slides it up by the same distance, at a time of its own.
    BannerHost host;
    host.putOnDesktop();
    // Starting ten pixels too low shows that the slide is relative: it must end ten pixels below
    // the hidden position instead of snapping to it.
    host.banner.setBounds (shownBounds.translated (0, 10));

    host.banner.slideBy (-NotificationPrompter::slideDistance, 200);
    ASSERT_GE (host.waitForTheSlide(), 0);

    EXPECT_EQ (host.banner.getBounds(), shownBounds.translated (0, 10 - NotificationPrompter::slideDistance));
}

TEST (NotificationPrompter, TakesItsSlidingPictureAwayWhenItGoesMidSlide)
{
    // The layer is made by hand, without BannerHost, so that the banner can be destroyed on its
    // own while the layer lives on and the slide is still running.
    juce::Component contentLayer;
    contentLayer.setBounds (40, 40, designWidth, designHeight);
    contentLayer.addToDesktop (0);
    contentLayer.setVisible (true);
    WindowTestHost windows;

    {
        NotificationPrompter banner (windows.manager());
        contentLayer.addAndMakeVisible (banner);
        banner.setBounds (hiddenBounds);
        banner.show();
        // Confirms that a picture exists; otherwise finding no children afterwards would prove
        // nothing about its removal.
        ASSERT_EQ (contentLayer.getNumChildComponents(), 2) << "the banner and its picture";
    }

    EXPECT_EQ (contentLayer.getNumChildComponents(), 0);
    // Asked without a component, since the banner is gone; this covers every animation on the
    // desktop. Delivering the pending messages then gives a leftover callback the chance to show
    // itself.
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating());
    dispatchPendingMessages();
}

TEST (NotificationPrompter, ItsCloseButtonTakesTheRightEndOrAllOfANarrowBanner)
{
    WindowTestHost windows;
    NotificationPrompter banner (windows.manager());

    for (const auto width : { 416, 100, 48, 30, 0 })
    {
        SCOPED_TRACE (width);
        banner.setBounds (0, -48, width, 48);
        // The button gives way once the banner is narrower than it. At width 0 the expected bounds
        // are 0, 0, 0, 48, and the button still counts as visible because isVisible() is a flag
        // that ignores size.
        const auto expectedWidth = juce::jmin (width, NotificationPrompter::closeButtonWidth);

        EXPECT_EQ (banner.closeButton.getBounds(), juce::Rectangle<int> (width - expectedWidth, 0, expectedWidth, 48));
        EXPECT_TRUE (banner.closeButton.isVisible());
    }
}

TEST (NotificationPrompter, DrawsItsMessageInWhiteOnGreenClearOfTheCloseButton)
{
    WindowTestHost windows;
    NotificationPrompter banner (windows.manager());
    banner.setBounds (shownBounds);
    banner.message = "New version available. Download version 10.10.10";

    const auto image = WindowImages::paintOf (banner);
    EXPECT_EQ (image.getPixelAt (2, 2), bannerGreen);
    EXPECT_EQ (image.getPixelAt (designWidth - 2, 45), bannerGreen);

    const auto textArea = juce::Rectangle<int> (0, 0, designWidth, 48);
    // The outermost pixel row and column on each side are left out of the search, so edge pixels
    // cannot pass for text.
    const auto ink = WindowImages::inkBounds (image, bannerGreen, textArea.reduced (1));
    ASSERT_FALSE (ink.isEmpty());
    // The left side must stay as clear as the right, although the button is only on the right;
    // that keeps the text centred on the whole banner.
    EXPECT_GE (ink.getX(), NotificationPrompter::closeButtonWidth);
    EXPECT_LE (ink.getRight(), designWidth - NotificationPrompter::closeButtonWidth);
    EXPECT_NEAR (ink.getCentreX(), designWidth / 2, 2);
    EXPECT_NEAR (ink.getCentreY(), 24, 3);
    EXPECT_GE (WindowImages::brightest (image, ink), 0xf0);

    // The "x" is the button's own.
    const auto x = WindowImages::inkBounds (WindowImages::paintOf (banner.closeButton), juce::Colours::transparentBlack);
    ASSERT_FALSE (x.isEmpty());
    EXPECT_NEAR (x.getCentreX(), 24, 2);
    EXPECT_NEAR (x.getCentreY(), 24, 3);
}

TEST (NotificationPrompter, CarriesTheProcessorsUpdateNoticeAndItsClickAction)
{
    BannerHost host;
    host.putOnDesktop();
    UpdateBanner notice (host.banner, host.windows.manager());

    notice.showNotice (juce::String (UpdateNotice::noticePrefix) + "1.3.0", UpdateNotice::makeClickAction (notice));
    EXPECT_TRUE (notice.isNoticeShown());
    ASSERT_GE (host.waitForTheSlide(), 0);
    EXPECT_EQ (host.banner.getBounds(), shownBounds);

    DesktopMouse mouse (host.contentLayer);
    // A plain counting action left the banner in place; here it leaves because the update notice's
    // action opens the window and dismisses the notice. The shown state is cleared by the click,
    // without waiting for the slide to end.
    mouse.click ({ 100, 24 });

    EXPECT_EQ (host.windows.manager().getCurrentType(), WindowType::updates);
    EXPECT_FALSE (notice.isNoticeShown());
    ASSERT_GE (host.waitForTheSlide(), 0);
    EXPECT_EQ (host.banner.getBounds(), hiddenBounds);
}
