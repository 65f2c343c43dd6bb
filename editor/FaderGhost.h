#pragma once

#include "CustomImageSlider.h"
#include "EventAsync.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/**
    A second, half-transparent fader thumb that shows where the fader looper last put the fader,
    while "Looper Enable" is on. Only its picture is shown: the owner adds it to the fader thumb's
    parent, always on top, before the thumb, so that the thumb covers it. The switch may change on
    any thread; its callback only stores the value, and the message thread's poll shows or hides
    the picture.
*/
class FaderGhost  : public juce::Component,
                    public juce::AudioProcessorParameter::Listener
{
public:
    /** Without a parameter the ghost never shows. */
    explicit FaderGhost (juce::RangedAudioParameter* parameterToWatch);
    ~FaderGhost() override;

    /** Any thread. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    /** Message thread: the fader position the patch last processed, 0 to 1. */
    void setLooperPosition (float position);

    CustomImageSlider picture;

private:
    static constexpr float shownOpacity = 0.5f;

    /** Message thread: shows or hides the picture after the watched parameter's latest value. */
    void applyWatchedValue();
    void movePicture();

    juce::RangedAudioParameter* const watchedParameter;
    float looperPosition = 0.0f;
    bool shown = false;
    std::atomic<float> lastValue { 0.0f };
    EventAsync update { [this] { applyWatchedValue(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FaderGhost)
};
