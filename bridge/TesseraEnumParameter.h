#pragma once

#include "TesseraFloatParameter.h"

#include <vector>

/**
    A patch parameter that chooses one of a list of named values; the host sees the name of the
    current choice.
*/
class TesseraEnumParameter  : public TesseraFloatParameter
{
public:
    /** Takes the first info.steps names of the patch's enumeration list. */
    TesseraEnumParameter (Tessera::ParameterIndex index,
                          const Tessera::ParameterInfo& info,
                          Tessera::CoreObject& core,
                          const ParameterChangeTime& changeTime,
                          int versionHint);

    /** The name of the choice the value rounds to, or nothing when there is no such choice. */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

private:
    std::vector<juce::String> enumValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesseraEnumParameter)
};
