/*
 * Hosts one LV2 plug-in through lilv: it owns the buffers behind the ports, forges each block's
 * input events, runs the plug-in and checks what comes out. The constructor sizes the buffers from
 * the port plan, and instantiate hands their addresses to the plug-in, so they must not be resized
 * afterwards. Then each block writes the atom input, resets the other atom ports, processes, and
 * reads the results. The steps can also be called singly, in that same order.
 */
#include "PluginInstance.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cmath>
#include <cstdio>
#include <string>

// The plan, the URID map and the URIDs are kept by reference and must outlive the instance. Atom
// buffers are counted in 64-bit words, rounded up: 100 bytes become 13 words, or 104 bytes.
PluginInstance::PluginInstance (const LilvPlugin* pluginToUse, const PortPlan& planToUse, UridMap& uridMapToUse,
                                const Urids& uridsToUse, double sampleRateToUse, int maximumBlockSize,
                                lv2host::Lv2Worker* workerToUse)
    : plugin (pluginToUse),
      plan (planToUse),
      uridMap (uridMapToUse),
      urids (uridsToUse),
      sampleRate (sampleRateToUse),
      worker (workerToUse),
      maxBlock (maximumBlockSize),
      sampleRateOption ((float) sampleRateToUse),
      audioOutputs (plan.audioOutputs.size(), std::vector<float> ((size_t) maximumBlockSize)),
      silence ((size_t) maximumBlockSize),
      atomInput (atomWords (plan.atomBufferBytes)),
      atomOutput (atomWords (plan.atomBufferBytes)),
      otherAtomInputs (plan.otherAtomInputs.size(), AtomBuffer (atomWords (plan.atomBufferBytes))),
      otherAtomOutputs (plan.otherAtomOutputs.size(), AtomBuffer (atomWords (plan.atomBufferBytes))),
      controlOutputs (plan.controlOutputs.size())
{
    // Filled completely here, before instantiate takes the address of each element; a later
    // push_back could move them all.
    for (const auto& control : plan.controlInputs)
        controlInputs.push_back (control.second);

    lv2_atom_forge_init (&forge, uridMap.getMapFeatureData());
}

PluginInstance::~PluginInstance()
{
    // instance is set only by instantiate, which activates whatever it manages to make, so
    // deactivate has its matching call.
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

LV2_URID PluginInstance::getParameterUrid (const char* pluginUri, const char* parameterId)
{
    // The map is the one the plug-in gets as a feature, so both sides reach the same number if the
    // plug-in names the parameter by this same string.
    return uridMap.map ((std::string (pluginUri) + ":" + parameterId).c_str());
}

bool PluginInstance::instantiate()
{
    // The options hold pointers to members, not values, so those members must stay alive and in
    // place with the instance. The zeroed entry ends the list.
    optionList = {
        { LV2_OPTIONS_INSTANCE, 0, urids.maxBlockLength, sizeof (int32_t), urids.atomInt, &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, urids.minBlockLength, sizeof (int32_t), urids.atomInt, &minBlock },
        { LV2_OPTIONS_INSTANCE, 0, urids.nominalBlockLength, sizeof (int32_t), urids.atomInt, &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, urids.sampleRate, sizeof (float), urids.atomFloat, &sampleRateOption },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };

    mapFeature = { LV2_URID__map, uridMap.getMapFeatureData() };
    unmapFeature = { LV2_URID__unmap, uridMap.getUnmapFeatureData() };
    optionsFeature = { LV2_OPTIONS__options, optionList.data() };
    boundedBlockFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<const LV2_Feature*> features { &mapFeature, &unmapFeature, &optionsFeature, &boundedBlockFeature };

    if (worker != nullptr)
        features.push_back (worker->getFeature());

    // LV2 finds the end of the feature array by this null, so it has to be pushed last, after the
    // optional worker.
    features.push_back (nullptr);
    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());

    if (instance == nullptr)
    {
        std::fprintf (stderr, "FAIL: <%s> could not be instantiated for blocks of up to %d frames\n",
                      lilv_node_as_uri (lilv_plugin_get_uri (plugin)), (int) maxBlock);
        return false;
    }

    // The interface can be asked for only now that the plug-in exists, whereas the schedule
    // feature had to be there for its creation. A plug-in without the extension gives null here,
    // which setInterface accepts.
    if (worker != nullptr)
        worker->setInterface (lilv_instance_get_handle (instance),
                              static_cast<const LV2_Worker_Interface*> (lilv_instance_get_extension_data (instance, LV2_WORKER__interface)));

    for (size_t i = 0; i < plan.audioOutputs.size(); ++i)
        lilv_instance_connect_port (instance, plan.audioOutputs[i], audioOutputs[i].data());

    // All audio inputs share one buffer of zeros, which nothing in this class writes to.
    for (const auto index : plan.audioInputs)
        lilv_instance_connect_port (instance, index, silence.data());

    for (size_t i = 0; i < plan.controlInputs.size(); ++i)
        lilv_instance_connect_port (instance, plan.controlInputs[i].first, &controlInputs[i]);

    for (size_t i = 0; i < plan.controlOutputs.size(); ++i)
    {
        const auto index = plan.controlOutputs[i];
        // The latency port is also among the control outputs. It is connected to latency instead,
        // and its slot in controlOutputs goes unused, which keeps the other slots in step with the
        // plan. Until the plug-in writes it, latency stays at -1.
        lilv_instance_connect_port (instance, index, index == (uint32_t) plan.latencyOutput ? &latency : &controlOutputs[i]);
    }

    // Both indices are cast without a test, so the plan must have found both ports; checkPlan
    // tells whether it did.
    lilv_instance_connect_port (instance, (uint32_t) plan.atomInput, getInputSequence());
    lilv_instance_connect_port (instance, (uint32_t) plan.atomOutput, getOutputSequence());

    for (size_t i = 0; i < plan.otherAtomInputs.size(); ++i)
        lilv_instance_connect_port (instance, plan.otherAtomInputs[i], otherAtomInputs[i].data());

    for (size_t i = 0; i < plan.otherAtomOutputs.size(); ++i)
        lilv_instance_connect_port (instance, plan.otherAtomOutputs[i], otherAtomOutputs[i].data());

    lilv_instance_activate (instance);
    return true;
}

