#include "PatchTransport.h"

#include "KestrivelPatch.h"

#include "TesseraEngineInterface.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

namespace
{
    /** Frequency in Hz of one four-beat bar at a tempo. */
    double barFrequencyOf (double tempo) noexcept
    {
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

        const auto last = entries.size() - width;

        for (uint64_t i = 0; i < width; ++i)
            entries[i] = entries[last + i];

        entries.resize (width);
    }
}

//==============================================================================
void PatchTransport::initialize()
{
    lastTempo = 120.0;
    lastTransportState = 0.0;
    barFrequency = 0.0;
    setList (beatTimeChanges, { 0.0, 0.0 });
    setList (timeSignatureChanges, { 4.0, 4.0, 0.0 });

    // Room for the changes a block brings, so that following the host allocates nothing.
    beatTimeChanges.reserve (32);
    timeSignatureChanges.reserve (24);
}

void PatchTransport::startClocks()
{
    barFrequency = getTempoAtTime (patch.getEventTime()) / 240.0;
}

//==============================================================================
size_t PatchTransport::signalLength() const noexcept
{
    return std::min (static_cast<size_t> (std::max<int64_t> (patch.getBlockSize(), 0)), signals.getNumFrames());
}

size_t PatchTransport::frameAt (MillisecondTime time) const noexcept
{
    const auto length = signalLength();
    const auto frames = (time - patch.getEngine()->getCurrentTime()) * patch.getSampleRate() * 0.001;

    // Written so that a time that is not a number reads the first frame, like any time before the block.
    if (! (frames > 0.0))
        return 0;

    if (! (frames < static_cast<double> (length)))
        return length;

    return static_cast<size_t> (frames);
}

double PatchTransport::getTempoAtTime (MillisecondTime time) const noexcept
{
    const auto frame = frameAt (time);
    return frame < signalLength() ? signals[tempoSignal][frame] : lastTempo;
}

double PatchTransport::getTransportStateAtTime (MillisecondTime time) const noexcept
{
    const auto frame = frameAt (time);
    return frame < signalLength() ? signals[transportStateSignal][frame] : lastTransportState;
}

double PatchTransport::getBeatTimeAtTime (MillisecondTime time) const noexcept
{
    const auto& anchors = beatTimeChanges;
    const auto count = anchors.size();

    // The first anchor's own time is never compared, so it also answers for earlier times.
    uint64_t i = 2;

    while (i < count && time >= anchors[i + 1])
        i += 2;

    const auto beat = anchors[i - 2];
    const auto anchorTime = anchors[i - 1];

    if (getTransportStateAtTime (time) == 0.0)
        return beat;

    return beat + (time - anchorTime) * getTempoAtTime (time) * 0.008 / 480.0;
}

PatchTransport::TimeSignature PatchTransport::getTimeSignatureAtTime (MillisecondTime time) const noexcept
{
    const auto& entries = timeSignatureChanges;
    const auto count = entries.size();
    uint64_t i = 3;

    while (i < count && entries[i + 2] <= time)
        i += 3;

    return { entries[i - 3], entries[i - 2] };
}

//==============================================================================
bool PatchTransport::takeTempo (MillisecondTime time, double tempo)
{
    // A tempo of zero or below, or no number at all, would stop the beat and let every grid
    // clock re-arm itself at the moment it fires; the patch keeps the last tempo it could use.
    if (! (std::isfinite (tempo) && tempo > 0.0))
        return false;

    if (tempo == getTempoAtTime (time))
        return false;

    beatTimeChanges.push (getBeatTimeAtTime (time));
    beatTimeChanges.push (time);

    fillSignal (signals[tempoSignal], frameAt (time), signalLength(), tempo);
    lastTempo = tempo;
    tempoRefill = true;

    barFrequency = barFrequencyOf (getTempoAtTime (time));
    return true;
}

bool PatchTransport::takeTransportState (MillisecondTime time, int32_t state)
{
    const auto running = static_cast<double> (static_cast<uint32_t> (state));

    if (running == getTransportStateAtTime (time))
        return false;

    beatTimeChanges.push (getBeatTimeAtTime (time));
    beatTimeChanges.push (time);

    fillSignal (signals[transportStateSignal], frameAt (time), signalLength(), running);
    lastTransportState = running;
    transportRefill = true;
    return true;
}

bool PatchTransport::takeBeatTime (MillisecondTime time, double beatTime)
{
    const auto extrapolated = getBeatTimeAtTime (time);

    beatTimeChanges.push (beatTime);
    beatTimeChanges.push (time);

    // A host position that only confirms the running one must not realign the grid clocks.
    return static_cast<float> (extrapolated) != static_cast<float> (beatTime);
}

bool PatchTransport::takeTimeSignature (MillisecondTime time, int32_t numerator, int32_t denominator)
{
    const auto inForce = getTimeSignatureAtTime (time);

    if (inForce.numerator == numerator && inForce.denominator == denominator)
        return false;

    timeSignatureChanges.push (numerator);
    timeSignatureChanges.push (denominator);
    timeSignatureChanges.push (time);
    return true;
}

//==============================================================================
void PatchTransport::prepare (bool force)
{
    const auto maxBlockSize = patch.getMaxBlockSize();
    signals.grow (signals.getNumFrames(), maxBlockSize);

    const auto changed = patch.getSampleRate() != setUpSampleRate || maxBlockSize != setUpBlockSize;

    if (setUpDone && ! changed && ! force)
        return;

    fillSignal (signals[tempoSignal], 0, signalLength(), lastTempo);
    fillSignal (signals[transportStateSignal], 0, signalLength(), lastTransportState);
    tempoRefill = false;
    transportRefill = false;

    setUpSampleRate = patch.getSampleRate();
    setUpBlockSize = maxBlockSize;
    setUpDone = true;
}

void PatchTransport::finishBlock (size_t frames) noexcept
{
    const auto filled = std::min (frames, signals.getNumFrames());

    if (tempoRefill)
    {
        fillSignal (signals[tempoSignal], 0, filled, lastTempo);
        tempoRefill = false;
    }

    if (transportRefill)
    {
        fillSignal (signals[transportStateSignal], 0, filled, lastTransportState);
        transportRefill = false;
    }

    // The next block starts from the one anchor and the one time signature in force.
    keepLastEntry (beatTimeChanges, 2);
    keepLastEntry (timeSignatureChanges, 3);
}

} // namespace Tessera
