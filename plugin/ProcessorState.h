#pragma once

#include "KitManager.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>

/**
    The processor's state as a tree, and the host state as text: what the processor's getState,
    setState, getStateInformation and setStateInformation make of the parameter state, the
    loaded kit and the MIDI CC mappings. Preset files hold the same tree without the mappings.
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

    /** The live value of a parameter in its own range; nothing for an unknown identifier. */
    using LiveValue = std::function<std::optional<float> (const juce::Identifier& parameterId)>;

    /** The state of a copy of the parameter state tree: the loaded kit's provider and identifier
        (empty texts while no kit has loaded) and "isFactory" 0 on its root, and neither a "Fader"
        nor a "Looper Clear" child, which a state never carries.
    */
    juce::ValueTree fromParameterState (juce::ValueTree parameterStateCopy, const std::optional<KitManager::KitInfo>& loadedKit);

    /** Whether the tree is a state at all: a "KESTRIVEL" tree. */
    bool isState (const juce::ValueTree& tree);

    KitRequest getKitRequest (const juce::ValueTree& state);

    /** The tree that replaces the parameter state when a state is applied: a copy without the
        mappings, whose "Fader" and "Looper Clear" (and, for a factory state, "Quantize", "Looper
        Enable" and "Looper Bars") carry the live values. A "PARAM" child whose value is not a
        finite number takes the live value, so that its parameter stays as it is, or is left out
        when it names no parameter; each one is described in problems.
    */
    juce::ValueTree prepareForRestore (const juce::ValueTree& state, const LiveValue& liveValueOf, juce::StringArray& problems);

    /** The host-state text: the state with the "MIDI_CC_MAPPINGS" tree as its last child, in the
        framework's default XML format.
    */
    juce::String toHostStateText (juce::ValueTree state, const juce::ValueTree& mappings);

    /** The state held by host-state bytes; an invalid tree, with the reason in problem, when they
        are not a whole XML text of a "KESTRIVEL" tree.
    */
    juce::ValueTree fromHostStateData (const void* data, int sizeInBytes, juce::String& problem);
} // namespace ProcessorState