// numFrames must not exceed the maximum block size, which is all the audio buffers hold. When the
// audio check fails, readMidi is not reached and getMidi still gives the messages of an earlier
// block.
bool PluginInstance::run (const BlockInput& input, int numFrames)
{
    writeInput (input);
    readyAtomPorts();
    process (numFrames);
    return checkAudio (numFrames) && readMidi (numFrames);
}

// Needed before every block: the plug-in overwrites the type and size of its outputs, and would
// otherwise find the last block's size where it expects the room it has.
void PluginInstance::readyAtomPorts()
{
    readyOutput (atomOutput);

    for (auto& buffer : otherAtomOutputs)
        readyOutput (buffer);

    for (auto& buffer : otherAtomInputs)
    {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (buffer.data());
        // The size of an atom leaves out its own header, so an empty sequence is as large as its
        // body struct, not zero.
        sequence->atom = { sizeof (LV2_Atom_Sequence_Body), urids.atomSequence };
        sequence->body = { 0, 0 };
    }
}

void PluginInstance::readyOutput (AtomBuffer& buffer) const
{
    auto* atom = reinterpret_cast<LV2_Atom*> (buffer.data());
    atom->type = urids.atomChunk;
    // The capacity offered also leaves out the atom header: a buffer of 4096 bytes is announced as
    // 4088.
    atom->size = (uint32_t) (buffer.size() * sizeof (uint64_t) - sizeof (LV2_Atom));
}

void PluginInstance::process (int numFrames)
{
    lilv_instance_run (instance, (uint32_t) numFrames);
}

void PluginInstance::writeInput (const BlockInput& input)
{
    // Setting the buffer also takes the forge back to its start, so each block overwrites the last
    // one.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (getInputSequence()), getAtomCapacity());

    LV2_Atom_Forge_Frame sequenceFrame;
    lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

    if (input.position.has_value())
        writePosition (*input.position);

    for (const auto& parameter : input.parameters)
    {
        LV2_Atom_Forge_Frame objectFrame;
        // Parameter changes share frame 0 with the position. Being written before the MIDI, they
        // keep the sequence in time order.
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &objectFrame, 0, urids.patchSet);
        lv2_atom_forge_key (&forge, urids.patchProperty);
        lv2_atom_forge_urid (&forge, parameter.property);
        lv2_atom_forge_key (&forge, urids.patchValue);
        lv2_atom_forge_float (&forge, parameter.value);
        lv2_atom_forge_pop (&forge, &objectFrame);
    }

    for (const auto& message : input.midi)
    {
        // An event is its time stamp, an atom header and the bytes, which the forge pads to eight.
        // A three-byte message thus takes 8 + 8 + 8 bytes, while its header still says 3.
        lv2_atom_forge_frame_time (&forge, message.frame);
        lv2_atom_forge_atom (&forge, message.size, urids.midiEvent);
        lv2_atom_forge_write (&forge, message.bytes.data(), message.size);
    }

    lv2_atom_forge_pop (&forge, &sequenceFrame);
}

