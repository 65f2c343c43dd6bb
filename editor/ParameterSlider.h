#pragma once

#include "CustomAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    An invisible slider bound to one host parameter: it takes the mouse and holds the value, and
    maps positions to values with an end margin, so the first and last pixels of a track pin the
    value at its ends. A right or Ctrl click asks it for its pop-up menu instead.
*/
class ParameterSlider  : public juce::Slider
{
public:
    /** Without a parameter of that identifier it keeps the range 0 to 1 and changes nothing. */
    ParameterSlider (CustomAudioProcessor& processor, const juce::String& parameterIdentifier);
    ~ParameterSlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics&) override {}

    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    /** The menu a right or Ctrl click shows: the MIDI CC mapping menu of the parameter, rebuilt
        on every click; empty while no editor is open or without a parameter.
    */
    virtual juce::PopupMenu getPopupMenu();

    /** A copy of the bound parameter's range (0 to 1 when there is none). */
    const juce::NormalisableRange<float> parameterRange;

    /** End margin of the value mapping in pixels; 0 keeps the framework's own mapping. */
    int margin = 0;

    CustomAudioProcessor& processor;
    const juce::String parameterIdentifier;

private:
    int getTrackLength() const;
    bool usesMargin() const;

    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};
