#pragma once

#include "UntrustedXml.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>
#include <vector>

/**
    The processor's state as a tree, and the host state as text: what the processor's getState,
    setState, getStateInformation and setStateInformation make of the parameter values, the
    requested kit and the MIDI CC mappings. Preset files hold the same tree without the mappings.
*/
namespace ProcessorState
{
    /** The provider that a state without a "provider" attribute names. */
    inline const juce::String defaultProvider { "Pellwick" };

    /** The kit a state asks for: a provider and a kit identifier. */
    struct KitRequest
    {
        juce::String provider;
        juce::String kit;
    };

    /** One parameter's identifier and its value in its own range. */
    struct ParameterValue
    {
        juce::String id;
        float value;
    };

    /** The live value of a parameter in its own range; nothing for a text that names no
        parameter. It is given the text as it stands in the state, which is never made into an
        identifier, since that would keep it in the framework's pool for the life of the process.
    */
    using LiveValue = std::function<std::optional<float> (const juce::String& parameterId)>;

    /** The state tree: the kit's provider and identifier and "isFactory" 0 on its root, and one
        "PARAM" child per parameter in the order given, except "Fader" and "Looper Clear", which a
        state never carries.
    */
    juce::ValueTree makeState (const KitRequest& kit, const std::vector<ParameterValue>& parameters);

    /** Whether the tree is a state at all: a "KESTRIVEL" tree. */
    bool isState (const juce::ValueTree& tree);

    KitRequest getKitRequest (const juce::ValueTree& state);

    /** What applying a state sets: a new tree holding the state's "provider", "kit" and
        "isFactory", and one "PARAM" child for each parameter the state names, in the state's
        order, with its value as a number. Nothing else of the state is kept: no mappings, no
        entry naming no parameter and no second entry for a parameter (the first counts), so the
        tree never holds more than the parameters. An entry whose value is not a finite number
        takes the live value, so that its parameter stays as it is. "Fader" and "Looper Clear"
        (and, for a factory state, "Quantize", "Looper Enable" and "Looper Bars") carry the live
        values. What was left out or mended is described in problems, one line per kind. The time
        taken grows linearly with the number of children.
    */
    juce::ValueTree prepareForRestore (const juce::ValueTree& state, const LiveValue& liveValueOf, juce::StringArray& problems);

    /** The host-state text: the state with the "MIDI_CC_MAPPINGS" tree as its last child, in the
        framework's default XML format.
    */
    juce::String toHostStateText (juce::ValueTree state, const juce::ValueTree& mappings);

    /** The state held by host-state bytes, read as the untrusted text it is. The bytes end at the
        first zero byte, if any, as the host's own text would. No tree, with the reason, when they
        are not a whole host-state text of a "KESTRIVEL" tree.
    */
    XmlReadResult fromHostStateData (const void* data, int sizeInBytes);
} // namespace ProcessorState
