// An LV2 host that times a plug-in's run loop: it loads any instrument plug-in that takes MIDI on an
// atom input, gives it the worker it may ask for, waits until it has loaded what it needs and
// sounds, and then plays a MIDI file through it with the host transport running, taking the CPU
// time of the plug-in's audio-thread calls alone. It also writes the MIDI files it plays.

#include "Lv2Worker.h"
#include "MidiFile.h"
#include "PluginInstance.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using lv2host::Lv2Worker;
    using lv2host::MidiFile;

    /** Output below this counts as silence. */
    constexpr float silenceThreshold = 1.0e-3f;

    /** The CPU time this thread has used, in seconds. */
    double threadCpuSeconds()
    {
        // This clock counts the calling thread alone: time spent asleep or preempted, and work on
        // other threads, stays out. Two seconds and 500000000 nanoseconds read as 2.5.
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
    }

    void printUsage()
    {
        std::fprintf (stderr,
                      "usage: kestrivel-lv2bench write FILE [--seconds S] [--interval-ms MS] [--notes N]\n"
                      "                                     [--first-note N] [--tempo BPM]\n"
                      "       kestrivel-lv2bench run BUNDLE_PATH|- PLUGIN_URI --midi FILE [--seconds S]\n"
                      "                              [--sample-rate R] [--block-size N] [--tempo BPM]\n"
                      "                              [--warm-up-seconds S]\n"
                      "A bundle path of - loads every installed plug-in.\n");
    }

    //==============================================================================
    struct WriteOptions
    {
        std::string path;
        double seconds = 60.0;
        // From one note-on to the next, so 50 gives 20 notes a second.
        double intervalMs = 50.0;
        int notes = 28;
        int firstNote = 36;
        double tempo = 120.0;
    };

    /** A note-on every interval, cycling over the notes from the first one up, each released half
        an interval later; an interval of 0 writes a file without notes. */
    int writePerformance (const WriteOptions& options)
    {
        std::vector<MidiFile::Event> events;

        if (options.intervalMs > 0.0 && options.notes > 0)
        {
            const auto interval = options.intervalMs * 0.001;

            // Times come from the index, not from a running sum, so rounding errors do not build
            // up. An interval of 500 ms over 2 s gives notes at 0, 0.5, 1 and 1.5 s, eight events
            // in all. A release falls before the next note-on, which leaves the list in time
            // order.
            for (int i = 0; i * interval < options.seconds; ++i)
            {
                // With 28 notes from 36, i = 27 gives 63 and i = 28 is back at 36. The clamp keeps
                // the number within MIDI's range, so a cycle that runs past the top repeats 127.
                const auto note = static_cast<uint8_t> (std::clamp (options.firstNote + i % options.notes, 0, 127));
                // 0x99 and 0x89 are note-on and note-off on MIDI channel 10.
                events.push_back ({ i * interval, 3, { 0x99, note, 100 } });
                events.push_back ({ (i + 0.5) * interval, 3, { 0x89, note, 0 } });
            }
        }

        if (! MidiFile::write (options.path, events, options.tempo))
        {
            std::fprintf (stderr, "FAIL: cannot write %s\n", options.path.c_str());
            return 1;
        }

        std::printf ("wrote %zu events over %g s to %s\n", events.size(), options.seconds, options.path.c_str());
        return 0;
    }

    //==============================================================================
    struct RunOptions
    {
        std::string bundlePath;
        std::string pluginUri;
        std::string midiPath;
        double seconds = 60.0;
        double sampleRate = 48000.0;
        int blockSize = 32;
        double tempo = 120.0;
        double warmUpSeconds = 60.0;
    };

    /** The largest magnitude on every output, or -1 when one is not a number. */
    float peakOf (const PluginInstance& instance, int frames)
    {
        float peak = 0.0f;

        for (size_t channel = 0; channel < instance.getNumAudioOutputs(); ++channel)
            for (int i = 0; i < frames; ++i)
            {
                const auto sample = instance.getAudio (channel)[i];

                // Compared with a NaN, std::max would keep the old peak and the bad sample would
                // go unseen. Infinities are caught here too. A real peak is never negative, so
                // callers need only test for a result below 0.
                if (! std::isfinite (sample))
                    return -1.0f;

                peak = std::max (peak, std::abs (sample));
            }

        return peak;
    }

    /** Whether every output has gone past the silence threshold in this block. */
    bool allOutputsSound (const PluginInstance& instance, int frames)
    {
        for (size_t channel = 0; channel < instance.getNumAudioOutputs(); ++channel)
        {
            const auto* audio = instance.getAudio (channel);

            // The comparison is strict, so a sample exactly at the threshold is still silence. The
            // outputs have to pass it within the same block; one that sounded in an earlier block
            // does not count.
            if (std::none_of (audio, audio + frames, [] (float s) { return std::abs (s) > silenceThreshold; }))
                return false;
        }

        return true;
    }

    /** Every block's input sequence, packed. */
    struct Inputs
    {
        // Elements of 64 bits keep each packed sequence on the eight-byte boundary that LV2 atoms
        // need.
        std::vector<uint64_t> words;
        // Offsets into words, counted in elements. They stay good when words grows and moves its
        // storage, where pointers would not.
        std::vector<size_t> starts;
    };

    //==============================================================================
    class BenchSession
    {
    public:
        // Keeps references, so the options, the map and the URIDs must outlive the session.
        BenchSession (const RunOptions& optionsToUse, UridMap& mapToUse, const Urids& uridsToUse)
            : options (optionsToUse), map (mapToUse), urids (uridsToUse)
        {
        }

        // Runs the whole measurement and answers the exit code, 0 once the figures are printed and
        // 1 on a failure. The order matters: the instance is built from the port plan, warmUp
        // moves frame to where the performance begins, and the inputs are packed from that frame
        // before either timed pass.
        int run (LilvWorld* world, const LilvPlugin* plugin, const std::vector<MidiFile::Event>& performance)
        {
            if (! planPorts (world, plugin, plan))
                return 1;

            // Without an audio output, allOutputsSound would have nothing to test and answer true,
            // ending the warm-up at its first block.
            if (plan.atomInput < 0 || plan.audioOutputs.empty())
            {
                std::fprintf (stderr, "FAIL: the plug-in needs a MIDI atom input and an audio output\n");
                return 1;
            }

            instance = std::make_unique<PluginInstance> (plugin, plan, map, urids, options.sampleRate, options.blockSize, &worker);

            if (! instance->instantiate())
                return 1;

            if (! warmUp())
                return 1;

            // The whole performance's input, forged before the clock starts: each block's
            // sequence, packed one after the other in whole 64-bit words.
            const auto totalFrames = static_cast<int64_t> (std::llround (options.seconds * options.sampleRate));
            // Rounds up, so a last part block is played whole: 1 s at 48000 Hz in blocks of 512 is
            // 93.75 blocks and becomes 94.
            const auto numBlocks = static_cast<size_t> ((totalFrames + options.blockSize - 1) / options.blockSize);
            Inputs inputs;
            size_t next = 0;
            // The timeline goes on from the warm-up, while event times count from the start of the
            // file. Shifted by this much, an event at 0 s lands on the first frame of the first
            // block.
            const auto performanceStart = static_cast<double> (frame) / options.sampleRate;

            for (size_t block = 0; block < numBlocks; ++block)
            {
                // next carries over from block to block, so an event is packed once, and those due
                // after the last block are left out. The block's start is worked out here because
                // frame stands still during packing.
                instance->writeInput (makeBlock (frame + static_cast<int64_t> (block) * options.blockSize, performance, next, performanceStart));

                const auto* sequence = instance->getInputSequence();
                const auto* words = reinterpret_cast<const uint64_t*> (sequence);
                // The atom's size leaves out its own eight-byte header, so that is added before
                // rounding up to whole words. A size of 20 gives (8 + 20 + 7) / 8 = 4 words,
                // enough for the 28 bytes.
                const auto numWords = (sizeof (LV2_Atom) + sequence->atom.size + sizeof (uint64_t) - 1) / sizeof (uint64_t);
                inputs.starts.push_back (inputs.words.size());
                inputs.words.insert (inputs.words.end(), words, words + numWords);
            }

            // The host's own share of the loop, measured alone, is taken off the loop's time.
            const auto hostAlone = timeLoop (inputs, false);
            // Plays the same packed blocks as the pass before it. That pass never called process,
            // so the plug-in has heard none of the performance yet.
            const auto loop = timeLoop (inputs, true);

            if (failed)
                return 1;

            // Taken from the blocks played, not the seconds asked for: 94 blocks of 512 at 48000
            // Hz are 1.0027 s.
            const auto audioSeconds = static_cast<double> (numBlocks) * options.blockSize / options.sampleRate;
            // Clock noise can make the pass without the plug-in the longer one when the plug-in
            // does very little. The difference then stops at 0, and the real-time factor prints as
            // 0 instead of dividing by it.
            const auto pluginSeconds = std::max (0.0, loop - hostAlone);

            std::printf ("plug-in %s\n", options.pluginUri.c_str());
            std::printf ("audio seconds %.3f, blocks %zu of %d, events %zu, sounding blocks %zu\n",
                         audioSeconds, numBlocks, options.blockSize, next, soundingBlocks);
            std::printf ("run-loop cpu seconds %.6f (loop %.6f, host alone %.6f), real-time factor %.1f\n",
                         pluginSeconds, loop, hostAlone, pluginSeconds > 0.0 ? audioSeconds / pluginSeconds : 0.0);
            return 0;
        }

    private:
        /** The input of the block starting at frame blockStart: the host transport, playing at a
            steady tempo, then the events due in the block; events is walked from next on. */
        BlockInput makeBlock (int64_t blockStart, const std::vector<MidiFile::Event>& events, size_t& next,
                              double eventOffsetSeconds) const
        {
            BlockInput input;
            // Beats since frame 0 at an unchanging tempo: frame 96000 at 48000 Hz and 120 BPM is 2
            // s, or beat 4.
            const auto beat = static_cast<double> (blockStart) / options.sampleRate * options.tempo / 60.0;
            input.position = BlockInput::Position { blockStart, true, options.tempo, beat, true };

            // The events must be in time order, as the loop stops at the first one due later and
            // leaves next on it for the following block.
            for (; next < events.size(); ++next)
            {
                const auto& event = events[next];
                const auto eventFrame = static_cast<int64_t> (std::llround ((event.seconds + eventOffsetSeconds) * options.sampleRate));

                if (eventFrame >= blockStart + options.blockSize)
                    break;

                // In a block of 32 from frame 96, an event at frame 100 gets offset 4, and one at
                // frame 128 waits for the next block. An event already past due gets offset 0, not
                // a negative one.
                input.midi.push_back ({ static_cast<int> (std::max<int64_t> (0, eventFrame - blockStart)), event.bytes, event.size });
            }

            return input;
        }

        /** One block with the given events, the worker's work done after it; answers the block's peak. */
        float runBlock (const std::vector<MidiFile::Event>& events, size_t& next, double offsetSeconds)
        {
            instance->writeInput (makeBlock (frame, events, next, offsetSeconds));
            instance->readyAtomPorts();
            instance->process (options.blockSize);
            // Responses go out before new work is done, so whatever this block's work leaves to
            // deliver waits until after the next block's process call.
            worker.deliverResponses();
            worker.doScheduledWork();
            // Moves on only after makeBlock has used it, so the next block starts where this one
            // ends. timeLoop leaves it alone, since its positions are already packed.
            frame += options.blockSize;
            return peakOf (*instance, options.blockSize);
        }

        /** Plays a probe note now and then until every output has sounded, which a plug-in that
            loads its samples in the background does only once they are in; then lets the sound
            die away. Nothing of this is timed. */
        bool warmUp()
        {
            // Wall-clock time, because background loading takes as long as it takes, however fast
            // the blocks are computed. The limit is tested between tries, so a try under way is
            // finished first.
            const auto started = std::chrono::steady_clock::now();
            const auto blocksPerSecond = options.sampleRate / options.blockSize;
            std::vector<MidiFile::Event> probe { { 0.0, 3, { 0x99, 38, 100 } }, { 0.05, 3, { 0x89, 38, 0 } } };

            for (auto sounded = false; ! sounded;)
            {
                if (std::chrono::steady_clock::now() - started > std::chrono::duration<double> (options.warmUpSeconds))
                {
                    std::fprintf (stderr, "FAIL: %s did not sound within %g s\n", options.pluginUri.c_str(), options.warmUpSeconds);
                    return false;
                }

                // Each try plays the probe from its first event, moved to the current frame. At
                // 48000 Hz in blocks of 32 a try lasts up to 375 blocks, a quarter of a second,
                // with the release due in block 75, counted from 0.
                size_t next = 0;
                const auto offset = static_cast<double> (frame) / options.sampleRate;

                for (int block = 0; block < static_cast<int> (blocksPerSecond * 0.25) && ! sounded; ++block)
                {
                    if (runBlock (probe, next, offset) < 0.0f)
                    {
                        std::fprintf (stderr, "FAIL: %s made output that is not a number\n", options.pluginUri.c_str());
                        return false;
                    }

                    sounded = allOutputsSound (*instance, options.blockSize);
                }
            }

            const std::vector<MidiFile::Event> none;

            // Five seconds without notes, 7500 blocks of 32 at 48000 Hz. The transport keeps
            // running and frame moves on, so the performance starts after this rest.
            for (int block = 0; block < static_cast<int> (blocksPerSecond * 5.0); ++block)
            {
                size_t next = 0;
                runBlock (none, next, 0.0);
            }

            return true;
        }

        /** The thread's CPU time for the whole performance, block by block; with runPlugin false,
            the same loop without the plug-in's calls. Work the plug-in hands its worker is done
            outside the time taken. */
        double timeLoop (const Inputs& inputs, bool runPlugin)
        {
            auto* input = instance->getInputSequence();
            double workSeconds = 0.0;

            const auto start = threadCpuSeconds();

            for (const auto first : inputs.starts)
            {
                const auto* sequence = reinterpret_cast<const LV2_Atom*> (inputs.words.data() + first);
                // Copies the exact length of the sequence, without the padding added when packing.
                // The packed data stays as it was, which lets both passes read it.
                std::memcpy (input, sequence, sizeof (LV2_Atom) + sequence->size);
                instance->readyAtomPorts();

                // The copy and the port set-up above are the share that the pass without the
                // plug-in measures.
                if (! runPlugin)
                    continue;

                instance->process (options.blockSize);
                // Stays inside the time taken, because LV2 has hosts deliver worker responses in
                // the audio thread.
                worker.deliverResponses();

                if (worker.hasPendingWork())
                {
                    const auto workStart = threadCpuSeconds();
                    // The call is made on this thread, so its CPU time runs up the same clock and
                    // has to be subtracted afterwards.
                    worker.doScheduledWork();
                    workSeconds += threadCpuSeconds() - workStart;
                }

                const auto peak = peakOf (*instance, options.blockSize);
                // Stays set once a block has failed, while the loop plays on to the end. The
                // message is therefore printed once, and run then stops before printing figures.
                failed = failed || peak < 0.0f;
                // The peak spans the outputs, so one loud output is enough here, unlike in
                // allOutputsSound.
                soundingBlocks += peak > silenceThreshold ? 1 : 0;
            }

            const auto elapsed = threadCpuSeconds() - start - workSeconds;

            if (failed)
                std::fprintf (stderr, "FAIL: %s made output that is not a number\n", options.pluginUri.c_str());

            return elapsed;
        }

        const RunOptions& options;
        UridMap& map;
        const Urids& urids;
        PortPlan plan;
        // Declared ahead of instance, which is given its address: members are destroyed in reverse
        // order, so the worker outlives the instance.
        Lv2Worker worker;
        std::unique_ptr<PluginInstance> instance;
        int64_t frame = 0;
        size_t soundingBlocks = 0;
        bool failed = false;
    };

    int runPerformance (const RunOptions& options)
    {
        MidiFile midi;

        // Read first, so a bad file ends the run before there are any lilv objects to free.
        if (! midi.read (options.midiPath))
        {
            std::fprintf (stderr, "FAIL: %s: %s\n", options.midiPath.c_str(), midi.getError().c_str());
            return 1;
        }

        LilvWorld* world = lilv_world_new();
        LilvNode* bundle = nullptr;

        if (options.bundlePath == "-")
        {
            lilv_world_load_all (world);
        }
        else
        {
            auto path = options.bundlePath;

            // Lilv takes a bundle as the URI of a directory, which must end in a slash.
            if (path.back() != '/')
                path += '/';

            bundle = lilv_new_file_uri (world, nullptr, path.c_str());
            lilv_world_load_bundle (world, bundle);
        }

        LilvNode* uri = lilv_new_uri (world, options.pluginUri.c_str());
        // The plug-in belongs to the world: it is not freed on its own, and the pointer is good
        // only until the world is freed.
        const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        auto result = 1;

        if (plugin == nullptr)
        {
            std::fprintf (stderr, "FAIL: no plug-in <%s>\n", options.pluginUri.c_str());
        }
        else
        {
            // This scope ends before the world is freed, so the session and its plug-in instance
            // are gone by then. The session is declared last because it refers to the map and the
            // URIDs and must be destroyed before them.
            UridMap map;
            const Urids urids (map);
            BenchSession session (options, map, urids);
            result = session.run (world, plugin, midi.getEvents());
        }

        lilv_node_free (uri);

        if (bundle != nullptr)
        {
            lilv_world_unload_bundle (world, bundle);
            lilv_node_free (bundle);
        }

        lilv_world_free (world);
        return result;
    }

    //==============================================================================
    bool parseNumber (const std::string& text, double& value)
    {
        char* end = nullptr;
        value = std::strtod (text.c_str(), &end);
        // Accepts the text only if all of it is one finite number: 1e3 gives 1000, while 12x stops
        // short of the end, an empty text reads nothing and inf is refused.
        return end != text.c_str() && *end == 0 && std::isfinite (value);
    }
} // namespace

