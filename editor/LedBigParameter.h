#pragma once

#include "EventAsync.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/**
    An on/off light: lit while its parameter is on. The parameter may change on any thread; its
    callback only stores the level and asks for a repaint, which the message thread makes at most
    once per poll period.
*/
class LedBigParameter  : public juce::Component,
                         public juce::AudioProcessorParameter::Listener
{
public:
    /** Without a parameter the light stays dark. */
    explicit LedBigParameter (juce::RangedAudioParameter* parameter);
    ~LedBigParameter() override;

    /** Any thread. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    void paint (juce::Graphics& g) override;

    /** The parameter's normalised value; lit from 0.5 on. */
    std::atomic<float> level { 0.0f };

    /** The light's colour; the editor gives it the look's accent. */
    juce::Colour colour { juce::Colours::red };

    juce::Image picture;

private:
    juce::RangedAudioParameter* const parameter;
    EventAsync repaintSoon { [this] { repaint(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedBigParameter)
};
