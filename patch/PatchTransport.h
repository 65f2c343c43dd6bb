#pragma once

#include "WorkSignals.h"

#include "TesseraList.h"
#include "TesseraTypes.h"

namespace Tessera
{

class KestrivelPatch;

/** The host's transport as the patch follows it: the tempo and the play state as signals of
    the current block, the tempo map of beat anchors and the time signatures in force. */
class PatchTransport
{
public:
    explicit PatchTransport (KestrivelPatch& owner) noexcept : patch (owner) {}

    /** The state that initialisation leaves: 120 bpm, stopped, beat 0 at time 0, 4/4. */
    void initialize();

    /** The bar frequency of the tempo at the patch's event time, taken when the clocks start. */
    void startClocks();

    /** Sizes the tempo and transport signals for the prepared maximum block size and fills them
        with the values in force when the rate or size changed or force is set. The patch calls
        it once it has stored the new sizes. */
    void prepare (bool force);

    /** The end-of-block work: refills a changed signal with its last value and keeps only the
        anchor and the time signature in force. Run at the end of every block, zero-length
        blocks included. */
    void finishBlock (size_t frames) noexcept;

    //==============================================================================
    // The host's events; each answers whether the subpatchers are to hear of it.

    /** A tempo of zero or below, or no number at all, is refused: the last usable one stays. */
    bool takeTempo (MillisecondTime time, double tempo);
    bool takeTransportState (MillisecondTime time, int32_t state);

    /** A position that only confirms the running one is kept, but not handed on. */
    bool takeBeatTime (MillisecondTime time, double beatTime);
    bool takeTimeSignature (MillisecondTime time, int32_t numerator, int32_t denominator);

    //==============================================================================
    /** The tempo and the transport state (0 stopped, anything else playing) in force at a time
        of the current block; beyond the block, the last ones reported. */
    double getTempoAtTime (MillisecondTime time) const noexcept;
    double getTransportStateAtTime (MillisecondTime time) const noexcept;

    /** The beat position at a time: the anchor in force, extrapolated with the tempo while the
        transport runs. */
    double getBeatTimeAtTime (MillisecondTime time) const noexcept;

    /** A time signature as the host reports it, numerator over denominator. */
    struct TimeSignature
    {
        double numerator;
        double denominator;
    };

    TimeSignature getTimeSignatureAtTime (MillisecondTime time) const noexcept;

    /** Frequency in Hz of one four-beat bar at the tempo in force. */
    double getBarFrequency() const noexcept  { return barFrequency; }

    /** The tempo and the play state in force after the current block. */
    double getLastTempo() const noexcept           { return lastTempo; }
    double getLastTransportState() const noexcept  { return lastTransportState; }

    /** The signals of the current block, valid for the frames the block has. */
    const double* getTempoSignal() const noexcept           { return signals[tempoSignal]; }
    const double* getTransportStateSignal() const noexcept  { return signals[transportStateSignal]; }

    /** Beat anchors (beat position, time) and time signatures (numerator, denominator, time). */
    const list& getBeatTimeChanges() const noexcept     { return beatTimeChanges; }
    const list& getTimeSignatureChanges() const noexcept  { return timeSignatureChanges; }

private:
    friend class PatchTestAccess;

    size_t signalLength() const noexcept;
    size_t frameAt (MillisecondTime time) const noexcept;

    KestrivelPatch& patch;

    enum Signal : size_t { tempoSignal, transportStateSignal };
    WorkSignals<2> signals;

    double lastTempo = 120.0;
    double lastTransportState = 0.0;
    bool tempoRefill = false;
    bool transportRefill = false;
    bool setUpDone = false;
    double setUpSampleRate = 0.0;
    size_t setUpBlockSize = 0;

    list beatTimeChanges;
    list timeSignatureChanges;
    double barFrequency = 0.5;
};

} // namespace Tessera
