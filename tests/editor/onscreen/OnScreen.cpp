/*
 * Drives a component through real X input: the constructor puts it in a desktop window, and test
 * positions are scaled, rounded and offset by the window's screen position before they go to the
 * server. Input goes out on a separate X connection, so the framework learns of it only while its
 * message loop runs, and each gesture pumps that loop before returning. Presses and releases go
 * further and wait until the framework's own modifier state agrees.
 */
#include "OnScreen.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool, Button1, …) would break the headers after it.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

/** A connection of the test's own to the X server, through which it drives the pointer and keys. */
struct OnScreen::Pointer
{
    Pointer() : display (XOpenDisplay (nullptr)) {}

    ~Pointer()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    void moveTo (juce::Point<int> screenPosition) const
    {
        XTestFakeMotionEvent (display, DefaultScreen (display), screenPosition.x, screenPosition.y, CurrentTime);
        // Flushes the request and waits until the server has processed it, so the event is under
        // way before the message loop is pumped.
        XSync (display, False);
    }

    void setButton (Button button, bool down) const
    {
        // X numbers the buttons 1 for left and 3 for right; 2 is the middle one.
        XTestFakeButtonEvent (display, button == Button::left ? 1 : 3, down ? True : False, CurrentTime);
        XSync (display, False);
    }

    void setCtrl (bool down) const
    {
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, XK_Control_L), down ? True : False, CurrentTime);
        XSync (display, False);
    }

    Display* const display;
};

OnScreen::OnScreen (juce::Component& contentToShow, float scaleToUse, juce::Point<int> topLeft)
    : content (contentToShow), scale (scaleToUse), pointer (std::make_unique<Pointer>())
{
    content.setTransform (juce::AffineTransform::scale (scale));
    window.addAndMakeVisible (content);
    window.setBounds (topLeft.x, topLeft.y, juce::roundToInt ((float) content.getWidth() * scale), juce::roundToInt ((float) content.getHeight() * scale));
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    settle();
}

// Ctrl is let go first because the server's key state outlives this connection. The content is
// only borrowed, so it is detached and loses its transform, ready to be shown again at another
// scale.
OnScreen::~OnScreen()
{
    if (pointer->display != nullptr)
    {
        pointer->setCtrl (false);
        pointer->moveTo ({ 0, 0 });
    }

    dispatchPendingMessages();
    window.removeFromDesktop();
    window.removeChildComponent (&content);
    content.setTransform ({});
}

bool OnScreen::isShowing() const
{
    return pointer->display != nullptr && window.getPeer() != nullptr && window.isShowing();
}

void OnScreen::settle()
{
    runMessageLoopFor (100);
}

void OnScreen::moveTo (juce::Point<float> at)
{
    ASSERT_TRUE (isShowing());
    pointer->moveTo (window.getScreenPosition() + (at * scale).roundToInt());

    // The framework reads the window system's events whenever the message loop runs.
    runMessageLoopFor (3);
}

void OnScreen::press (juce::Point<float> at, Button button)
{
    // A press near the last one waits until it can no longer count as the second of a double click.
    const auto screenPosition = window.getScreenPosition() + (at * scale).roundToInt();
    const auto sinceLastPressMs = juce::Time::getMillisecondCounterHiRes() - lastPressMs;

    // Both distances are in screen pixels, not content units. Only the rest of the timeout is
    // waited out: 100 ms after the last press, that is the timeout minus 80 ms.
    if (screenPosition.getDistanceFrom (lastPressPosition) < 12 && sinceLastPressMs < juce::MouseEvent::getDoubleClickTimeout() + 20)
        runMessageLoopFor (juce::MouseEvent::getDoubleClickTimeout() + 20 - (int) sinceLastPressMs);

    lastPressPosition = screenPosition;
    lastPressMs = juce::Time::getMillisecondCounterHiRes();
    moveTo (at);
    // Kept so that release() lifts the same button that went down.
    held = button;
    pointer->setButton (button, true);
    waitForButtons (true);
}

void OnScreen::release (juce::Point<float> at)
{
    moveTo (at);
    pointer->setButton (held, false);
    waitForButtons (false);
}

void OnScreen::slide (const std::vector<juce::Point<float>>& points, Button button)
{
    if (points.empty())
        return;

    auto previous = points.front();
    press (previous, button);

    for (auto point : points)
    {
        // Rounding up keeps each step within two units: 18 units take 9 steps, 19 take 10. The
        // first point is at distance zero, and the minimum of 1 gives it one drag in place.
        const auto steps = juce::jmax (1, (int) std::ceil (previous.getDistanceFrom (point) / 2.0f));

        for (int i = 1; i <= steps; ++i)
            dragTo (previous + (point - previous) * ((float) i / (float) steps));

        previous = point;
    }

    release (previous);
}

void OnScreen::holdCtrl (bool shouldBeHeld)
{
    pointer->setCtrl (shouldBeHeld);
    runMessageLoopFor (3);
}

void OnScreen::waitForButtons (bool anyDown)
{
    // Tests for any button, so a release passes only once none is down.
    EXPECT_TRUE (runMessageLoopUntil ([anyDown] { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() == anyDown; }, 5000))
        << "the window never saw the button " << (anyDown ? "go down" : "come up");

    // What the press or release posted (the strip's clicks) arrives too.
    dispatchPendingMessages();
}
