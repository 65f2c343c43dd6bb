#pragma once

#include "TesseraCoreObject.h"

#include <juce_audio_processors/juce_audio_processors.h>

/**
    A host parameter that mirrors one parameter of the patch and keeps no value of its own: reads
    and writes go through the core object into the engine's parameter interface.
*/
class TesseraFloatParameter  : public juce::AudioParameterFloat
{
public:
    /** Built from the patch's own description of the parameter. */
    TesseraFloatParameter (Tessera::ParameterIndex index,
                           const Tessera::ParameterInfo& info,
                           Tessera::CoreObject& core,
                           int versionHint);

    /** The engine interface's value of the parameter, normalised by the patch. */
    float getValue() const override;

    /** Hands the value to the engine for its next block, unless the parameter already has it. */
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
    const juce::String unitLabel;
    const juce::String displayName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesseraFloatParameter)
};
