#pragma once

#include "EventAsync.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A choice light: lit while its choice parameter stands at the light's own index. */
class LedSmallParameter  : public juce::Component
{
public:
    /** Without a parameter the light stays dark. */
    LedSmallParameter (juce::RangedAudioParameter* parameter, int index);
    ~LedSmallParameter() override;

    /** Message thread, with the parameter's value in its own range. */
    void updateLed (float value);

    void paint (juce::Graphics& g) override;

    bool lit = false;
    const int index;

    /** The light's colour; the editor gives it the look's accent. */
    juce::Colour colour { juce::Colours::red };

    juce::Image picture;

private:
    juce::RangedAudioParameter* const parameter;
    EventAsync repaintSoon { [this] { repaint(); } };
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedSmallParameter)
};
