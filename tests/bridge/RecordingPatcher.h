/*
 * Stands in for a real patcher: it stores what the engine delivers in public vectors and sends
 * what a test has queued. A test fills midiToSend and numbersToSend, runs a block, then reads the
 * logs. process() sends the queued messages and closes the block by raising numBlocks, the number
 * that MIDI and transport entries carry. Whatever arrives before a block's process() call is
 * therefore logged under that block.
 */
#pragma once

#include "TesseraEngineInterface.h"
#include "TesseraPatcherInterface.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

/**
    A patcher for the bridge tests: it logs the transport, MIDI and inport messages that reach it,
    each with the number of the block it arrived in, and sends the MIDI and outport messages it is
    given from its next block.
*/
class RecordingPatcher  : public Tessera::PatcherInterfaceImpl
{
public:
    struct ReceivedMidi
    {
        int block;
        Tessera::MillisecondTime time;
        std::vector<uint8_t> bytes;
    };

    struct ReceivedList
    {
        Tessera::MessageTag tag;
        std::vector<double> values;
    };

    struct MidiToSend
    {
        // Milliseconds, not samples. A block of 32 samples at 48 kHz lasts about 0.667 ms, so a
        // longer delay is due only after that block.
        Tessera::MillisecondTime delay;   // after the start of the block
        uint8_t status, data1, data2;
    };

    struct NumberToSend
    {
        Tessera::MessageTag tag;
        double value;
    };

    size_t getNumMidiInputPorts() const override   { return 1; }
    size_t getNumMidiOutputPorts() const override  { return 1; }
    size_t getNumOutputChannels() const override   { return 2; }

    // Leaves the logs and the block count alone, so numbering runs on when the patcher is prepared
    // again.
    void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool) override
    {
        sampleRate = newSampleRate;
        maxBlockSize = newMaxBlockSize;
    }

    double getSampleRate() const override    { return sampleRate; }
    size_t getMaxBlockSize() const override  { return maxBlockSize; }

    void process (const Tessera::SampleValue* const*, size_t,
                  Tessera::SampleValue* const* outputs, size_t numOutputs, size_t frames) override
    {
        // Writes silence to every output, since the buffers may hold old samples.
        for (size_t channel = 0; channel < numOutputs; ++channel)
            for (size_t i = 0; i < frames; ++i)
                outputs[channel][i] = 0.0;

        auto* engine = getEngine();
        // Read once, so that all messages of the block are timed from the same start.
        const auto now = engine->getCurrentTime();
        blockStartTimes.push_back (now);

        for (const auto& midi : midiToSend)
            engine->sendMidiEvent (0, midi.status, midi.data1, midi.data2, now + midi.delay);

        for (const auto& number : numbersToSend)
            engine->sendNumberMessage (number.tag, 0, number.value, now);

        // Emptied after sending, so each queued message goes out once. A test that wants it again
        // must queue it again.
        midiToSend.clear();
        numbersToSend.clear();
        // Must stay last: entries logged after this belong to the next block.
        ++numBlocks;
    }

    void processMidiEvent (Tessera::MillisecondTime time, int, const uint8_t* data, size_t length) override
    {
        // Copies the bytes, so the record does not depend on the caller's memory after the call.
        midiReceived.push_back ({ numBlocks, time, std::vector<uint8_t> (data, data + length) });
    }

    void processTempoEvent (Tessera::MillisecondTime time, double tempo) override
    {
        note ("tempo " + number (tempo), time);
    }

    void processTimeSignatureEvent (Tessera::MillisecondTime time, int32_t numerator, int32_t denominator) override
    {
        note ("timesig " + std::to_string (numerator) + "/" + std::to_string (denominator), time);
    }

    void processBeatTimeEvent (Tessera::MillisecondTime time, double beatTime) override
    {
        note ("beat " + number (beatTime), time);
    }

    void processTransportEvent (Tessera::MillisecondTime time, int32_t state) override
    {
        note ("transport " + std::to_string (state), time);
    }

    void processListMessage (Tessera::MessageTag tag, Tessera::MessageTag, Tessera::MillisecondTime, const Tessera::list& payload) override
    {
        listsReceived.push_back ({ tag, std::vector<double> (payload.begin(), payload.end()) });
    }

    void processBangMessage (Tessera::MessageTag tag, Tessera::MessageTag, Tessera::MillisecondTime) override
    {
        bangsReceived.push_back (tag);
    }

    /** Transport entries read "<block>: <what>", for example "0: tempo 120". */
    std::vector<std::string> transportLog;
    std::vector<Tessera::MillisecondTime> transportTimes;
    std::vector<Tessera::MillisecondTime> blockStartTimes;
    std::vector<ReceivedMidi> midiReceived;
    std::vector<ReceivedList> listsReceived;
    std::vector<Tessera::MessageTag> bangsReceived;

    std::vector<MidiToSend> midiToSend;
    std::vector<NumberToSend> numbersToSend;

private:
    static std::string number (double value)
    {
        // The text that to_string() gives for NaN differs between platforms, so it is fixed here
        // for comparison.
        if (std::isnan (value))
            return "nan";

        // to_string() writes six decimals: 120 starts as "120.000000", loses its zeros to become
        // "120." and then its point. 0.5 ends as "0.5". The point stops the erasing, so zeros of
        // the whole part survive.
        auto text = std::to_string (value);
        text.erase (text.find_last_not_of ('0') + 1);

        if (! text.empty() && text.back() == '.')
            text.pop_back();

        return text;
    }

    // Adds to both vectors together, so an index into transportLog finds its time in
    // transportTimes.
    void note (const std::string& what, Tessera::MillisecondTime time)
    {
        transportLog.push_back (std::to_string (numBlocks) + ": " + what);
        transportTimes.push_back (time);
    }

    int numBlocks = 0;
    double sampleRate = 0.0;
    size_t maxBlockSize = 0;
};
