#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/**
    A window on the screen that shows a component at a scale, and the screen's own pointer, which
    the test moves and presses through the X server's test extension: its events reach the
    framework exactly as a player's would, through the window system, hit tests and all.
    Positions are given in the shown component's own units; the message loop runs after every
    event.
*/
class OnScreen
{
public:
    enum class Button { left, right };

    /** The window's top left corner lies at the position on the screen. */
    OnScreen (juce::Component& contentToShow, float scale, juce::Point<int> topLeft = { 100, 100 });
    ~OnScreen();

    bool isShowing() const;

    /** Where the window lies on the screen, in pixels. */
    juce::Rectangle<int> getScreenBounds() const    { return window.getScreenBounds(); }

    /** Lets the window appear and paint before anything is measured. */
    void settle();

    void moveTo (juce::Point<float> at);
    void press (juce::Point<float> at, Button button = Button::left);
    void dragTo (juce::Point<float> to)    { moveTo (to); }
    void release (juce::Point<float> at);

    /** A press, a drag through every point in steps of at most two units, a release at the last. */
    void slide (const std::vector<juce::Point<float>>& points, Button button = Button::left);

    /** The Ctrl key, held until it is let go. */
    void holdCtrl (bool shouldBeHeld);

private:
    struct Pointer;

    void waitForButtons (bool anyDown);

    juce::Component& content;
    const float scale;
    juce::Component window;
    std::unique_ptr<Pointer> pointer;
    Button held = Button::left;
    juce::Point<int> lastPressPosition { -100, -100 };
    double lastPressMs = 0.0;
};
