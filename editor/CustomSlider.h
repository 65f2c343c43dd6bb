#pragma once

#include "CustomParameterSlider.h"

/** A straight slider whose picture is a thumb travelling along the track: the fader and the
    spread slider.
*/
class CustomSlider  : public CustomParameterSlider
{
public:
    using CustomParameterSlider::CustomParameterSlider;

    /** Moves the thumb to the slider's value; its size stays. */
    void sliderValueChanged (juce::Slider*) override;

    /** False for a horizontal track; a vertical one has its maximum at the top. */
    bool vertical = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomSlider)
};
