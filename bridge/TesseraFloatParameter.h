#pragma once

#include "ParameterChangeTime.h"
#include "TesseraCoreObject.h"

#include <juce_audio_processors/juce_audio_processors.h>

/**
    A host parameter that mirrors one parameter of the patch and keeps no value of its own: reads
    and writes go through the core object into the engine's parameter interface.
*/
class TesseraFloatParameter  : public juce::AudioParameterFloat
{
public:
    /** Built from the patch's own description of the parameter; a change is stamped with the
        time changeTime holds when it is made.
    */
    TesseraFloatParameter (Tessera::ParameterIndex index,
                           const Tessera::ParameterInfo& info,
                           Tessera::CoreObject& core,
                           const ParameterChangeTime& changeTime,
                           int versionHint);

    /** The engine interface's value of the parameter, normalised by the patch. */
    float getValue() const override;

    /** Hands the value to the engine, at the time the change time gives, unless the parameter
        already has it.
    */
    void setValue (float newValue) override;

    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;

    /** The patch's plain value, with two decimals. */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

protected:
    /** The patch's plain value for a normalised one. */
    double toPlainValue (float normalisedValue) const;

private:
    static juce::NormalisableRange<float> makeRange (const Tessera::ParameterInfo& info);

    const Tessera::ParameterIndex parameterIndex;
    Tessera::CoreObject& coreObject;
    const ParameterChangeTime& changeTimeSource;
    const juce::String unitLabel;
    const juce::String displayName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesseraFloatParameter)
};
