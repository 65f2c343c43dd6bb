/*
 * Keeps tempo, running state, beat position and time signature over one audio block and answers
 * what each was at a given time. Tempo and running state are held as one value per frame, with a
 * last value for times past the block; beat position and time signature are flat lists of
 * time-stamped entries, read as rising in time. An event first compares itself with the value in
 * force, then records the change and passes it to the subpatchers. prepareTransportSignals makes
 * the buffers, and finishTransportBlock levels them and trims the lists for the next block.
 */
#include "KestrivelPatch.h"

#include "SubpatcherFrame.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

namespace
{
    /** Frequency in Hz of one four-beat bar at a tempo. */
    double barFrequencyOf (double tempo) noexcept
    {
        // At tempo 120 a beat lasts 0.5 s and the bar 2 s, which gives 0.5 Hz.
        return 1.0 / (60.0 / tempo * 4.0);
    }

    void fillSignal (double* signal, size_t first, size_t end, double value) noexcept
    {
        if (signal != nullptr && first < end)
            std::fill (signal + first, signal + end, value);
    }

    /** Keeps only the last entry of a list of entries of the given width, moved to the front. */
    void keepLastEntry (list& entries, uint64_t width) noexcept
    {
        if (entries.size() <= width)
            return;

        // Entries are told apart by position alone, so the list must hold whole entries: [0, 0, 4,
        // 2000] with width 2 becomes [4, 2000].
        const auto last = entries.size() - width;

        for (uint64_t i = 0; i < width; ++i)
            entries[i] = entries[last + i];

        entries.resize (width);
    }
}

//==============================================================================
size_t KestrivelPatch::transportSignalLength() const noexcept
{
    // A negative block size counts as 0, and the result never exceeds the allocated frames, so a
    // frame below this length can be read without a further check.
    return std::min (static_cast<size_t> (std::max<int64_t> (blockSize, 0)), transportSignalFrames);
}

size_t KestrivelPatch::transportFrameAt (MillisecondTime time) const noexcept
{
    const auto length = transportSignalLength();
    const auto frames = (time - getEngine()->getCurrentTime()) * sampleRate * 0.001;

    // Written so that a time that is not a number reads the first frame, like any time before the block.
    if (! (frames > 0.0))
        return 0;

    // Tested before the conversion, as a double too large for size_t has no defined result. The
    // length itself is no frame: it tells the getters to answer with the last value. At 48000 Hz,
    // 2.5 ms is frame 120, so a block of 64 frames gives 64.
    if (! (frames < static_cast<double> (length)))
        return length;

    return static_cast<size_t> (frames);
}

double KestrivelPatch::getTempoAtTime (MillisecondTime time) const noexcept
{
    const auto frame = transportFrameAt (time);
    return frame < transportSignalLength() ? tempoSignal[frame] : lastTempo;
}

double KestrivelPatch::getTransportStateAtTime (MillisecondTime time) const noexcept
{
    const auto frame = transportFrameAt (time);
    return frame < transportSignalLength() ? transportStateSignal[frame] : lastTransportState;
}

// Anchors are pairs of beat and time, and at least one pair must be present. The last anchor at or
// before the time is extended at the tempo in force there; of two anchors with the same time, the
// later one wins.
double KestrivelPatch::getBeatTimeAtTime (MillisecondTime time) const noexcept
{
    const auto& anchors = beatTimeChanges;
    const auto count = anchors.size();

    // The first anchor's own time is never compared, so it also answers for earlier times.
    uint64_t i = 2;

    while (i < count && time >= anchors[i + 1])
        i += 2;

    const auto beat = anchors[i - 2];
    const auto anchorTime = anchors[i - 1];

    // While the transport stands still the beat stays at its anchor, however long ago that was
    // set.
    if (getTransportStateAtTime (time) == 0.0)
        return beat;

    // 0.008 / 480 is 1 / 60000, the minutes in a millisecond. With anchors [0, 0, 4, 2000] and
    // tempo 120, time 2500 gives 4 + 500 * 120 / 60000 = 5.
    return beat + (time - anchorTime) * getTempoAtTime (time) * 0.008 / 480.0;
}

KestrivelPatch::TimeSignature KestrivelPatch::getTimeSignatureAtTime (MillisecondTime time) const noexcept
{
    const auto& entries = timeSignatureChanges;
    const auto count = entries.size();
    uint64_t i = 3;

    // Entries are triples of numerator, denominator and time. The first answers for earlier times
    // as well, so the list must never be empty.
    while (i < count && entries[i + 2] <= time)
        i += 3;

    return { entries[i - 3], entries[i - 2] };
}

//==============================================================================
void KestrivelPatch::processTempoEvent (MillisecondTime time, double tempo)
{
    syncEventTime (*this, time);

    // A tempo of zero or below, or no number at all, would stop the beat and let every grid
    // clock re-arm itself at the moment it fires; the patch keeps the last tempo it could use.
    if (! (std::isfinite (tempo) && tempo > 0.0))
        return;

    if (tempo == getTempoAtTime (time))
        return;

    // The beat reached so far is anchored before the new tempo is written: afterwards the time
    // since the old anchor would be counted at the new tempo and the beat would jump.
    beatTimeChanges.push (getBeatTimeAtTime (time));
    beatTimeChanges.push (time);

    fillSignal (tempoSignal, transportFrameAt (time), transportSignalLength(), tempo);
    lastTempo = tempo;
    // Frames before the event still hold the old tempo. That is right for this block but not for
    // the next, so finishTransportBlock has to rewrite them.
    tempoRefill = true;

    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processTempoEvent (time, tempo); });

    barFrequency = barFrequencyOf (getTempoAtTime (time));
}

