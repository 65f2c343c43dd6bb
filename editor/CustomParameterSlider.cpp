/*
 * Listens to its own slider, so that value changes reach the derived class's sliderValueChanged,
 * and passes frames to the picture.
 */
#include "CustomParameterSlider.h"

CustomParameterSlider::CustomParameterSlider (const juce::Slider::SliderStyle& style,
                                              CustomAudioProcessor& processor,
                                              const juce::String& parameterIdentifier)
    : slider (processor, parameterIdentifier)
{
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setSliderStyle (style);
    slider.addListener (this);
}

CustomParameterSlider::~CustomParameterSlider()
{
    slider.removeListener (this);
}

void CustomParameterSlider::setImages (std::vector<juce::Image> newFrames)
{
    // An empty list leaves the picture blank, as the single image is no longer drawn.
    picture.frames = std::move (newFrames);
    picture.framesReady = true;
    picture.repaint();
}
