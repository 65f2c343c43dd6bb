/*
 * Parses the embedded JSON during static initialisation and turns a description into named buses
 * by counting signal ports per bus name. makeBuses tries the description first, inlets before
 * outlets, both filling one Buses object. A missing list, a wrong type or an exception makes it
 * discard that object and build from the channel counts. The result therefore comes wholly from
 * the description or wholly from the counts, never from a mixture.
 */
#include "PatcherDescription.h"

#include <EmbeddedResources.h>

#include <iostream>
#include <map>

namespace
{
    nlohmann::json parseEmbedded (const char* data, int size)
    {
        // Without exceptions a broken text gives a discarded value, which makes the buses fall
        // back instead of stopping the host while it loads the plug-in.
        return nlohmann::json::parse (data, data + size, nullptr, false);
    }

    bool readBusesFromDescription (const nlohmann::json& description, PatcherDescription::Buses& buses)
    {
        // A discarded parse result is turned away here too.
        if (! description.is_object())
            return false;

        const auto inlets = description.find ("inlets");

        if (inlets == description.end()
            || ! PatcherDescription::busesFromDescription (true, "Input", *inlets, buses))
            return false;

        const auto outlets = description.find ("outlets");

        return outlets != description.end()
            && PatcherDescription::busesFromDescription (false, "Output", *outlets, buses);
    }
} // namespace

// C++ leaves the order of initialisation between source files open, so the constructor of a global
// object elsewhere cannot count on this being built yet.
const nlohmann::json patcherDescription = parseEmbedded (EmbeddedResources::patcher_description_json,
                                                         EmbeddedResources::patcher_description_jsonSize);

const nlohmann::json patcherPresetList = parseEmbedded (EmbeddedResources::patcher_presets_json,
                                                        EmbeddedResources::patcher_presets_jsonSize);

namespace PatcherDescription
{
    bool busesFromDescription (bool isInput,
                               const std::string& defaultName,
                               const nlohmann::json& ports,
                               Buses& buses)
    {
        if (! ports.is_array())
            return false;

        // Keyed by name so that buses come out in name order, however the ports are listed.
        std::map<std::string, int> channelsPerBus;

        for (const auto& port : ports)
        {
            if (! port.is_object() || ! port.contains ("index") || ! port.contains ("tag") || ! port.contains ("type"))
                continue;

            if (port.at ("type").get<std::string>() != "signal")
                continue;

            auto busName = defaultName;

            if (const auto meta = port.find ("meta"); meta != port.end() && meta->is_object())
                if (const auto bus = meta->find ("bus"); bus != meta->end() && bus->is_string())
                    busName = bus->get<std::string>();

            // A new name starts at zero, so signal ports named Main, Side, Main end as Main 2 and
            // Side 1. The values of index and tag play no part.
            ++channelsPerBus[busName];
        }

        auto& list = isInput ? buses.inputs : buses.outputs;

        for (const auto& [busName, numChannels] : channelsPerBus)
            list.push_back ({ juce::String::fromUTF8 (busName.c_str()), juce::AudioChannelSet::canonicalChannelSet (numChannels) });

        // An empty list, or one without signal ports, also succeeds: that side then gets no bus,
        // and makeBuses does not fall back.
        return true;
    }

    Buses makeBuses (const nlohmann::json& description, int numPatchInputChannels, int numPatchOutputChannels)
    {
        Buses buses;

        try
        {
            if (readBusesFromDescription (description, buses))
                return buses;
        }
        catch (const std::exception&)
        {
            std::cerr << "exception processing inlet json" << std::endl;
        }

        // Inputs may already be in here when the outlets fail; left in place, they would stand
        // beside the fallback buses.
        buses = {};

        if (numPatchInputChannels > 0)
            buses.inputs.push_back ({ "Input", juce::AudioChannelSet::canonicalChannelSet (numPatchInputChannels) });

        if (numPatchOutputChannels > 0)
            buses.outputs.push_back ({ "Output", juce::AudioChannelSet::canonicalChannelSet (numPatchOutputChannels) });

        return buses;
    }
} // namespace PatcherDescription
