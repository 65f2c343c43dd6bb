// A small LV2 host for smoke-testing the built plug-in bundle: it runs the plug-in for a stretch of
// audio at each of several block sizes, feeding MIDI notes and host transport through the atom
// input, prints the MIDI that comes back, and fails on anything a real host would choke on. Asked
// to, it also fails when the notes it plays never make the plug-in sound.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    //==============================================================================
    /** The host's URID map and unmap features. */
    class UridMap
    {
    public:
        UridMap()
        {
            mapFeatureData.handle = this;
            mapFeatureData.map = [] (LV2_URID_Map_Handle handle, const char* uri)
            {
                return static_cast<UridMap*> (handle)->map (uri);
            };

            unmapFeatureData.handle = this;
            unmapFeatureData.unmap = [] (LV2_URID_Unmap_Handle handle, LV2_URID urid)
            {
                return static_cast<UridMap*> (handle)->unmap (urid);
            };
        }

        LV2_URID map (const char* uri)
        {
            const auto found = uridsByUri.find (uri);

            if (found != uridsByUri.end())
                return found->second;

            uris.emplace_back (uri);
            const auto urid = (LV2_URID) uris.size();
            uridsByUri.emplace (uri, urid);
            return urid;
        }

        const char* unmap (LV2_URID urid) const
        {
            return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
        }

        LV2_URID_Map* getMapFeatureData()          { return &mapFeatureData; }
        LV2_URID_Unmap* getUnmapFeatureData()      { return &unmapFeatureData; }

    private:
        std::vector<std::string> uris;
        std::map<std::string, LV2_URID> uridsByUri;
        LV2_URID_Map mapFeatureData {};
        LV2_URID_Unmap unmapFeatureData {};
    };

    //==============================================================================
    struct Options
    {
        std::string bundlePath;
        std::string pluginUri;
        double sampleRate = 48000.0;
        double secondsPerBlockSize = 10.0;
        std::vector<int> blockSizes { 1, 31, 32, 33, 512, 4096 };
        int expectedLatency = -1;
        int maxPrintedEvents = 40;

        // Seconds of wall-clock time in which both outputs must have sounded; 0 for no check. The
        // plug-in loads its samples in the background, so the host plays on past the configured
        // stretch, if need be, until they have.
        double expectSoundWithinSeconds = 0.0;
    };

    /** Output below this counts as silence. */
    constexpr float silenceThreshold = 1.0e-3f;

    void printUsage()
    {
        std::fprintf (stderr,
                      "usage: kestrivel-lv2host BUNDLE_PATH PLUGIN_URI [--seconds S] [--sample-rate R]\n"
                      "                         [--block-sizes N,N,...] [--expect-latency N] [--print N]\n"
                      "                         [--expect-sound SECONDS]\n");
    }

    bool parseBlockSizes (const std::string& text, std::vector<int>& sizes)
    {
        sizes.clear();
        std::stringstream stream (text);
        std::string item;

        while (std::getline (stream, item, ','))
        {
            const auto size = std::atoi (item.c_str());

            if (size <= 0)
                return false;

            sizes.push_back (size);
        }

        return ! sizes.empty();
    }

    bool parseOptions (int argc, char** argv, Options& options)
    {
        if (argc < 3)
            return false;

        options.bundlePath = argv[1];
        options.pluginUri = argv[2];

        for (int i = 3; i < argc; ++i)
        {
            const std::string flag = argv[i];

            if (i + 1 >= argc)
                return false;

            const std::string value = argv[++i];

            if (flag == "--seconds")
                options.secondsPerBlockSize = std::atof (value.c_str());
            else if (flag == "--sample-rate")
                options.sampleRate = std::atof (value.c_str());
            else if (flag == "--block-sizes")
            {
                if (! parseBlockSizes (value, options.blockSizes))
                    return false;
            }
            else if (flag == "--expect-latency")
                options.expectedLatency = std::atoi (value.c_str());
            else if (flag == "--print")
                options.maxPrintedEvents = std::atoi (value.c_str());
            else if (flag == "--expect-sound")
            {
                options.expectSoundWithinSeconds = std::atof (value.c_str());

                if (! (options.expectSoundWithinSeconds > 0.0))
                    return false;
            }
            else
                return false;
        }

        return options.sampleRate > 0.0 && options.secondsPerBlockSize > 0.0;
    }

    //==============================================================================
    /** The host transport the plug-in is shown: tempo changes, a stop and a restart. */
    struct TransportState
    {
        double beatsPerMinute;
        bool playing;
    };

    TransportState getTransportAt (double seconds)
    {
        if (seconds < 2.0)  return { 120.0, true };
        if (seconds < 4.0)  return { 90.0, true };
        if (seconds < 5.0)  return { 90.0, false };
        if (seconds < 7.0)  return { 140.0, true };
        return { 100.0, true };
    }

    //==============================================================================
    /** The URIDs the host writes and reads. */
    struct Urids
    {
        explicit Urids (UridMap& uridMap)
            : atomChunk (uridMap.map (LV2_ATOM__Chunk)),
              atomSequence (uridMap.map (LV2_ATOM__Sequence)),
              atomInt (uridMap.map (LV2_ATOM__Int)),
              atomFloat (uridMap.map (LV2_ATOM__Float)),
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
              maxBlockLength (uridMap.map (LV2_BUF_SIZE__maxBlockLength)),
              minBlockLength (uridMap.map (LV2_BUF_SIZE__minBlockLength)),
              nominalBlockLength (uridMap.map (LV2_BUF_SIZE__nominalBlockLength)),
              sampleRate (uridMap.map (LV2_PARAMETERS__sampleRate))
        {
        }

        const LV2_URID atomChunk, atomSequence, atomInt, atomFloat, midiEvent;
        const LV2_URID timePosition, timeFrame, timeSpeed, timeBar, timeBarBeat, timeBeat;
        const LV2_URID timeBeatUnit, timeBeatsPerBar, timeBeatsPerMinute;
        const LV2_URID maxBlockLength, minBlockLength, nominalBlockLength, sampleRate;
    };

    //==============================================================================
    /** The plug-in's ports, sorted into the roles this host plays them in. */
    struct PortPlan
    {
        std::vector<uint32_t> audioOutputs;
        std::vector<uint32_t> audioInputs;
        std::vector<std::pair<uint32_t, float>> controlInputs; // index and default value
        std::vector<uint32_t> controlOutputs;
        int64_t atomInput = -1;
        int64_t atomOutput = -1;
        int64_t latencyOutput = -1;
        size_t atomBufferBytes = 65536;
        bool atomInputTakesMidi = false;
        bool atomInputTakesTimePosition = false;
        bool atomOutputGivesMidi = false;
    };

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
                    const auto value = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
                    lilv_node_free (defaultValue);
                    plan.controlInputs.emplace_back (index, value);
                }
            }
            else if (lilv_port_is_a (plugin, port, atomPort))
            {
                if (LilvNode* size = lilv_port_get (plugin, port, minimumSize))
                {
                    plan.atomBufferBytes = std::max (plan.atomBufferBytes, (size_t) lilv_node_as_int (size));
                    lilv_node_free (size);
                }

                const auto takesMidi = lilv_port_supports_event (plugin, port, midiEvent);

                if (isInput && plan.atomInput < 0)
                {
                    plan.atomInput = index;
                    plan.atomInputTakesMidi = takesMidi;
                    plan.atomInputTakesTimePosition = lilv_port_supports_event (plugin, port, timePosition);
                }
                else if (isOutput && plan.atomOutput < 0)
                {
                    plan.atomOutput = index;
                    plan.atomOutputGivesMidi = takesMidi;
                }
                else
                {
                    std::fprintf (stderr, "FAIL: unexpected extra atom port '%s'\n", symbol);
                    ok = false;
                }
            }
            else if (! lilv_port_has_property (plugin, port, connectionOptional))
            {
                std::fprintf (stderr, "FAIL: port '%s' is of a kind this host cannot connect\n", symbol);
                ok = false;
            }
        }

        return ok;
    }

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
        require (plan.atomInput >= 0 && plan.atomInputTakesMidi, "an atom input takes MIDI");
        require (plan.atomInput >= 0 && plan.atomInputTakesTimePosition, "the atom input takes time:Position");
        require (plan.atomOutput >= 0 && plan.atomOutputGivesMidi, "an atom output gives MIDI");
        require (plan.latencyOutput >= 0, "a latency output port exists");
        return ok;
    }

    //==============================================================================
    /** Writes one block's input sequence: the transport first, then the notes due in the block. */
    class InputWriter
    {
    public:
        InputWriter (UridMap& uridMap, const Urids& uridsToUse, double sampleRateToUse)
            : urids (uridsToUse),
              sampleRate (sampleRateToUse),
              notePeriod ((int64_t) std::lround (sampleRate * 0.25)),
              noteLength ((int64_t) std::lround (sampleRate * 0.1))
        {
            lv2_atom_forge_init (&forge, uridMap.getMapFeatureData());
        }

        void write (LV2_Atom_Sequence* sequence, size_t capacity, int64_t blockStart, int numFrames)
        {
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (sequence), capacity);

            LV2_Atom_Forge_Frame sequenceFrame;
            lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

            writePosition (blockStart);

            // A note-on every notePeriod samples, each released noteLength samples later; since a
            // note ends before the next begins, walking the periods gives the events in time order.
            const auto blockEnd = blockStart + numFrames;

            for (auto period = std::max<int64_t> (0, (blockStart - noteLength) / notePeriod); period * notePeriod < blockEnd; ++period)
            {
                const auto note = (uint8_t) (36 + period % 28);
                const auto noteOn = period * notePeriod;

                if (noteOn >= blockStart)
                    writeNote (noteOn - blockStart, LV2_MIDI_MSG_NOTE_ON, note, 100);

                if (noteOn + noteLength >= blockStart && noteOn + noteLength < blockEnd)
                    writeNote (noteOn + noteLength - blockStart, LV2_MIDI_MSG_NOTE_OFF, note, 0);
            }

            lv2_atom_forge_pop (&forge, &sequenceFrame);
            advance (numFrames);
        }

    private:
        void writeNote (int64_t frame, LV2_Midi_Message_Type status, uint8_t note, uint8_t velocity)
        {
            const uint8_t message[3] = { (uint8_t) status, note, velocity };
            lv2_atom_forge_frame_time (&forge, frame);
            lv2_atom_forge_atom (&forge, sizeof (message), urids.midiEvent);
            lv2_atom_forge_write (&forge, message, sizeof (message));
        }

        void writePosition (int64_t blockStart)
        {
            const auto transport = getTransportAt ((double) blockStart / sampleRate);
            const auto bar = (int64_t) std::floor (beat / beatsPerBar);

            LV2_Atom_Forge_Frame objectFrame;
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &objectFrame, 0, urids.timePosition);
            lv2_atom_forge_key (&forge, urids.timeFrame);
            lv2_atom_forge_long (&forge, blockStart);
            lv2_atom_forge_key (&forge, urids.timeSpeed);
            lv2_atom_forge_float (&forge, transport.playing ? 1.0f : 0.0f);
            lv2_atom_forge_key (&forge, urids.timeBeatsPerMinute);
            lv2_atom_forge_float (&forge, (float) transport.beatsPerMinute);
            lv2_atom_forge_key (&forge, urids.timeBeatsPerBar);
            lv2_atom_forge_float (&forge, (float) beatsPerBar);
            lv2_atom_forge_key (&forge, urids.timeBeatUnit);
            lv2_atom_forge_int (&forge, 4);
            lv2_atom_forge_key (&forge, urids.timeBar);
            lv2_atom_forge_long (&forge, bar);
            lv2_atom_forge_key (&forge, urids.timeBarBeat);
            lv2_atom_forge_float (&forge, (float) (beat - (double) bar * beatsPerBar));
            lv2_atom_forge_key (&forge, urids.timeBeat);
            lv2_atom_forge_double (&forge, beat);
            lv2_atom_forge_pop (&forge, &objectFrame);

            currentTransport = transport;
        }

        void advance (int numFrames)
        {
            if (currentTransport.playing)
                beat += (double) numFrames / sampleRate * currentTransport.beatsPerMinute / 60.0;
        }

        const Urids& urids;
        const double sampleRate;
        const int64_t notePeriod;
        const int64_t noteLength;
        static constexpr double beatsPerBar = 4.0;

        LV2_Atom_Forge forge {};
        TransportState currentTransport { 120.0, true };
        double beat = 0.0;
    };

    //==============================================================================
    /** One instance of the plug-in, run at one block size for the configured stretch of audio. */
    class Session
    {
    public:
        Session (const LilvPlugin* pluginToUse, const PortPlan& planToUse, const Options& optionsToUse,
                 UridMap& uridMapToUse, const Urids& uridsToUse, int blockSizeToUse)
            : plugin (pluginToUse),
              plan (planToUse),
              options (optionsToUse),
              uridMap (uridMapToUse),
              urids (uridsToUse),
              blockSize (blockSizeToUse),
              maxBlock (blockSizeToUse),
              minBlock (1),
              sampleRateOption ((float) optionsToUse.sampleRate),
              audioOutputs (plan.audioOutputs.size(), std::vector<float> ((size_t) blockSizeToUse)),
              atomInput (atomWords (plan.atomBufferBytes)),
              atomOutput (atomWords (plan.atomBufferBytes)),
              controlOutputs (plan.controlOutputs.size()),
              inputWriter (uridMapToUse, uridsToUse, optionsToUse.sampleRate)
        {
            for (const auto& control : plan.controlInputs)
                controlInputs.push_back (control.second);
        }

        ~Session()
        {
            if (instance != nullptr)
            {
                lilv_instance_deactivate (instance);
                lilv_instance_free (instance);
            }
        }

        bool run()
        {
            const auto started = std::chrono::steady_clock::now();

            if (! instantiate())
                return false;

            const auto totalFrames = (int64_t) std::llround (options.secondsPerBlockSize * options.sampleRate);
            auto ok = true;
            int64_t blockStart = 0;

            for (; blockStart < totalFrames && ok; blockStart += blockSize)
            {
                const auto numFrames = (int) std::min<int64_t> (blockSize, totalFrames - blockStart);
                ok = runBlock (blockStart, numFrames);
            }

            if (ok && options.expectSoundWithinSeconds > 0.0)
                ok = playUntilSounded (started, blockStart);

            std::printf ("block size %d: %lld frames, %lld MIDI events out, latency %g, peaks %g %g\n",
                         blockSize, (long long) blockStart, (long long) numMidiEventsOut, (double) latency,
                         (double) peaks[0], (double) peaks[1]);

            return ok;
        }

    private:
        bool hasSounded() const
        {
            return std::all_of (peaks.begin(), peaks.end(), [] (float peak) { return peak > silenceThreshold; });
        }

        // Runs on, a block at a time, until both outputs have sounded or the time is up.
        bool playUntilSounded (std::chrono::steady_clock::time_point started, int64_t& blockStart)
        {
            const auto deadline = started + std::chrono::duration<double> (options.expectSoundWithinSeconds);

            while (! hasSounded())
            {
                if (std::chrono::steady_clock::now() > deadline)
                {
                    std::fprintf (stderr, "FAIL: block size %d: no sound on both outputs within %g seconds (peaks %g %g)\n",
                                  blockSize, options.expectSoundWithinSeconds, (double) peaks[0], (double) peaks[1]);
                    return false;
                }

                if (! runBlock (blockStart, blockSize))
                    return false;

                blockStart += blockSize;
            }

            return true;
        }

        static size_t atomWords (size_t bytes)      { return (bytes + sizeof (uint64_t) - 1) / sizeof (uint64_t); }
        size_t atomCapacity() const                 { return atomInput.size() * sizeof (uint64_t); }

        LV2_Atom_Sequence* getInputSequence()       { return reinterpret_cast<LV2_Atom_Sequence*> (atomInput.data()); }
        LV2_Atom_Sequence* getOutputSequence()      { return reinterpret_cast<LV2_Atom_Sequence*> (atomOutput.data()); }

        bool instantiate()
        {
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
            const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedBlockFeature, nullptr };

            instance = lilv_plugin_instantiate (plugin, options.sampleRate, features);

            if (instance == nullptr)
            {
                std::fprintf (stderr, "FAIL: the plug-in could not be instantiated at block size %d\n", blockSize);
                return false;
            }

            for (size_t i = 0; i < plan.audioOutputs.size(); ++i)
                lilv_instance_connect_port (instance, plan.audioOutputs[i], audioOutputs[i].data());

            for (size_t i = 0; i < plan.controlInputs.size(); ++i)
                lilv_instance_connect_port (instance, plan.controlInputs[i].first, &controlInputs[i]);

            for (size_t i = 0; i < plan.controlOutputs.size(); ++i)
            {
                const auto index = plan.controlOutputs[i];
                lilv_instance_connect_port (instance, index, index == (uint32_t) plan.latencyOutput ? &latency : &controlOutputs[i]);
            }

            lilv_instance_connect_port (instance, (uint32_t) plan.atomInput, getInputSequence());
            lilv_instance_connect_port (instance, (uint32_t) plan.atomOutput, getOutputSequence());
            lilv_instance_activate (instance);
            return true;
        }

        bool runBlock (int64_t blockStart, int numFrames)
        {
            inputWriter.write (getInputSequence(), atomCapacity(), blockStart, numFrames);

            // The output port is handed over as an empty chunk of the buffer's full capacity.
            auto* output = getOutputSequence();
            output->atom.type = urids.atomChunk;
            output->atom.size = (uint32_t) (atomCapacity() - sizeof (LV2_Atom));

            lilv_instance_run (instance, (uint32_t) numFrames);

            return checkAudio (blockStart, numFrames) && checkOutputMidi (blockStart, numFrames) && checkLatency();
        }

        bool checkAudio (int64_t blockStart, int numFrames)
        {
            for (size_t channel = 0; channel < audioOutputs.size(); ++channel)
            {
                for (int i = 0; i < numFrames; ++i)
                {
                    const auto sample = audioOutputs[channel][(size_t) i];

                    if (! std::isfinite (sample))
                    {
                        std::fprintf (stderr, "FAIL: block size %d: output %zu is not finite at frame %lld\n",
                                      blockSize, channel, (long long) (blockStart + i));
                        return false;
                    }

                    if (channel < peaks.size())
                        peaks[channel] = std::max (peaks[channel], std::abs (sample));
                }
            }

            return true;
        }

        bool checkOutputMidi (int64_t blockStart, int numFrames)
        {
            const auto* sequence = getOutputSequence();

            if (sequence->atom.type != urids.atomSequence)
            {
                // A plug-in that wrote nothing may leave the chunk as it was.
                if (sequence->atom.type == urids.atomChunk)
                    return true;

                std::fprintf (stderr, "FAIL: block size %d: the atom output is not a sequence\n", blockSize);
                return false;
            }

            int64_t previousFrame = 0;

            LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
            {
                const auto frame = event->time.frames;

                if (frame < previousFrame || frame >= numFrames)
                {
                    std::fprintf (stderr, "FAIL: block size %d: output event at frame %lld of a %d-frame block\n",
                                  blockSize, (long long) frame, numFrames);
                    return false;
                }

                previousFrame = frame;

                if (event->body.type != urids.midiEvent)
                    continue;

                ++numMidiEventsOut;

                if (numMidiEventsOut <= options.maxPrintedEvents)
                {
                    const auto* bytes = reinterpret_cast<const uint8_t*> (LV2_ATOM_BODY_CONST (&event->body));
                    std::printf ("block size %d: MIDI at frame %lld:", blockSize, (long long) (blockStart + frame));

                    for (uint32_t i = 0; i < event->body.size; ++i)
                        std::printf (" %02x", bytes[i]);

                    std::printf ("\n");
                }
            }

            return true;
        }

        bool checkLatency() const
        {
            if (options.expectedLatency < 0 || (int) latency == options.expectedLatency)
                return true;

            std::fprintf (stderr, "FAIL: block size %d: latency port reads %g, expected %d\n",
                          blockSize, (double) latency, options.expectedLatency);
            return false;
        }

        const LilvPlugin* plugin;
        const PortPlan& plan;
        const Options& options;
        UridMap& uridMap;
        const Urids& urids;
        const int blockSize;

        int32_t maxBlock;
        int32_t minBlock;
        float sampleRateOption;
        std::vector<LV2_Options_Option> optionList;
        LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedBlockFeature {};

        std::vector<std::vector<float>> audioOutputs;
        std::vector<uint64_t> atomInput;  // 64-bit words keep the sequences aligned as LV2 requires
        std::vector<uint64_t> atomOutput;
        std::vector<float> controlInputs;
        std::vector<float> controlOutputs;
        float latency = -1.0f;
        std::array<float, 2> peaks {};

        InputWriter inputWriter;
        LilvInstance* instance = nullptr;
        int64_t numMidiEventsOut = 0;
    };

    //==============================================================================
    int runHost (const Options& options)
    {
        LilvWorld* world = lilv_world_new();
        UridMap uridMap;
        const Urids urids (uridMap);

        auto path = options.bundlePath;

        if (path.empty() || path.back() != '/')
            path += '/';

        LilvNode* bundle = lilv_new_file_uri (world, nullptr, path.c_str());
        lilv_world_load_bundle (world, bundle);

        LilvNode* pluginUri = lilv_new_uri (world, options.pluginUri.c_str());
        const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri);

        auto ok = plugin != nullptr;

        if (! ok)
            std::fprintf (stderr, "FAIL: no plug-in <%s> in %s\n", options.pluginUri.c_str(), path.c_str());

        PortPlan plan;
        ok = ok && planPorts (world, plugin, plan) && checkPlan (plan);

        for (const auto blockSize : options.blockSizes)
        {
            if (! ok)
                break;

            Session session (plugin, plan, options, uridMap, urids, blockSize);
            ok = session.run();
        }

        lilv_node_free (pluginUri);
        lilv_world_unload_bundle (world, bundle);
        lilv_node_free (bundle);
        lilv_world_free (world);

        std::printf (ok ? "PASS\n" : "FAILED\n");
        return ok ? 0 : 1;
    }
} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (! parseOptions (argc, argv, options))
    {
        printUsage();
        return 2;
    }

    return runHost (options);
}
