// The timing check: at every block pattern, a note that arrives at host sample s sounds first at
// output sample s + the latency, the hits that a fader move sends leave the latency after the
// first sample of the block that delivered the move, the latency port reads the latency, and with
// MIDI alone the audio is the same sample for sample whatever the blocks.

#include "HostRun.h"

#include <lv2/midi/midi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
    /** Notes of the default kit whose sounds start with their first sample at 44.1 and 48 kHz and
        die away to digital silence within 0.7 seconds.
    */
    constexpr uint8_t measuredNotes[] = { 40, 39, 46, 37, 49 };
    constexpr double noteSpacingSeconds = 0.75;

    /** The kit's last sample, in a group of its own: once it sounds, the whole kit has arrived. */
    constexpr uint8_t probeNote = 63;

    /** Fills in what one block brings, given where it starts and how long it is. */
    using BlockFiller = std::function<void (int64_t blockStart, int numFrames, BlockInput& input)>;

    /** One instance played in blocks of a pattern, recorded from its first block on. */
    class TimingRun
    {
    public:
        TimingRun (const HostContext& contextToUse, const BlockPattern& patternToUse)
            : context (contextToUse),
              pattern (patternToUse),
              instance (context.plugin, context.plan, context.uridMap, context.urids, context.options.sampleRate, pattern.getMaximum())
        {
        }

        bool start()    { return instance.instantiate(); }

        /** Plays one block; false, with the reason printed, when it went wrong. */
        bool playBlock (const BlockFiller& fill)
        {
            const auto numFrames = pattern.getLength (blockIndex++);
            BlockInput input;
            fill (position, numFrames, input);

            if (! instance.run (input, numFrames))
                return fail ("the block at frame " + std::to_string (position) + " failed");

            if ((int) instance.getLatency() != context.options.expectedLatency)
                return fail ("the latency port reads " + std::to_string (instance.getLatency()));

            recording.add (instance, position, numFrames);
            position += numFrames;
            return true;
        }

        bool playUntil (int64_t end, const BlockFiller& fill)
        {
            while (position < end)
                if (! playBlock (fill))
                    return false;

            return true;
        }

        bool fail (const std::string& what) const
        {
            std::fprintf (stderr, "FAIL: %s at %g Hz: %s\n", pattern.name.c_str(), context.options.sampleRate, what.c_str());
            return false;
        }

        int64_t at (double seconds, int offset) const
        {
            return (int64_t) (context.options.sampleRate * seconds) + offset;
        }

        LV2_URID getParameter (const char* parameterId)
        {
            return instance.getParameterUrid (context.options.pluginUri.c_str(), parameterId);
        }

        int64_t getPosition() const             { return position; }
        int getLatency() const                  { return context.options.expectedLatency; }
        const Recording& getRecording() const   { return recording; }

    private:
        const HostContext& context;
        const BlockPattern& pattern;
        PluginInstance instance;
        Recording recording;
        int64_t position = 0;
        size_t blockIndex = 0;
    };

    void addNotes (const std::multimap<int64_t, BlockInput::Midi>& notes, int64_t blockStart, int numFrames, BlockInput& input)
    {
        for (auto it = notes.lower_bound (blockStart); it != notes.end() && it->first < blockStart + numFrames; ++it)
        {
            auto message = it->second;
            message.frame = (int) (it->first - blockStart);
            input.midi.push_back (message);
        }
    }

    BlockInput::Midi noteOn (uint8_t channel, uint8_t note, uint8_t velocity)   { return { 0, { (uint8_t) (LV2_MIDI_MSG_NOTE_ON | channel), note, velocity } }; }
    BlockInput::Midi noteOff (uint8_t channel, uint8_t note)                    { return { 0, { (uint8_t) (LV2_MIDI_MSG_NOTE_OFF | channel), note, 0 } }; }

    /**
        The kit loads in the background, and nothing tells the host when it has: the host plays
        the kit's last sample four times a second until it sounds, and then silence until the
        sound has died away. Returns where the measured part may start, or -1.
    */
    int64_t waitForTheKit (TimingRun& run, double sampleRate)
    {
        const auto period = (int64_t) (sampleRate / 4);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (20);

        const auto probe = [period] (int64_t blockStart, int numFrames, BlockInput& input)
        {
            for (auto note = (blockStart + period - 1) / period * period; note < blockStart + numFrames; note += period)
            {
                input.midi.push_back ({ (int) (note - blockStart), noteOn (0, probeNote, 100).bytes });
                input.midi.push_back ({ (int) (note - blockStart), noteOff (0, probeNote).bytes });
            }
        };

        // Only the samples each block adds are looked at.
        int64_t looked = 0;
        auto sounded = false;

        while (! sounded)
        {
            if (std::chrono::steady_clock::now() > giveUp)
            {
                run.fail ("the default kit never sounded");
                return -1;
            }

            if (! run.playBlock (probe))
                return -1;

            for (; looked < run.getPosition() && ! sounded; ++looked)
                sounded = ! run.getRecording().isSilentAt (looked);
        }

        const auto silenceNeeded = (int64_t) (sampleRate * 1.2);
        auto silentFrom = run.getPosition();

        for (looked = silentFrom; run.getPosition() - silentFrom < silenceNeeded;)
        {
            if (! run.playBlock ([] (int64_t, int, BlockInput&) {}))
                return -1;

            for (; looked < run.getPosition(); ++looked)
                if (! run.getRecording().isSilentAt (looked))
                    silentFrom = looked + 1;
        }

        // The patch works in chunks of the latency's length, and how a sound is worked out depends
        // a little on where in its chunk it starts: the measured part starts on a chunk, as the
        // reference run's does.
        const auto chunk = (int64_t) run.getLatency();
        return (run.getPosition() + chunk - 1) / chunk * chunk;
    }

    /** The measured notes at scattered sample positions from start on, with the transport stopped. */
    std::multimap<int64_t, BlockInput::Midi> makeNotes (const TimingRun& run, int64_t start)
    {
        std::multimap<int64_t, BlockInput::Midi> notes;

        for (int k = 0; k < (int) std::size (measuredNotes); ++k)
        {
            const auto position = start + run.at (0.05 + noteSpacingSeconds * k, 13 * k + 5);
            notes.emplace (position, noteOn ((uint8_t) k, measuredNotes[k], (uint8_t) (60 + 8 * k)));
            notes.emplace (position + 1000, noteOff ((uint8_t) k, measuredNotes[k]));
        }

        return notes;
    }

    /** The measured part's audio, from where it started. */
    struct MeasuredAudio
    {
        std::vector<std::vector<float>> audio;
    };

    bool playNotes (const HostContext& context, const BlockPattern& pattern, MeasuredAudio& measured)
    {
        TimingRun run (context, pattern);

        if (! run.start())
            return false;

        const auto start = waitForTheKit (run, context.options.sampleRate);

        if (start < 0)
            return false;

        const auto notes = makeNotes (run, start);
        const auto end = start + run.at (noteSpacingSeconds * (double) std::size (measuredNotes), 0);

        if (! run.playUntil (end, [&] (int64_t blockStart, int numFrames, BlockInput& input) { addNotes (notes, blockStart, numFrames, input); }))
            return false;

        auto ok = true;
        const auto& recording = run.getRecording();

        for (const auto& [position, message] : notes)
        {
            if ((message.bytes[0] & 0xf0) != LV2_MIDI_MSG_NOTE_ON)
                continue;

            const auto sound = recording.findSound (position - 2000);

            if (sound != position + context.options.expectedLatency)
                ok = run.fail ("the note at " + std::to_string (position) + " sounds first at " + std::to_string (sound));
        }

        measured.audio.clear();

        for (const auto& channel : recording.audio)
            measured.audio.emplace_back (channel.begin() + start, channel.begin() + end);

        return ok;
    }

    // With the transport stopped the hits a fader move fires pass at once; with "Quantize" at
    // "Ext" they wait for a note, which then sends them. No move repeats an earlier value: this
    // host runs far faster than real time, and the plug-in's view of a parameter, which the
    // framework asks before it hands a change on, may still show an earlier value.
    bool playMoves (const HostContext& context, const BlockPattern& pattern)
    {
        TimingRun run (context, pattern);

        if (! run.start())
            return false;

        const auto fader = run.getParameter ("Fader");
        const auto quantize = run.getParameter ("Quantize");
        const std::multimap<int64_t, BlockInput::Parameter> moves { { run.at (0.3, 17), { fader, 1.0f } },
                                                                    { run.at (0.6, 3), { fader, 0.03f } },
                                                                    { run.at (0.9, 301), { fader, 0.5f } },
                                                                    { run.at (1.2, 0), { quantize, 0.0f } },
                                                                    { run.at (1.3, 29), { fader, 0.97f } } };

        const auto releasingNote = run.at (1.6, 45);
        const std::multimap<int64_t, BlockInput::Midi> notes { { releasingNote, noteOn (0, 36, 100) },
                                                               { releasingNote + 100, noteOff (0, 36) } };

        auto nextMove = moves.begin();

        const auto fill = [&] (int64_t blockStart, int numFrames, BlockInput& input)
        {
            for (; nextMove != moves.end() && nextMove->first <= blockStart; ++nextMove)
                input.parameters.push_back (nextMove->second);

            addNotes (notes, blockStart, numFrames, input);
        };

        if (! run.playUntil (run.at (1.8, 0), fill))
            return false;

        const auto& recording = run.getRecording();
        const auto latency = context.options.expectedLatency;
        std::map<int64_t, int> expected, sent;

        for (const auto position : recording.getNoteOnPositions())
            ++sent[position];

        for (const auto& [position, move] : moves)
            if (move.property == fader && position < run.at (1.2, 0))
                expected[recording.getBlockStartFrom (position) + latency] = sent[recording.getBlockStartFrom (position) + latency];

        expected[releasingNote + latency] = sent[releasingNote + latency];

        auto ok = true;

        for (const auto& [position, count] : expected)
            if (count == 0)
                ok = run.fail ("no note-on at " + std::to_string (position));

        for (const auto& [position, count] : sent)
            if (expected.count (position) == 0)
                ok = run.fail (std::to_string (count) + " note-ons at " + std::to_string (position) + ", where none belongs");

        return ok;
    }
    bool isSameAudio (const MeasuredAudio& measured, const MeasuredAudio& reference, const BlockPattern& pattern, double sampleRate)
    {
        for (size_t channel = 0; channel < reference.audio.size(); ++channel)
        {
            const auto& wanted = reference.audio[channel];
            const auto& got = measured.audio[channel];
            const auto difference = std::mismatch (wanted.begin(), wanted.end(), got.begin(), got.end());

            if (difference.first != wanted.end() || difference.second != got.end())
            {
                std::fprintf (stderr, "FAIL: %s at %g Hz: output %zu differs from blocks of one chunk at sample %lld of the notes\n",
                              pattern.name.c_str(), sampleRate, channel, (long long) (difference.first - wanted.begin()));
                return false;
            }
        }

        return true;
    }
} // namespace

bool runTimingCheck (const HostContext& context)
{
    if (context.options.expectedLatency < 0)
    {
        std::fprintf (stderr, "FAIL: the timing check needs --expect-latency\n");
        return false;
    }

    const BlockPattern chunks { "blocks of one chunk", { context.options.expectedLatency } };
    MeasuredAudio reference;

    if (! playNotes (context, chunks, reference))
        return false;

    auto ok = true;

    for (const auto& pattern : context.options.blockPatterns)
    {
        MeasuredAudio measured;
        auto passed = playNotes (context, pattern, measured) && isSameAudio (measured, reference, pattern, context.options.sampleRate);
        passed = playMoves (context, pattern) && passed;
        std::printf ("%s at %g Hz: %s\n", pattern.name.c_str(), context.options.sampleRate, passed ? "ok" : "FAILED");
        ok = ok && passed;
    }

    return ok;
}
