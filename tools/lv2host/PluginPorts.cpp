/*
 * Sorts a plug-in's ports by kind into a PortPlan and maps the URIDs the host needs. planPorts
 * reads the plug-in's description through lilv and only fails on ports it cannot connect;
 * checkPlan then judges whether the plan describes the kind of plug-in expected here. The plan's
 * lists hold port indices, with a starting value beside each control input. Both functions print
 * every problem they find before answering false.
 */
#include "PluginPorts.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cstdio>

// Each URI is mapped once here, so that events can later be written and compared by number alone,
// without a lookup while blocks are running.
Urids::Urids (UridMap& uridMap)
    : atomChunk (uridMap.map (LV2_ATOM__Chunk)),
      atomSequence (uridMap.map (LV2_ATOM__Sequence)),
      atomInt (uridMap.map (LV2_ATOM__Int)),
      atomFloat (uridMap.map (LV2_ATOM__Float)),
      atomUrid (uridMap.map (LV2_ATOM__URID)),
      midiEvent (uridMap.map (LV2_MIDI__MidiEvent)),
      timePosition (uridMap.map (LV2_TIME__Position)),
      timeFrame (uridMap.map (LV2_TIME__frame)),
      timeSpeed (uridMap.map (LV2_TIME__speed)),
      timeBar (uridMap.map (LV2_TIME__bar)),
      timeBarBeat (uridMap.map (LV2_TIME__barBeat)),
      timeBeat (uridMap.map (LV2_TIME__beat)),
      timeBeatUnit (uridMap.map (LV2_TIME__beatUnit)),
      timeBeatsPerBar (uridMap.map (LV2_TIME__beatsPerBar)),
      timeBeatsPerMinute (uridMap.map (LV2_TIME__beatsPerMinute)),
      patchSet (uridMap.map (LV2_PATCH__Set)),
      patchProperty (uridMap.map (LV2_PATCH__property)),
      patchValue (uridMap.map (LV2_PATCH__value)),
      maxBlockLength (uridMap.map (LV2_BUF_SIZE__maxBlockLength)),
      minBlockLength (uridMap.map (LV2_BUF_SIZE__minBlockLength)),
      nominalBlockLength (uridMap.map (LV2_BUF_SIZE__nominalBlockLength)),
      sampleRate (uridMap.map (LV2_PARAMETERS__sampleRate))
{
}

namespace
{
    // Owns the lilv nodes made for one planning pass and frees them together. The pointers from
    // uri stay valid as long as this object, even when the vector grows, since only the pointers
    // in it move. The world must outlive it.
    class Nodes
    {
    public:
        explicit Nodes (LilvWorld* worldToUse)
            : world (worldToUse)
        {
        }

        ~Nodes()
        {
            for (auto* node : nodes)
                lilv_node_free (node);
        }

        const LilvNode* uri (const char* text)
        {
            nodes.push_back (lilv_new_uri (world, text));
            return nodes.back();
        }

    private:
        LilvWorld* world;
        std::vector<LilvNode*> nodes;

        Nodes (const Nodes&) = delete;
        Nodes& operator= (const Nodes&) = delete;
    };

} // namespace

