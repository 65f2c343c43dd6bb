#pragma once

#include "Lv2Worker.h"
#include "PluginPorts.h"

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

/** What the host hands the plug-in in one block: its transport first, then parameter changes,
    then MIDI in the order given, which must be that of their frames.
*/
struct BlockInput
{
    /** A time:Position, with or without time:beat; without it a host says where it is by its bar
        and the beat within the bar alone, as Ardour does.
    */
    struct Position
    {
        int64_t frame = 0;
        bool playing = false;
        double beatsPerMinute = 120.0;
        double beat = 0.0;
        bool withBeat = true;
    };

    struct Parameter
    {
        LV2_URID property;
        float value; // in the parameter's own range
    };

    struct Midi
    {
        int frame;
        std::array<uint8_t, 3> bytes;
        uint8_t size = 3; // how many of the bytes the message uses
    };

    std::optional<Position> position;
    std::vector<Parameter> parameters;
    std::vector<Midi> midi;
};

/** One MIDI message the plug-in sent, at its frame in the block. */
struct BlockMidi
{
    int frame;
    std::vector<uint8_t> bytes;
};

/**
    One instance of a plug-in, every port connected as its plan sorted it, run a block at a time.
    It fails, saying why, on anything a real host would choke on: output that is not a finite
    number, or an atom output that is not a sequence of events in order within the block.
*/
class PluginInstance
{
public:
    /** With a worker, the plug-in is offered it and the worker is given the plug-in's interface. */
    PluginInstance (const LilvPlugin* plugin, const PortPlan& plan, UridMap& uridMap, const Urids& urids,
                    double sampleRate, int maximumBlockSize, lv2host::Lv2Worker* worker = nullptr);
    ~PluginInstance();

    /** False, with the reason printed, when the plug-in cannot be made. */
    bool instantiate();

    /** Runs one block of at most the maximum block size. */
    bool run (const BlockInput& input, int numFrames);

    // The steps of run, for a host that times the plug-in and checks nothing of what it gives.

    /** Forges the block's input into the atom input's buffer, which holds getAtomCapacity() bytes
        and which a host may as well fill itself. */
    void writeInput (const BlockInput& input);
    LV2_Atom_Sequence* getInputSequence()       { return reinterpret_cast<LV2_Atom_Sequence*> (atomInput.data()); }
    size_t getAtomCapacity() const              { return atomInput.size() * sizeof (uint64_t); }

    /** Hands every atom port but the input its fresh buffer: outputs an empty chunk of the full
        capacity, the other inputs an empty sequence. */
    void readyAtomPorts();

    /** Runs the plug-in over the block as its ports stand. */
    void process (int numFrames);

    const float* getAudio (size_t channel) const    { return audioOutputs[channel].data(); }
    size_t getNumAudioOutputs() const               { return audioOutputs.size(); }
    const std::vector<BlockMidi>& getMidi() const   { return midiOutput; }
    float getLatency() const                        { return latency; }

    /** The URID of a parameter of the plug-in, named by its identifier. */
    LV2_URID getParameterUrid (const char* pluginUri, const char* parameterId);

private:
    using AtomBuffer = std::vector<uint64_t>; // 64-bit words keep the sequences aligned as LV2 requires

    static size_t atomWords (size_t bytes)      { return (bytes + sizeof (uint64_t) - 1) / sizeof (uint64_t); }
    void readyOutput (AtomBuffer& buffer) const;

    LV2_Atom_Sequence* getOutputSequence()      { return reinterpret_cast<LV2_Atom_Sequence*> (atomOutput.data()); }

    void writePosition (const BlockInput::Position& position);
    bool checkAudio (int numFrames) const;
    bool readMidi (int numFrames);

    const LilvPlugin* plugin;
    const PortPlan& plan;
    UridMap& uridMap;
    const Urids& urids;
    const double sampleRate;
    lv2host::Lv2Worker* const worker;

    int32_t maxBlock;
    int32_t minBlock = 1;
    float sampleRateOption;
    std::vector<LV2_Options_Option> optionList;
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedBlockFeature {};

    std::vector<std::vector<float>> audioOutputs;
    std::vector<float> silence; // for every audio input
    AtomBuffer atomInput;
    AtomBuffer atomOutput;
    std::vector<AtomBuffer> otherAtomInputs;
    std::vector<AtomBuffer> otherAtomOutputs;
    std::vector<float> controlInputs;
    std::vector<float> controlOutputs;
    float latency = -1.0f;

    LV2_Atom_Forge forge {};
    std::vector<BlockMidi> midiOutput;
    LilvInstance* instance = nullptr;

    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;
};
