#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The patch's embedded description and preset list, parsed once when the plug-in is loaded.
// Only "inlets" and "outlets" of the description are read, to build the processor's buses; the
// parameters come from the patch itself and the preset list is kept but never applied.
extern const nlohmann::json patcherDescription;
extern const nlohmann::json patcherPresetList;

namespace PatcherDescription
{
    /** One audio bus read from the description. */
    struct Bus
    {
        juce::String name;
        juce::AudioChannelSet channels;
    };

    /** The processor's audio buses, in the order the framework is to be given them. The
        framework's own bus description can only be named by a processor, which converts this.
    */
    struct Buses
    {
        std::vector<Bus> inputs;
        std::vector<Bus> outputs;
    };

    /** Adds one bus per distinct bus name among the signal ports of an "inlets" or "outlets"
        list, in name order, each with as many channels as ports name it. Ports without "index",
        "tag" and "type" are skipped; a port without a "meta"."bus" text belongs to defaultName.

        Returns false, adding nothing, when ports is not an array. Throws when a port's "type"
        is not a string.
    */
    bool busesFromDescription (bool isInput,
                               const std::string& defaultName,
                               const nlohmann::json& ports,
                               Buses& buses);

    /** The processor's buses: those of the description's "inlets" and "outlets" when both can be
        read, otherwise one "Input" and one "Output" bus sized by the patch's own channel counts
        (a bus with no channels is left out). A description that throws while being read also
        writes "exception processing inlet json" to standard error.
    */
    Buses makeBuses (const nlohmann::json& description, int numPatchInputChannels, int numPatchOutputChannels);
} // namespace PatcherDescription
