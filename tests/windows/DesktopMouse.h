#pragma once

#include "MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

/**
    Drives the mouse over a component on the desktop through its peer, as the windowing system's
    events do, with the display's own pointer moved along, so that JUCE's own tracking (the component under the mouse, the held button, hover,
    the click that follows a press) takes part. Positions are in the component's coordinates.
    A press comes a second after the event before it, so that two clicks never make a double click,
    and every other event 10 ms after the last, so that a click is never taken for a long press.
*/
class DesktopMouse
{
public:
    explicit DesktopMouse (juce::Component& componentOnDesktop)
        : component (componentOnDesktop)
    {
    }

    ~DesktopMouse()
    {
        juce::ModifierKeys::currentModifiers = {};
    }

    void moveTo (juce::Point<int> position)
    {
        send (position, heldButtons);
    }

    void press (juce::Point<int> position, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        send (position, heldButtons);
        heldButtons = juce::ModifierKeys (button);
        time += 1000;
        send (position, heldButtons);
    }

    /** Without delivering the queued messages afterwards, the release is the last thing handled. */
    void release (juce::Point<int> position, bool deliverQueuedMessages = true)
    {
        heldButtons = {};
        send (position, heldButtons, deliverQueuedMessages);
    }

    void click (juce::Point<int> position, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        press (position, button);
        release (position);
    }

    /** A point of a child, in the coordinates the events are sent in. */
    juce::Point<int> centreOf (const juce::Component& child) const
    {
        return component.getLocalPoint (&child, child.getLocalBounds().getCentre());
    }

private:
    void send (juce::Point<int> position, juce::ModifierKeys buttons, bool deliverQueuedMessages = true)
    {
        auto* peer = component.getPeer();
        ASSERT_NE (peer, nullptr) << "the component must be on the desktop";

        // JUCE asks the display where the pointer really is (for hover), so it is put there too.
        juce::Desktop::setMousePosition (component.localPointToGlobal (position));

        time += 10;
        juce::ModifierKeys::currentModifiers = buttons;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);

        if (deliverQueuedMessages)
            dispatchPendingMessages();
    }

    juce::Component& component;
    juce::ModifierKeys heldButtons;
    juce::int64 time = juce::Time::currentTimeMillis();
};
