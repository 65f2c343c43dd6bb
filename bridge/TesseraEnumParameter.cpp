/*
 * Keeps the patch's choice names as JUCE strings and turns a host value into one of them, leaving
 * storage and normalisation to the base class.
 */
#include "TesseraEnumParameter.h"

TesseraEnumParameter::TesseraEnumParameter (Tessera::ParameterIndex index,
                                            const Tessera::ParameterInfo& info,
                                            Tessera::CoreObject& core,
                                            const ParameterChangeTime& changeTime,
                                            int versionHint)
    : TesseraFloatParameter (index, info, core, changeTime, versionHint)
{
    // Without names the list stays empty, so getText answers with an empty string.
    if (info.enumValues == nullptr)
        return;

    for (int32_t i = 0; i < info.steps; ++i)
        enumValues.push_back (juce::String::fromUTF8 (info.enumValues[i]));
}

juce::String TesseraEnumParameter::getText (float normalisedValue, int maximumStringLength) const
{
    // Rounding the plain value gives the list position: 1.6 selects the third name.
    const auto choice = juce::roundToInt (toPlainValue (normalisedValue));

    if (maximumStringLength < 1 || choice < 0 || choice >= (int) enumValues.size())
        return {};

    return enumValues[(size_t) choice].substring (0, maximumStringLength);
}
