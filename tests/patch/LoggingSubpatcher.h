/*
 * Records the events that reach a subpatcher without changing what the subpatcher does. wrapAll
 * puts a wrapper in each slot of the patch; from then on an event goes from the parent to the
 * wrapper, which adds a line of text to the shared log and then calls the same method on the real
 * subpatcher. All wrappers write to one log, so its order is the order of events across
 * subpatchers. The log must outlive the wrappers, as their destructor writes to it too.
 */
#pragma once

#include "KestrivelPatch.h"
#include "PatchTestAccess.h"
#include "SubpatcherFrame.h"

#include <cstdio>
#include <string>
#include <vector>

/** Takes the place of one of the patch's subpatchers: writes down each event the parent hands
    it (with the parent's sample offset at that moment) and passes it on to the real one. */
class LoggingSubpatcher final : public Tessera::KestrivelPatch::SubpatcherFrame
{
public:
    /* Takes over the real one's patch name, which write puts in front of each entry, so the
       entries read as if they came from the real subpatcher. */
    LoggingSubpatcher (Tessera::KestrivelPatch::SubpatcherFrame* realOne, std::vector<std::string>& logToUse)
        : SubpatcherFrame (realOne->getPatchName()), inner (realOne), log (logToUse)
    {
        /* The wrapper needs the real one's engine and parent for itself, since processMidiEvent
           asks the parent for its sample offset. */
        setEngineAndParent (inner->getEngine(), inner->getParent());
    }

    /* The wrapper is responsible for the real subpatcher's end: it logs first and then destroys
       it, so a slot that is torn down leaves one entry from here. */
    ~LoggingSubpatcher() override
    {
        write ("destroyed");
        inner->destroy();
    }

    /** Puts a logging stand-in in front of every subpatcher of the patch. */
    static void wrapAll (Tessera::KestrivelPatch& patch, std::vector<std::string>& log)
    {
        for (size_t slot = 0; slot < Tessera::KestrivelPatch::numSubpatchers; ++slot)
        {
            /* Fetched before the slot is replaced, because afterwards the slot holds the wrapper.
               Calling wrapAll twice would wrap the wrappers and log each event twice. */
            auto* real = &patch.getSubpatcher (slot);
            Tessera::PatchTestAccess::replaceSubpatcher (patch, slot, new LoggingSubpatcher (real, log));
        }
    }

    void processMidiEvent (Tessera::MillisecondTime time, int port, const uint8_t* data, size_t length) override
    {
        char text[96];
        /* This is the one entry that carries the sample offset; the others give just the time.
           Null data is shown as status 00, and data that is not null must hold at least one byte.
           A note-on on port 0 might read "midi port 0 status 90 length 3 @0 offset 0". */
        std::snprintf (text, sizeof (text), "midi port %d status %02X length %zu @%g offset %lld",
                       port, data != nullptr ? data[0] : 0, length, time, static_cast<long long> (getPatcher()->getSampleOffset()));
        write (text);
        inner->processMidiEvent (time, port, data, length);
    }

    void processDataViewUpdate (Tessera::DataRefIndex index, Tessera::MillisecondTime time) override
    {
        /* Logged before it is passed on, here as in the other handlers, so whatever the real
           subpatcher sets off in turn appears later in the log. */
        write ("dataview " + std::to_string (index) + " @" + number (time));
        inner->processDataViewUpdate (index, time);
    }

    void processNumberMessage (Tessera::MessageTag tag, Tessera::MessageTag objectId, Tessera::MillisecondTime time, Tessera::ParameterValue value) override
    {
        write ("number " + std::to_string (tag) + " " + std::to_string (objectId) + " " + number (value) + " @" + number (time));
        inner->processNumberMessage (tag, objectId, time, value);
    }

    void processListMessage (Tessera::MessageTag tag, Tessera::MessageTag objectId, Tessera::MillisecondTime time, const Tessera::list& payload) override
    {
        /* Records the number of values in the list, not the values themselves, so a test cannot
           tell two lists of equal size apart by this entry. */
        write ("list " + std::to_string (tag) + " " + std::to_string (objectId) + " size " + std::to_string (payload.size()) + " @" + number (time));
        inner->processListMessage (tag, objectId, time, payload);
    }

    void processBangMessage (Tessera::MessageTag tag, Tessera::MessageTag objectId, Tessera::MillisecondTime time) override
    {
        write ("bang " + std::to_string (tag) + " " + std::to_string (objectId) + " @" + number (time));
        inner->processBangMessage (tag, objectId, time);
    }

    void processTempoEvent (Tessera::MillisecondTime time, double tempo) override
    {
        write ("tempo " + number (tempo) + " @" + number (time));
        inner->processTempoEvent (time, tempo);
    }

    void processTransportEvent (Tessera::MillisecondTime time, int32_t state) override
    {
        write ("transport " + std::to_string (state) + " @" + number (time));
        inner->processTransportEvent (time, state);
    }

    void processBeatTimeEvent (Tessera::MillisecondTime time, double beatTime) override
    {
        write ("beattime " + number (beatTime) + " @" + number (time));
        inner->processBeatTimeEvent (time, beatTime);
    }

    void processTimeSignatureEvent (Tessera::MillisecondTime time, int32_t numerator, int32_t denominator) override
    {
        write ("timesig " + std::to_string (numerator) + "/" + std::to_string (denominator) + " @" + number (time));
        inner->processTimeSignatureEvent (time, numerator, denominator);
    }

    void processBBUEvent (Tessera::MillisecondTime time, double bars, double beats, double units) override
    {
        write ("bbu " + number (bars) + " " + number (beats) + " " + number (units) + " @" + number (time));
        inner->processBBUEvent (time, bars, beats, units);
    }

    /** The entry a test expects from the subpatcher with the given patch name. */
    static std::string entry (const char* who, const std::string& what)  { return std::string (who) + ": " + what; }

    static std::string number (double value)
    {
        char text[32];
        /* %g keeps six significant digits and drops trailing zeros: 2.0 becomes "2" and 0.12345678
           becomes "0.123457". Expected entries should be built with this function too, or they may
           differ in the last digits. */
        std::snprintf (text, sizeof (text), "%g", value);
        return text;
    }

    /* Public, so a test can reach the real subpatcher behind the wrapper. */
    Tessera::KestrivelPatch::SubpatcherFrame* const inner;

private:
    void write (const std::string& what)  { log.push_back (entry (getPatchName(), what)); }

    std::vector<std::string>& log;
};
