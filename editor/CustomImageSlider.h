#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    The moving picture of a slider or knob: one image stretched to its bounds, or, once a list of
    frames covering a full turn is given, the two frames beside the current angle blended into
    each other. It never takes the mouse.
*/
class CustomImageSlider  : public juce::Component
{
public:
    CustomImageSlider();

    void paint (juce::Graphics& g) override;

    /** True once frames were given: the frames are drawn instead of the single image. */
    bool framesReady = false;

    /** Degrees, -180 to 180; chooses and blends the frames. */
    float angle = 0.0f;

    juce::Image image;

    /** Pictures of the knob turned to evenly spaced angles from -180 degrees on, in angle order. */
    std::vector<juce::Image> frames;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomImageSlider)
};
