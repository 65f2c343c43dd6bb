#pragma once

#include "CustomParameterSlider.h"

/** A knob: its picture, centred on the slider, turns from the start to the end angle over the
    parameter's range and blends its frames so the light on it stays where it is.
*/
class CustomRotary  : public CustomParameterSlider
{
public:
    using CustomParameterSlider::CustomParameterSlider;

    /** Turns the picture to the slider's value. */
    void sliderValueChanged (juce::Slider*) override;

    /** Degrees at the range's start and end; 0 points up, positive turns clockwise. */
    float startAngle = 0.0f;
    float endAngle = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomRotary)
};
