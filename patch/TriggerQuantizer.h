#pragma once

#include "SubpatcherFrame.h"

namespace Tessera
{

/** A clock tag as the engine carries it: the signed reading of its 32 bits. */
constexpr ClockId clockIdOfTag (uint32_t tag) noexcept
{
    return static_cast<int32_t> (tag);
}

/** The trigger quantiser: passes each hit on at once or holds it for the host's tempo grid,
    sends hits out as MIDI notes and turns incoming MIDI notes into hits. */
class KestrivelPatch::TriggerQuantizer : public KestrivelPatch::SubpatcherFrame
{
public:
    using SubpatcherFrame::SubpatcherFrame;

    static constexpr DataRefIndex noteStatusDataRefIndex = 29;
    static constexpr uint64_t numTriggers = 28;
    static constexpr size_t numGrids = 6;

    static constexpr ClockId noteOffClock = clockIdOfTag (0x371AA3DB);
    static constexpr ClockId startupRefreshClock = clockIdOfTag (0xCC0BCC09);

    void initialize() override;

    size_t getNumMidiInputPorts() const override   { return 1; }
    size_t getNumMidiOutputPorts() const override  { return 1; }

    DataRefIndex getNumDataRefs() const override  { return 1; }
    DataRef* getDataRef (DataRefIndex index) override;
    const char* resolveTag (MessageTag tag) const override;

    /** The quantiser's MIDI entry; the parent hands it every MIDI event on port 0. */
    void processMidiEvent (MillisecondTime time, int port, const uint8_t* data, size_t length) override;
    void processClockEvent (MillisecondTime time, ClockId clockIndex, bool hasValue, ParameterValue value) override;
    void processTempoEvent (MillisecondTime time, double tempo) override;
    void processTransportEvent (MillisecondTime time, int32_t state) override;
    void processBeatTimeEvent (MillisecondTime time, double beatTime) override;
    void processTimeSignatureEvent (MillisecondTime time, int32_t numerator, int32_t denominator) override;
    void processNumberMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, ParameterValue number) override;
    void processBangMessage (MessageTag tag, MessageTag objectId, MillisecondTime time) override;
    void processDataViewUpdate (DataRefIndex index, MillisecondTime time) override;

    //==============================================================================
    // The parent's handlers and inlets, each at the parent's event time

    /** "Quantize" (0 "Ext" to 7 "Off"): the mode, and whether incoming notes play hits. */
    void setQuantize (double value, MillisecondTime time);

    /** "Base Note": incoming notes are read against it, and the notes hits send are built on it. */
    void setBaseNote (double note, MillisecondTime time);

    /** The hit inlet [index, velocity]: the hit passes at once, waits for the grid or is
        dropped, as the mode says. */
    void triggerIn (const list& trigger, MillisecondTime time);

    /** "midiNotes" as a list: one table serves the notes sent and the notes that come in.
        Note numbers are kept as they come: one outside 0 to 127 still plays its hit, without
        a note. As a bang it empties both tables, so no hit sends a note and no note plays. */
    void setNoteTable (const double* values, uint64_t count, MillisecondTime time);
    void clearNoteTables (MillisecondTime time);

    /** The quantiser's share of the patch's storage: the table of sounding notes, cleared and
        announced before the first note can be sent. */
    void allocateNoteStatus (uint64_t bytes);

    /** The quantiser's share of the patch's initialisation: the tempo box announces itself, the
        start-up refresh is scheduled and the grid periods are taken from the tempo now. */
    void announceObjects();
    void startClocks();

    //==============================================================================
    /** Chooses between passing hits at once and holding them for the grid of the given
        "Quantize" choice (0 "Ext" to 7 "Off"), and restarts the grid in force. */
    void updateQuantizeMode (double mode);

    /** Schedules grid k's next tick: restart 1 from the grid line after the beat position now,
        restart 0 when the grid continues from one of its own ticks or realigns. */
    void restartGridClock (size_t k, double restart);

    /** Releases every held hit in index order, with the given velocity when it is above 0. */
    void flushPendingTriggers (double velocity);

    /** Shows the play state and the tempo now, as the start-up refresh does. */
    void pollTransport();

