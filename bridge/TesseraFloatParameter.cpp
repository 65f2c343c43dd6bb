/*
 * Connects one patch parameter to the host's parameter interface. The constructor translates the
 * patch's description into JUCE's range, name and default; after that, values are read from and
 * written to the core object, and display text uses the core's conversion rather than that range.
 */
#include "TesseraFloatParameter.h"

// The core and the change time source are held by reference and must outlive the parameter. A null
// unit becomes an empty label, and a null or empty display name falls back to the parameter's
// identifier.
TesseraFloatParameter::TesseraFloatParameter (Tessera::ParameterIndex index,
                                              const Tessera::ParameterInfo& info,
                                              Tessera::CoreObject& core,
                                              const ParameterChangeTime& changeTime,
                                              int versionHint)
    : juce::AudioParameterFloat (juce::ParameterID { core.getParameterId (index), versionHint },
                                 core.getParameterName (index),
                                 makeRange (info),
                                 (float) info.initialValue),
      parameterIndex (index),
      coreObject (core),
      changeTimeSource (changeTime),
      unitLabel (juce::String::fromUTF8 (info.unit != nullptr ? info.unit : "")),
      displayName (info.displayName != nullptr && *info.displayName != 0 ? juce::String::fromUTF8 (info.displayName)
                                                                         : juce::String (core.getParameterId (index)))
{
}

// A minimum of 0, a maximum of 10 and 5 steps give an interval of 10 / 4 = 2.5. With one step the
// divisor would be 0, so the interval is then 0, which JUCE takes as continuous.
juce::NormalisableRange<float> TesseraFloatParameter::makeRange (const Tessera::ParameterInfo& info)
{
    // A parameter of n steps takes n evenly spaced values from its minimum to its maximum.
    const auto interval = info.steps > 1 ? (float) ((info.maximum - info.minimum) / (double) (info.steps - 1))
                                         : 0.0f;

    // The patch normalises as ((v - minimum) / range) ^ exponent; the framework's skew is the
    // inverse power.
    const auto skew = info.exponent > 0.0 ? 1.0f / (float) info.exponent : 1.0f;

    return { (float) info.minimum, (float) info.maximum, interval, skew, false };
}

float TesseraFloatParameter::getValue() const
{
    return (float) coreObject.getNormalizedParameterValue (parameterIndex);
}

void TesseraFloatParameter::setValue (float newValue)
{
    // Compared with the engine's value, not a cached copy, so a host that repeats the present
    // value schedules nothing.
    if (newValue == getValue())
        return;

    // A time the engine has passed already is applied at the start of its next block.
    coreObject.setNormalizedParameterValue (parameterIndex, newValue, changeTimeSource.get());
}

juce::String TesseraFloatParameter::getName (int maximumStringLength) const
{
    return maximumStringLength < 1 ? juce::String() : displayName.substring (0, maximumStringLength);
}

juce::String TesseraFloatParameter::getLabel() const
{
    return unitLabel;
}

juce::String TesseraFloatParameter::getText (float normalisedValue, int) const
{
    return juce::String ((float) toPlainValue (normalisedValue), 2);
}

double TesseraFloatParameter::toPlainValue (float normalisedValue) const
{
    return coreObject.convertFromNormalizedParameterValue (parameterIndex, normalisedValue);
}