// Adds to the plan without clearing it first, so it expects a fresh one, whose negative atomInput
// and atomOutput mean not found yet.
bool planPorts (LilvWorld* world, const LilvPlugin* plugin, PortPlan& plan)
{
    Nodes nodes (world);
    const auto* inputPort = nodes.uri (LV2_CORE__InputPort);
    const auto* outputPort = nodes.uri (LV2_CORE__OutputPort);
    const auto* audioPort = nodes.uri (LV2_CORE__AudioPort);
    const auto* controlPort = nodes.uri (LV2_CORE__ControlPort);
    const auto* atomPort = nodes.uri (LV2_ATOM__AtomPort);
    const auto* midiEvent = nodes.uri (LV2_MIDI__MidiEvent);
    const auto* timePosition = nodes.uri (LV2_TIME__Position);
    const auto* minimumSize = nodes.uri (LV2_RESIZE_PORT__minimumSize);
    const auto* connectionOptional = nodes.uri (LV2_CORE__connectionOptional);

    // The latency port is recognised by its designation, not by its symbol or position. The loop
    // below lists it among the control outputs too, and PluginInstance relies on that to connect
    // it.
    if (const auto* latencyPort = lilv_plugin_get_port_by_designation (plugin, outputPort, nodes.uri (LV2_CORE__latency)))
        plan.latencyOutput = lilv_port_get_index (plugin, latencyPort);

    auto ok = true;
    const auto numPorts = lilv_plugin_get_num_ports (plugin);

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const auto isInput = lilv_port_is_a (plugin, port, inputPort);
        const auto isOutput = lilv_port_is_a (plugin, port, outputPort);
        const auto* symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));

        if (lilv_port_is_a (plugin, port, audioPort))
        {
            (isInput ? plan.audioInputs : plan.audioOutputs).push_back (index);
        }
        else if (lilv_port_is_a (plugin, port, controlPort))
        {
            if (isOutput)
            {
                plan.controlOutputs.push_back (index);
            }
            else
            {
                LilvNode* defaultValue = nullptr;
                lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
                // A control input that declares no default starts at 0. The range call hands over
                // ownership of the node, hence the free, which accepts null.
                const auto value = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
                lilv_node_free (defaultValue);
                plan.controlInputs.emplace_back (index, value);
            }
        }
        else if (lilv_port_is_a (plugin, port, atomPort))
        {
            if (LilvNode* size = lilv_port_get (plugin, port, minimumSize))
            {
                // One size serves all atom buffers, so the largest minimum wins: a plan at 4096
                // bytes with ports asking for 2048 and 8192 ends at 8192. A port without a minimum
                // leaves it as it is.
                plan.atomBufferBytes = std::max (plan.atomBufferBytes, (size_t) lilv_node_as_int (size));
                lilv_node_free (size);
            }

            const auto takesMidi = lilv_port_supports_event (plugin, port, midiEvent);

            // Only the first atom input that takes MIDI becomes the main one. An input without
            // MIDI goes to the others even if it comes first, and so does any further MIDI input.
            if (isInput && plan.atomInput < 0 && takesMidi)
            {
                plan.atomInput = index;
                plan.atomInputTakesTimePosition = lilv_port_supports_event (plugin, port, timePosition);
            }
            else if (isInput)
            {
                plan.otherAtomInputs.push_back (index);
            }
            else if (plan.atomOutput < 0)
            {
                // Unlike the input, the first atom output is taken whether or not it gives MIDI;
                // the flag beside it lets checkPlan object later.
                plan.atomOutput = index;
                plan.atomOutputGivesMidi = takesMidi;
            }
            else
            {
                plan.otherAtomOutputs.push_back (index);
            }
        }
        else if (! lilv_port_has_property (plugin, port, connectionOptional))
        {
            // Reached only by a port of another kind whose connection is not optional. An optional
            // one enters no list, so PluginInstance does not connect it. The loop goes on, to name
            // every such port in one pass.
            std::fprintf (stderr, "FAIL: port '%s' is of a kind this host cannot connect\n", symbol);
            ok = false;
        }
    }

    return ok;
}

// Each text states what should hold, so a printed line names the expectation that was not met. The
// tests cover the main atom ports, whose indices PluginInstance uses unchecked, so run this before
// instantiating.
bool checkPlan (const PortPlan& plan)
{
    auto ok = true;

    const auto require = [&ok] (bool condition, const char* what)
    {
        if (! condition)
        {
            std::fprintf (stderr, "FAIL: %s\n", what);
            ok = false;
        }
    };

    require (plan.audioInputs.empty(), "the plug-in has no audio inputs");
    require (plan.audioOutputs.size() == 2, "the plug-in has two audio outputs");
    require (plan.atomInput >= 0, "an atom input takes MIDI");
    // The index is tested again because the flag means something only for a port that was found; a
    // plug-in without a MIDI input therefore prints both this line and the one before.
    require (plan.atomInput >= 0 && plan.atomInputTakesTimePosition, "the atom input takes time:Position");
    require (plan.atomOutput >= 0 && plan.atomOutputGivesMidi, "an atom output gives MIDI");
    require (plan.otherAtomInputs.empty() && plan.otherAtomOutputs.empty(), "the plug-in has no atom ports beyond those two");
    // Index 0 is a valid port, which is why a missing one is told by a negative value here and
    // above.
    require (plan.latencyOutput >= 0, "a latency output port exists");
    return ok;
}
