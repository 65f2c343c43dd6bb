/*
 * Supplies the mapper tests with parameters to drive and with short builders for mappings and MIDI
 * chunks. A test hands makeLookup() to a MidiCcMapper, plays chunks into it, and reads the outcome
 * back through valueOf().
 */
#pragma once

#include "MidiCcMapper.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A few of the plug-in's parameters, found by identifier the way the processor's parameter
    state finds them for the mapper. Each is continuous over 0..1 and starts at 0.5.
*/
class MapperTestParameters
{
public:
    MapperTestParameters()
    {
        for (const auto* id : { "Fader", "Spread", "Shaker", "Skew" })
            parameters.add (new juce::AudioParameterFloat (juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    }

    juce::AudioProcessorParameter* find (juce::StringRef identifier) const
    {
        for (auto* parameter : parameters)
            if (parameter->paramID == identifier)
                return parameter;

        return nullptr;
    }

    /* The identifier must name one of the four parameters, as the pointer from find() is used
       without a null check. */
    float valueOf (const juce::Identifier& identifier) const
    {
        return find (identifier)->getValue();
    }

    /* The lookup captures this object by pointer, so the object has to outlive any mapper holding
       the lookup and stay at its address. */
    MidiCcMapper::ParameterLookup makeLookup() const
    {
        return [this] (juce::StringRef identifier) { return find (identifier); };
    }

private:
    juce::OwnedArray<juce::AudioParameterFloat> parameters;
};

inline MidiCcMapping makeMapping (int ccNumber, const char* parameter, float min = 0.0f, float max = 1.0f)
{
    MidiCcMapping mapping;
    mapping.ccNumber = ccNumber;
    mapping.parameterIdentifier = parameter;
    mapping.min = min;
    mapping.max = max;
    return mapping;
}

inline juce::MidiBuffer makeChunk (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer chunk;
    int position = 0;

    /* Positions count up from 0, so three messages sit at samples 0, 1 and 2 and keep the order of
       the list. */
    for (const auto& message : messages)
        chunk.addEvent (message, position++);

    return chunk;
}

inline juce::MidiBuffer makeControlChange (int ccNumber, int value, int channel = 1)
{
    return makeChunk ({ juce::MidiMessage::controllerEvent (channel, ccNumber, value) });
}
