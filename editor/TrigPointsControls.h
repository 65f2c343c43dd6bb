#pragma once

#include "CustomAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/**
    The scale of trigger-point marks in line with the fader's travel: the sixteen points the patch
    computes from "Spread", "Skew" and "Invert Skew", the right-side points (fired on upward moves)
    above the centre line and the left-side points below it. It asks the patch for the current
    points when it is built and redraws whenever a new list arrives.
*/
class TrigPointsControls  : public juce::Component,
                            public TesseraAudioProcessor::MessageListener
{
public:
    static constexpr int pointsPerSide = 8;

    explicit TrigPointsControls (CustomAudioProcessor& processor);
    ~TrigPointsControls() override;

    /** Message thread. A list longer than eight fills only the eight points. */
    void handleMessage (const Tessera::MessageEvent& message) override;

    void paint (juce::Graphics& g) override;

    /** The ink of the marks; only its red, green and blue are used. */
    juce::Colour colour { 0x00000000 };

private:
    using Points = std::array<double, pointsPerSide>;

    static Points evenlySpaced();
    static void takeList (Points& points, const Tessera::MessageEvent& message);

    CustomAudioProcessor& processor;
    Points leftPoints = evenlySpaced();
    Points rightPoints = evenlySpaced();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigPointsControls)
};
