#pragma once

#include "PatchFixture.h"

#include "GroupSamplePlayer.h"
#include "TriggerQuantizer.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

/** The started patch driven the way the host drives it, through events on the engine, with what
    a test of the fader road needs to see: the hits on "Trig" and the MIDI notes, each with its
    time and its place in the blocks. */
class FaderRoadPatch : public StartedPatch
{
protected:

    /** "Quantize" choices. */
    static constexpr double quantizeExt = 0.0;
    static constexpr double quantize8n = 1.0;
    static constexpr double quantize16n = 3.0;
    static constexpr double quantizeOff = 7.0;

    /** A hit as "Trig" reports it. */
    struct Hit
    {
        double index = 0.0;
        double velocity = 0.0;
        Tessera::MillisecondTime time = 0.0;
    };

    /** A MIDI message the patch sent, with the block it came out in (counted from the first block
        after start-up) and its sample position in that block. */
    struct Note
    {
        int status = 0;
        int key = 0;
        int velocity = 0;
        Tessera::MillisecondTime time = 0.0;
        size_t block = 0;
        int64_t position = 0;
    };

    /** Prepares, runs the first block (the start-up clock and the parameter bangs) and forgets
        everything that was reported so far. */
    void startUp (double rate, size_t blockSize)
    {
        sampleRate = rate;
        blockFrames = blockSize;
        prepare (rate, blockSize);
        runBlock (blockSize);
        recorder.delivered.clear();
        startTime = engine.getCurrentTime();
    }

    Tessera::MillisecondTime now() const  { return engine.getCurrentTime(); }

    /** The time of a sample counted from the end of start-up. */
    Tessera::MillisecondTime atSample (double sample) const  { return startTime + sample * 1000.0 / sampleRate; }

    void setAt (Tessera::ParameterIndex index, double value, Tessera::MillisecondTime time)
    {
        engine.scheduleEvent (Tessera::ParameterEvent { index, time, value, nullptr, nullptr });
    }

    /** Sets a parameter in the next block, at its first sample, and runs that block. */
    void set (Tessera::ParameterIndex index, double value)
    {
        setAt (index, value, now());
        runBlocks (1);
    }

    /** Moves the fader through the positions, one block each. */
    void move (std::initializer_list<double> positions)
    {
        for (const auto position : positions)
            set (Tessera::PatchParameter::fader, position);
    }

    void runBlocks (size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const auto blockStart = now();
            midiOut.clear();
            engine.processBlock (nullptr, 0, outputPointers.data(), outputPointers.size(), blockFrames, &midiIn, &midiOut);
            midiIn.clear();

            for (const auto& event : midiOut)
            {
                const auto position = static_cast<int64_t> (std::trunc ((event.time - blockStart) * sampleRate / 1000.0 + 0.5));
                notes.push_back ({ event.data[0], event.data[1], event.data[2], event.time, blocksRun, position });
            }

            ++blocksRun;
        }
    }

    /** Runs blocks until the engine has passed the given time. The count is bounded by the time,
        since every block moves the engine on by its length. */
    void runUntil (Tessera::MillisecondTime time)
    {
        const auto most = static_cast<size_t> (std::max (0.0, (time - now()) * sampleRate / 1000.0 / static_cast<double> (blockFrames))) + 2;

        for (size_t i = 0; i < most && now() <= time; ++i)
            runBlocks (1);
    }

    /** A note-on for the next block, at the given time. */
    void sendMidi (uint8_t status, uint8_t key, uint8_t velocity, Tessera::MillisecondTime time)
    {
        Tessera::MidiEvent event;
        event.time = time;
        event.length = 3;
        event.data = { status, key, velocity };
        midiIn.push_back (event);
    }

    void sendList (const char* tag, std::initializer_list<double> values, Tessera::MillisecondTime time)
    {
        Tessera::MessageEvent message;
        message.tag = Tessera::computeMessageTag (tag);
        message.time = time;
        message.type = Tessera::MessageEvent::List;
        message.list = std::make_shared<Tessera::list> (listOf (values));
        engine.scheduleEvent (message);
    }

    void startTransport (Tessera::MillisecondTime time)
    {
        engine.scheduleEvent (Tessera::TransportEvent { time, 1 });
    }

    /** Only the trig points that a test moves over fire; shakes never do. */
    void enableOnly (std::initializer_list<Tessera::ParameterIndex> enables)
    {
        for (Tessera::ParameterIndex index = Tessera::PatchParameter::trigARight; index <= Tessera::PatchParameter::trigHLeft; ++index)
            setAt (index, 0.0, now());

        for (const auto index : enables)
            setAt (index, 1.0, now());

        setAt (Tessera::PatchParameter::shakeRight, 0.0, now());
        setAt (Tessera::PatchParameter::shakeLeft, 0.0, now());
        runBlocks (1);
    }

    /** Hands hits straight to the quantiser's inlet while the engine dispatches their clocks,
        as the fader logic does while it handles a fader event. */
    class HitSender final : public Tessera::EventTarget
    {
    public:
        void processMidiEvent (Tessera::MillisecondTime, int, const uint8_t*, size_t) override {}

        void processClockEvent (Tessera::MillisecondTime time, Tessera::ClockId clockIndex, bool, Tessera::ParameterValue) override
        {
            patch->syncEventTime (time);
            patch->getQuantizer().triggerIn (hits[static_cast<size_t> (clockIndex)], patch->getEventTime());
        }

        Tessera::KestrivelPatch* patch = nullptr;
        std::vector<Tessera::list> hits;
    };

    /** A hit on the quantiser's inlet in the next block, at its first sample unless given a time. */
    void hitInlet (double index, double velocity)
    {
        hitInletAt (index, velocity, now());
    }

    void hitInletAt (double index, double velocity, Tessera::MillisecondTime time)
    {
        hitSender.patch = patch;
        hitSender.hits.push_back (listOf ({ index, velocity }));
        engine.scheduleClockEvent (&hitSender, static_cast<Tessera::ClockId> (hitSender.hits.size() - 1), time);
    }

    std::vector<Hit> hits() const
    {
        std::vector<Hit> found;

        for (const auto& message : messagesTagged (Tessera::computeMessageTag ("Trig")))
        {
            const auto values = valuesOf (message);
            found.push_back ({ values.size() > 0 ? values[0] : -1.0, values.size() > 1 ? values[1] : -1.0, message.time });
        }

        return found;
    }

    std::vector<double> hitIndices() const
    {
        std::vector<double> indices;

        for (const auto& hit : hits())
            indices.push_back (hit.index);

        return indices;
    }

    /** Forgets the hits, notes and reports so far. */
    void forget()
    {
        recorder.delivered.clear();
        notes.clear();
    }

    Tessera::KestrivelPatch::TriggerQuantizer& quantizer() const  { return patch->getQuantizer(); }

    double sampleRate = 48000.0;
    size_t blockFrames = 32;
    size_t blocksRun = 0;
    Tessera::MillisecondTime startTime = 0.0;
    Tessera::MidiEventList midiIn;
    Tessera::MidiEventList midiOut;
    std::vector<Note> notes;
    HitSender hitSender;
};
