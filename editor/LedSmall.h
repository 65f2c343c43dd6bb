#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A hit light: a flash shows it at full brightness for 300 ms, and a new flash within that time
    starts the 300 ms again. Message thread only.
*/
class LedSmall  : public juce::Component,
                  private juce::Timer
{
public:
    static constexpr int flashMs = 300;

    LedSmall();
    ~LedSmall() override;

    void flash();

    void paint (juce::Graphics& g) override;

    /** 0 (dark) to 1 (fully lit). */
    float level = 0.0f;

    /** The light's colour; the editor gives it the look's accent. */
    juce::Colour colour { juce::Colours::red };

    juce::Image picture;

private:
    void timerCallback() override;

    double flashedAtMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedSmall)
};