    //==============================================================================
    /** One of the six tempo grids and its clock. */
    struct GridClock
    {
        ClockId tag = 0;
        double beats = 0.0;
        double enable = 0.0;
        double periodMs = 0.0;
        double nextTick = -1.0;
        double lastTick = -1.0;
    };

    /** One of the quantiser's two displays, with the value it showed before. */
    struct Display
    {
        double value = 0.0;
        int format = 6;
        double lastValue = 0.0;
    };

    /** Grid k belongs to "Quantize" value k + 1: 8n, 8nt, 16n, 16nt, 32n and 32nt. */
    const GridClock& getGrid (size_t k) const noexcept  { return grids[k]; }

    /** 1 passes hits at once, 2 holds them for the grid or for the next incoming note. */
    double getHoldMode() const noexcept          { return holdMode; }
    double getQuantizeSetting() const noexcept   { return quantizeSetting; }
    double getMidiInputPass() const noexcept     { return midiInputPass; }

    /** The velocity held for each trigger index; 0 holds nothing. */
    const list& getPendingHits() const noexcept  { return pendingHits; }

    const Display& getTempoBox() const noexcept     { return tempoBox; }
    const Display& getPlayToggle() const noexcept   { return playToggle; }

    /** Note numbers by trigger index: the first for the notes sent, the second searched for
        the notes that come in. */
    const list& getNoteOutTable() const noexcept  { return noteOutTable; }
    const list& getNoteInTable() const noexcept   { return noteInTable; }
    double getInputBaseNote() const noexcept      { return inputBaseNote; }
    double getOutputBaseNote() const noexcept     { return outputBaseNote; }

    /** The view on the table of sounding notes, one 32-bit entry per note. */
    const IntBuffer* getNoteStatus() const noexcept  { return noteStatus.get(); }

private:
    friend class PatchTestAccess;

    /** A hit's MIDI note: note-on now and note-off 100 ms later, on port 0 and channel 1. */
    void playTriggerNote (uint64_t count, const double* values);

    /** Reports a hit on "Trig" and hands it to the parent's hit routing. */
    void outputTrigger (const list& trigger);

    /** One MIDI message: its status kind (low four bits cleared) and its channel, 1 to 16. */
    void handleMidiNote (int statusKind, int channel, const uint8_t* data);

    /** The hit that an incoming note plays. */
    void emitTrigger (double index);

    /** The tempo in force at the quantiser's time, or the last usable one when that is not a
        positive number. */
    double tempoNow();

    void refreshTempoBox (double v);
    void refreshPlayToggle (double v);
    void fireRefreshButton();
    void setGridPeriods();
    void setNoteStatus (double note, unsigned int status) noexcept;

    std::array<GridClock, numGrids> grids {{
        { clockIdOfTag (0x735BAB8E), 0.5 },
        { clockIdOfTag (0xE23991C9), 1.0 / 3.0 },
        { clockIdOfTag (0xCC0D308A), 0.25 },
        { clockIdOfTag (0xB5E0CF4B), 1.0 / 6.0 },
        { clockIdOfTag (0x89880CCD), 0.125 },
        { clockIdOfTag (0x9FB46E0C), 1.0 / 12.0 },
    }};

    double quantizeSetting = 0.0;
    double holdMode = 0.0;
    double extEnable = 0.0;
    double midiInputPass = 0.0;
    list gridEnables;
    list pendingHits;

    Display tempoBox;
    Display playToggle;

    /** The last tempo the grids could be laid out with. */
    double lastUsableTempo = 120.0;

    list noteOutTable;
    list noteInTable;

    double inputBaseNote = 0.0;
    double outputBaseNote = 0.0;
    double noteVelocity = 127.0;
    double inputVelocity = 0.0;

    /** The notes the quantiser has sent that are still sounding, one 32-bit entry per note. */
    DataRef noteStatusDataRef;
    DataViewRef<unsigned int, IntBuffer> noteStatus;

    // Lists kept for every hit, so that releasing or playing one needs no new storage
    list releasedHit;
    list midiHit;
};

//==============================================================================
/** The trigger quantiser of the whole patch. */
class KestrivelPatch::Subpatcher_514 final : public KestrivelPatch::TriggerQuantizer
{
public:
    Subpatcher_514() noexcept : TriggerQuantizer ("p_obj-160") {}
};

} // namespace Tessera
