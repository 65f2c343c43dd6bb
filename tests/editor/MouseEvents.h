#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A mouse event at a point of a component, for calling its mouse handlers directly. */
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position = { 4.0f, 4.0f },
                                      juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false };
}