int main (int argc, char** argv)
{
    const std::vector<std::string> args (argv + 1, argv + argc);

    const auto usage = []
    {
        // 2 marks a bad command line, apart from the 1 of a failed run.
        printUsage();
        return 2;
    };

    if (args.size() >= 2 && args[0] == "write")
    {
        WriteOptions options;
        options.path = args[1];

        // Flags and values come in pairs, so a last flag without a value ends in the usage text. A
        // repeated flag keeps its last value.
        for (size_t i = 2; i < args.size(); i += 2)
        {
            double value = 0.0;

            if (i + 1 >= args.size() || ! parseNumber (args[i + 1], value))
                return usage();

            // Whole-number options drop any fraction, so --notes 2.9 gives 2.
            if (args[i] == "--seconds")            options.seconds = value;
            else if (args[i] == "--interval-ms")   options.intervalMs = value;
            else if (args[i] == "--notes")         options.notes = static_cast<int> (value);
            else if (args[i] == "--first-note")    options.firstNote = static_cast<int> (value);
            else if (args[i] == "--tempo")         options.tempo = value;
            else                                   return usage();
        }

        return writePerformance (options);
    }

    if (args.size() >= 3 && args[0] == "run")
    {
        RunOptions options;
        options.bundlePath = args[1];
        options.pluginUri = args[2];

        for (size_t i = 3; i < args.size(); i += 2)
        {
            if (i + 1 >= args.size())
                return usage();

            double value = 0.0;
            // Kept for the branches below, as the value of --midi is a path. A numeric flag with a
            // bad value matches none of them and ends in the usage text.
            const auto isNumber = parseNumber (args[i + 1], value);

            if (args[i] == "--midi")                               options.midiPath = args[i + 1];
            else if (args[i] == "--seconds" && isNumber)           options.seconds = value;
            else if (args[i] == "--sample-rate" && isNumber)       options.sampleRate = value;
            else if (args[i] == "--block-size" && isNumber)        options.blockSize = static_cast<int> (value);
            else if (args[i] == "--tempo" && isNumber)             options.tempo = value;
            else if (args[i] == "--warm-up-seconds" && isNumber)   options.warmUpSeconds = value;
            else                                                   return usage();
        }

        // Tested after the cast, so a block size of 0.5 has become 0 and is refused. The session
        // divides by both the block size and the sample rate.
        if (options.midiPath.empty() || ! (options.seconds > 0.0) || ! (options.sampleRate > 0.0)
            || options.blockSize <= 0 || ! (options.tempo > 0.0))
            return usage();

        return runPerformance (options);
    }

    return usage();
}
