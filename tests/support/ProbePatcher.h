/*
 * Stands in for a real patch under the engine and keeps a record of what the engine delivers.
 * Event calls append a text to one shared log in order of arrival, and MIDI events also store
 * their sample offset in the block. The hooks run after the class's own bookkeeping, so a hook
 * finds the current call already counted, logged or rendered. The sample rate and block size from
 * prepareToProcess feed the offset calculation.
 */
#pragma once

#include "TesseraEngineInterface.h"
#include "TesseraPatcherInterface.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

/** A patcher for engine tests: it logs the events it receives as short texts ("clock 1 @0.5")
    and lets a test hook its initialisation, clocks and audio processing. */
class ProbePatcher : public Tessera::PatcherInterfaceImpl
{
public:
    static std::string entry (const char* what, long long id, double time)
    {
        char text[96];
        /* The time has six significant digits at most, so 1.23456789 is logged as "@1.23457";
           expected texts are best built with this same function. */
        std::snprintf (text, sizeof (text), "%s %lld @%g", what, id, time);
        return text;
    }

    void initialize() override
    {
        ++initializeCount;

        if (onInitialize)
            onInitialize (*this);
    }

    size_t getNumOutputChannels() const override  { return 2; }

    void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool) override
    {
        sampleRate = newSampleRate;
        maxBlockSize = newMaxBlockSize;
    }

    double getSampleRate() const override     { return sampleRate; }
    size_t getMaxBlockSize() const override   { return maxBlockSize; }

    void process (const Tessera::SampleValue* const*, size_t, Tessera::SampleValue* const* outputs, size_t numOutputs, size_t frames) override
    {
        /* The outputs are filled before the hook runs, so a new outputValue set there is heard
           from the next call on. */
        for (size_t c = 0; c < numOutputs; ++c)
            for (size_t i = 0; i < frames; ++i)
                outputs[c][i] = outputValue;

        if (onProcess)
            onProcess (*this);
    }

    void processClockEvent (Tessera::MillisecondTime time, Tessera::ClockId clockIndex, bool, Tessera::ParameterValue) override
    {
        log.push_back (entry ("clock", clockIndex, time));

        if (onClock)
            onClock (*this, clockIndex, time);
    }

    void processMidiEvent (Tessera::MillisecondTime time, int, const uint8_t* data, size_t) override
    {
        /* Only the first byte is logged, in decimal: 0x90 gives "midi 144". The data must hold at
           least one byte. */
        log.push_back (entry ("midi", data[0], time));
        midiOffsets.push_back (sampleOffset (time));
    }

    void processTempoEvent (Tessera::MillisecondTime time, double tempo) override
    {
        /* The cast drops the fraction, so a tempo of 120.7 is logged as "tempo 120". */
        log.push_back (entry ("tempo", static_cast<long long> (tempo), time));
    }

    void processParameterEvent (Tessera::ParameterIndex index, Tessera::ParameterValue, Tessera::MillisecondTime time) override
    {
        log.push_back (entry ("parameter", index, time));
    }

    void processDataViewUpdate (Tessera::DataRefIndex index, Tessera::MillisecondTime time) override
    {
        log.push_back (entry ("dataview", index, time));
    }

    /** The patch's rule: (time - now) in samples, rounded half away from zero, clamped to the block. */
    long long sampleOffset (Tessera::MillisecondTime time) const
    {
        /* At 48000 Hz an event 0.5 ms ahead gives 24; one 2 ms ahead gives 96, which a block of 64
           clamps to 63. */
        const auto offset = std::round ((time - getEngine()->getCurrentTime()) * sampleRate * 0.001);

        if (offset < 0.0)
            return 0;

        /* Until prepareToProcess has set a block size, the result is 0, as there is no last sample
           to clamp to. */
        if (offset >= static_cast<double> (maxBlockSize))
            return maxBlockSize > 0 ? static_cast<long long> (maxBlockSize) - 1 : 0;

        return static_cast<long long> (offset);
    }

    std::vector<std::string> log;
    std::vector<long long> midiOffsets;
    int initializeCount = 0;
    double outputValue = 0.0;
    double sampleRate = 0.0;
    size_t maxBlockSize = 0;

    std::function<void (ProbePatcher&)> onInitialize;
    std::function<void (ProbePatcher&)> onProcess;
    std::function<void (ProbePatcher&, Tessera::ClockId, Tessera::MillisecondTime)> onClock;
};
