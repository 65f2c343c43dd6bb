#pragma once

#include "CustomImageSlider.h"
#include "ParameterSlider.h"

#include <vector>

/**
    A parameter control made of an invisible slider that takes the mouse and a picture that shows
    it; derived controls place the picture whenever the value changes. The owner adds both to the
    same parent, the picture always on top, and calls sliderValueChanged once after every change
    it makes to the slider's bounds, the picture's size or the control's settings.
*/
class CustomParameterSlider  : public juce::Slider::Listener
{
public:
    CustomParameterSlider (const juce::Slider::SliderStyle& style,
                           CustomAudioProcessor& processor,
                           const juce::String& parameterIdentifier);
    ~CustomParameterSlider() override;

    /** Frames covering a full turn, from -180 degrees on; the picture draws them from now on. */
    void setImages (std::vector<juce::Image> newFrames);

    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}

    ParameterSlider slider;

    /** How far, in pixels, the picture's centre stays from each end of the track. */
    int inset = 0;

    CustomImageSlider picture;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomParameterSlider)
};