void PluginInstance::writePosition (const BlockInput::Position& position)
{
    constexpr double beatsPerBar = 4.0;
    // Beat 9.5 falls in bar 2 with 1.5 beats into it. Rounding down rather than towards zero keeps
    // the beat within the bar from going negative before the start: beat -1 is bar -1, beat 3.
    const auto bar = (int64_t) std::floor (position.beat / beatsPerBar);

    LV2_Atom_Forge_Frame objectFrame;
    lv2_atom_forge_frame_time (&forge, 0);
    lv2_atom_forge_object (&forge, &objectFrame, 0, urids.timePosition);
    lv2_atom_forge_key (&forge, urids.timeFrame);
    lv2_atom_forge_long (&forge, position.frame);
    lv2_atom_forge_key (&forge, urids.timeSpeed);
    lv2_atom_forge_float (&forge, position.playing ? 1.0f : 0.0f);
    lv2_atom_forge_key (&forge, urids.timeBeatsPerMinute);
    lv2_atom_forge_float (&forge, (float) position.beatsPerMinute);
    lv2_atom_forge_key (&forge, urids.timeBeatsPerBar);
    lv2_atom_forge_float (&forge, (float) beatsPerBar);
    lv2_atom_forge_key (&forge, urids.timeBeatUnit);
    lv2_atom_forge_int (&forge, 4);
    lv2_atom_forge_key (&forge, urids.timeBar);
    lv2_atom_forge_long (&forge, bar);
    lv2_atom_forge_key (&forge, urids.timeBarBeat);
    lv2_atom_forge_float (&forge, (float) (position.beat - (double) bar * beatsPerBar));

    if (position.withBeat)
    {
        lv2_atom_forge_key (&forge, urids.timeBeat);
        lv2_atom_forge_double (&forge, position.beat);
    }

    lv2_atom_forge_pop (&forge, &objectFrame);
}

// Looks only at the frames of this block, as the rest of each buffer may hold older samples. Both
// NaN and infinity count as failures.
bool PluginInstance::checkAudio (int numFrames) const
{
    for (size_t channel = 0; channel < audioOutputs.size(); ++channel)
    {
        for (int i = 0; i < numFrames; ++i)
        {
            if (! std::isfinite (audioOutputs[channel][(size_t) i]))
            {
                std::fprintf (stderr, "FAIL: output %zu is not finite at frame %d of a block\n", channel, i);
                return false;
            }
        }
    }

    return true;
}

bool PluginInstance::readMidi (int numFrames)
{
    midiOutput.clear();
    const auto* sequence = getOutputSequence();

    // A plug-in that wrote nothing may leave the chunk as it was.
    if (sequence->atom.type == urids.atomChunk)
        return true;

    if (sequence->atom.type != urids.atomSequence)
    {
        std::fprintf (stderr, "FAIL: the atom output is not a sequence\n");
        return false;
    }

    int64_t previousFrame = 0;

    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        const auto frame = event->time.frames;

        // Equal frames are allowed, going back is not. As previousFrame starts at 0, a negative
        // frame fails too; a block of 64 frames accepts 0 to 63.
        if (frame < previousFrame || frame >= numFrames)
        {
            std::fprintf (stderr, "FAIL: output event at frame %lld of a %d-frame block\n", (long long) frame, numFrames);
            return false;
        }

        previousFrame = frame;

        // Events of other types have had their frames checked as well, but are not kept. The MIDI
        // bytes are copied because the next block reuses the buffer.
        if (event->body.type == urids.midiEvent)
        {
            const auto* bytes = reinterpret_cast<const uint8_t*> (LV2_ATOM_BODY_CONST (&event->body));
            midiOutput.push_back ({ (int) frame, std::vector<uint8_t> (bytes, bytes + event->body.size) });
        }
    }

    return true;
}