void KestrivelPatch::processTransportEvent (MillisecondTime time, int32_t state)
{
    syncEventTime (*this, time);

    // Any state but 0 counts as running; a negative one turns into a large positive number, so -1
    // is held as 4294967295.
    const auto running = static_cast<double> (static_cast<uint32_t> (state));

    if (running == getTransportStateAtTime (time))
        return;

    // Anchored before the state changes. On a stop this fixes the beat reached; on a start it
    // renews the anchor's time, without which the whole pause would be counted as played.
    beatTimeChanges.push (getBeatTimeAtTime (time));
    beatTimeChanges.push (time);

    fillSignal (transportStateSignal, transportFrameAt (time), transportSignalLength(), running);
    lastTransportState = running;
    transportRefill = true;

    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processTransportEvent (time, state); });
}

void KestrivelPatch::processBeatTimeEvent (MillisecondTime time, double beatTime)
{
    syncEventTime (*this, time);

    // Read before the new anchor goes in, which would otherwise answer for itself and make every
    // position look like a confirmation.
    const auto extrapolated = getBeatTimeAtTime (time);

    beatTimeChanges.push (beatTime);
    beatTimeChanges.push (time);

    // A host position that only confirms the running one must not realign the grid clocks.
    if (static_cast<float> (extrapolated) == static_cast<float> (beatTime))
        return;

    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processBeatTimeEvent (time, beatTime); });
}

void KestrivelPatch::processTimeSignatureEvent (MillisecondTime time, int32_t numerator, int32_t denominator)
{
    syncEventTime (*this, time);

    const auto inForce = getTimeSignatureAtTime (time);

    if (inForce.numerator == numerator && inForce.denominator == denominator)
        return;

    // The order numerator, denominator, time is what getTimeSignatureAtTime and the trimming to
    // three values rely on.
    timeSignatureChanges.push (numerator);
    timeSignatureChanges.push (denominator);
    timeSignatureChanges.push (time);

    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processTimeSignatureEvent (time, numerator, denominator); });
}

void KestrivelPatch::processBBUEvent (MillisecondTime time, double bars, double beats, double units)
{
    syncEventTime (*this, time);
    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processBBUEvent (time, bars, beats, units); });
}

//==============================================================================
void KestrivelPatch::prepareTransportSignals (bool force)
{
    if (! transportSignalsAllocated || maxBlockSize > transportSignalFrames)
    {
        // The buffers only grow. Before the first allocation there are no old frames to keep,
        // hence the 0.
        const auto keptFrames = transportSignalsAllocated ? transportSignalFrames : 0;
        growBlockBuffer (tempoSignal, keptFrames, maxBlockSize);
        growBlockBuffer (transportStateSignal, keptFrames, maxBlockSize);
        transportSignalFrames = maxBlockSize;
        transportSignalsAllocated = true;
    }

    // Without a new sample rate, a new maximum block size or force, a repeated call leaves the
    // signals as they are.
    const auto changed = sampleRate != transportSetUpSampleRate || maxBlockSize != transportSetUpBlockSize;

    if (transportSetUpDone && ! changed && ! force)
        return;

    fillSignal (tempoSignal, 0, transportSignalLength(), lastTempo);
    fillSignal (transportStateSignal, 0, transportSignalLength(), lastTransportState);
    tempoRefill = false;
    transportRefill = false;

    transportSetUpSampleRate = sampleRate;
    transportSetUpBlockSize = maxBlockSize;
    transportSetUpDone = true;
}

void KestrivelPatch::finishTransportBlock (size_t frames) noexcept
{
    const auto filled = std::min (frames, transportSignalFrames);

    if (tempoRefill)
    {
        // After a change from 120 to 90 at frame 100, frames 0 to 99 still read 120; this brings
        // them to 90 as well.
        fillSignal (tempoSignal, 0, filled, lastTempo);
        tempoRefill = false;
    }

    if (transportRefill)
    {
        fillSignal (transportStateSignal, 0, filled, lastTransportState);
        transportRefill = false;
    }

    // The next block starts from the one anchor and the one time signature in force.
    keepLastEntry (beatTimeChanges, 2);
    // Trimming also keeps the lists from growing block after block, and always leaves an entry
    // that was there for the getters to read.
    keepLastEntry (timeSignatureChanges, 3);
}

void KestrivelPatch::releaseTransportSignals() noexcept
{
    for (auto** signal : { &tempoSignal, &transportStateSignal })
    {
        if (*signal != nullptr)
        {
            currentPlatform->free (*signal);
            *signal = nullptr;
        }
    }

    // With a length of 0 the getters no longer touch the freed signals and answer with the last
    // values.
    transportSignalFrames = 0;
    transportSignalsAllocated = false;
}

} // namespace Tessera
