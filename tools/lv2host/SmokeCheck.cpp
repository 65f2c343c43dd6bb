// The smoke run: the plug-in plays a stretch of audio at each block size, with notes every quarter
// of a second and a transport that changes tempo, stops and starts again; the MIDI that comes back
// is printed.

#include "HostRun.h"

#include <lv2/midi/midi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace
{
    /** Output below this counts as silence. */
    constexpr float silenceThreshold = 1.0e-3f;

    // The tempo stays set while playing is false: the plug-in is told 90 bpm and stopped between 4
    // and 5 seconds.
    struct TransportState
    {
        double beatsPerMinute;
        bool playing;
    };

    // Each limit belongs to the stretch after it, so exactly 2.0 seconds already gives 90 bpm, and
    // the last stretch has no end, which covers a run prolonged while waiting for sound.
    TransportState getTransportAt (double seconds)
    {
        if (seconds < 2.0)  return { 120.0, true };
        if (seconds < 4.0)  return { 90.0, true };
        if (seconds < 5.0)  return { 90.0, false };
        if (seconds < 7.0)  return { 140.0, true };
        return { 100.0, true };
    }

    /** A note-on every notePeriod samples, each released noteLength samples later, and the host's
        position in every block.
    */
    class SmokePerformance
    {
    public:
        explicit SmokePerformance (double sampleRateToUse)
            : sampleRate (sampleRateToUse),
              notePeriod ((int64_t) std::lround (sampleRate * 0.25)),
              noteLength ((int64_t) std::lround (sampleRate * 0.1))
        {
        }

        // Call this once per block, in time order: beat is carried from call to call and is handed
        // out before it is advanced, so it tells the beat at the block's first sample. The
        // transport is looked up at that sample alone, so a change falling inside a block waits
        // for the next one.
        BlockInput makeBlock (int64_t blockStart, int numFrames)
        {
            BlockInput input;
            const auto transport = getTransportAt ((double) blockStart / sampleRate);
            input.position = BlockInput::Position { blockStart, transport.playing, transport.beatsPerMinute, beat, true };

            // Since a note ends before the next begins, walking the periods gives the events in
            // time order.
            const auto blockEnd = blockStart + numFrames;

            // Starts early enough to catch a note whose release falls in this block though it
            // began before it. At 48 kHz the period is 12000 and the length 4800: for a block of
            // 512 from 16384 the walk starts at period 0, and period 1, begun at 12000, gives its
            // note-off at 16800, frame 416.
            for (auto period = std::max<int64_t> (0, (blockStart - noteLength) / notePeriod); period * notePeriod < blockEnd; ++period)
            {
                // Runs through notes 36 to 63 and starts over after 28 periods, or 7 seconds.
                const auto note = (uint8_t) (36 + period % 28);
                const auto noteOn = period * notePeriod;

                if (noteOn >= blockStart)
                    input.midi.push_back ({ (int) (noteOn - blockStart), { LV2_MIDI_MSG_NOTE_ON, note, 100 } });

                if (noteOn + noteLength >= blockStart && noteOn + noteLength < blockEnd)
                    input.midi.push_back ({ (int) (noteOn + noteLength - blockStart), { LV2_MIDI_MSG_NOTE_OFF, note, 0 } });
            }

            // Stands still while stopped, so the beat resumes where it left off. At 48 kHz and 120
            // bpm, 4800 frames add 0.2 beats.
            if (transport.playing)
                beat += (double) numFrames / sampleRate * transport.beatsPerMinute / 60.0;

            return input;
        }

    private:
        const double sampleRate;
        const int64_t notePeriod;
        const int64_t noteLength;
        double beat = 0.0;
    };

    class SmokeSession
    {
    public:
        SmokeSession (const HostContext& contextToUse, int blockSizeToUse)
            : context (contextToUse),
              options (contextToUse.options),
              blockSize (blockSizeToUse),
              instance (context.plugin, context.plan, context.uridMap, context.urids, options.sampleRate, blockSizeToUse),
              performance (options.sampleRate)
        {
        }

        bool run()
        {
            // Taken before the plug-in is instantiated, so loading and the fixed stretch both use
            // up the time allowed for sound.
            const auto started = std::chrono::steady_clock::now();

            if (! instance.instantiate())
                return false;

            const auto totalFrames = (int64_t) std::llround (options.secondsPerBlockSize * options.sampleRate);
            auto ok = true;

            // The last block is cut to what remains: 48000 frames in blocks of 512 end with one of
            // 384.
            for (; blockStart < totalFrames && ok; blockStart += blockSize)
                ok = runBlock ((int) std::min<int64_t> (blockSize, totalFrames - blockStart));

            // Zero or less turns the wait off.
            if (ok && options.expectSoundWithinSeconds > 0.0)
                ok = playUntilSounded (started);

            std::printf ("block size %d: %lld frames, %lld MIDI events out, latency %g, peaks %g %g\n",
                         blockSize, (long long) blockStart, (long long) numMidiEventsOut, (double) instance.getLatency(),
                         (double) peaks[0], (double) peaks[1]);

            return ok;
        }

    private:
        // The peaks cover the whole session, so sound heard in the fixed stretch already counts.
        // With fewer than two audio outputs a peak stays at 0 and this never turns true.
        bool hasSounded() const
        {
            return std::all_of (peaks.begin(), peaks.end(), [] (float peak) { return peak > silenceThreshold; });
        }

        // Runs on, a block at a time, until both outputs have sounded or the time is up.
        bool playUntilSounded (std::chrono::steady_clock::time_point started)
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

                if (! runBlock (blockSize))
                    return false;

                blockStart += blockSize;
            }

            return true;
        }

        // Plays one block from blockStart and then reads its audio, MIDI and latency. The callers
        // move blockStart on only afterwards, since the event positions and messages printed here
        // count from it.
        bool runBlock (int numFrames)
        {
            if (! instance.run (performance.makeBlock (blockStart, numFrames), numFrames))
            {
                std::fprintf (stderr, "FAIL: block size %d, in the block at frame %lld\n", blockSize, (long long) blockStart);
                return false;
            }

            for (size_t channel = 0; channel < std::min (peaks.size(), instance.getNumAudioOutputs()); ++channel)
                for (int i = 0; i < numFrames; ++i)
                    peaks[channel] = std::max (peaks[channel], std::abs (instance.getAudio (channel)[i]));

            for (const auto& message : instance.getMidi())
            {
                // Counts before comparing and goes on past the limit, so the summary gives the
                // full total. The limit applies to each session afresh.
                if (++numMidiEventsOut > options.maxPrintedEvents)
                    continue;

                std::printf ("block size %d: MIDI at frame %lld:", blockSize, (long long) (blockStart + message.frame));

                for (const auto byte : message.bytes)
                    std::printf (" %02x", byte);

                std::printf ("\n");
            }

            // A negative expectation skips the check; otherwise it is made after every block, so a
            // latency that changes midway fails too.
            if (options.expectedLatency >= 0 && (int) instance.getLatency() != options.expectedLatency)
            {
                std::fprintf (stderr, "FAIL: block size %d: latency port reads %g, expected %d\n",
                              blockSize, (double) instance.getLatency(), options.expectedLatency);
                return false;
            }

            return true;
        }

        // Members are initialised in this order: instance and performance read context and
        // options, which must stay above them. Both are references, so the caller's context has to
        // outlive the session.
        const HostContext& context;
        const HostOptions& options;
        const int blockSize;
        PluginInstance instance;
        SmokePerformance performance;
        int64_t blockStart = 0;
        int64_t numMidiEventsOut = 0;
        std::array<float, 2> peaks {};
    };
} // namespace

bool runSmokeCheck (const HostContext& context)
{
    // Each length of a pattern is played as a fixed block size of its own, with a new instance and
    // the performance starting over from frame 0. The first failure ends the check.
    for (const auto& pattern : context.options.blockPatterns)
    {
        for (const auto blockSize : pattern.lengths)
        {
            SmokeSession session (context, blockSize);

            if (! session.run())
                return false;
        }
    }

    return true;
}
