#include "KestrivelPatch.h"

#include "SubpatcherFrame.h"

#include "TesseraEngineInterface.h"

#include <algorithm>

namespace Tessera
{

void KestrivelPatch::prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool force)
{
    // Every part's signals grow with the same rule, against the size the patch last worked with.
    const auto previousFrames = clock.maxBlockSize;
    master.prepareSignals (previousFrames, newMaxBlockSize);
    blockSignals.grow (previousFrames, newMaxBlockSize);
    looper.prepareSignals (previousFrames, newMaxBlockSize);

    const auto changed = clock.prepare (newSampleRate, newMaxBlockSize);

    meters.setUpScopes (force, changed);

    if (! looper.isCycleSetUp() || changed || force)
        looper.resetCycle();

    meters.setUpMeters (force, changed);
    transport.prepare (force);

    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.prepareToProcess (newSampleRate, newMaxBlockSize, force); });
}

//==============================================================================
void KestrivelPatch::process (const SampleValue* const*, size_t,
                              SampleValue* const* outputs, size_t numOutputs,
                              size_t frames)
{
    clock.blockSize = static_cast<int64_t> (frames);
    clock.eventTime = getEngine()->getCurrentTime();
    clock.sampleOffset = 0;

    auto* discard = blockSignals[discardSignal];
    auto* out1 = numOutputs >= 1 && outputs[0] != nullptr ? outputs[0] : discard;
    auto* out2 = numOutputs >= 2 && outputs[1] != nullptr ? outputs[1] : discard;

    // A block larger than the buffers were sized for cannot be worked on; it stays silent.
    if (frames > blockSignals.getNumFrames())
    {
        for (size_t channel = 0; channel < std::min<size_t> (numOutputs, 2); ++channel)
            if (outputs[channel] != nullptr)
                std::fill (outputs[channel], outputs[channel] + frames, 0.0);

        return;
    }

    // The fader looper's steps are interleaved with the scopes that watch them.
    looper.smoothFaderTarget (frames);
    meters.watch (PatchMeters::smoothedFaderScope, looper.getSmoothedFaderSignal(), frames);
    meters.watch (PatchMeters::recordFlagScope, looper.getRecordFlagSignal(), frames);

    meters.watch (PatchMeters::faderRampScope, faderRoad.playFaderRamp (blockSignals[faderRampSignal], frames, sampleCounter), frames);

    looper.recordAndReadLoop (frames);
    meters.watch (PatchMeters::looperReadScope, looper.getLooperReadSignal(), frames);
    looper.sampleLoopReadOut (frames);

    processSubpatcher (quantizerSlot, frames);

    master.playRamps (frames, sampleCounter);

    processSubpatcher (globalGainTaperSlot, frames);

    processGroupSound (1, frames);
    processSubpatcher (groupTaperSlots[0], frames);
    processGroupSound (2, frames);
    processSubpatcher (groupTaperSlots[1], frames);
    meters.reportGroups (1, 2, frames);

    processGroupSound (3, frames);
    processSubpatcher (groupTaperSlots[2], frames);
    processGroupSound (4, frames);
    processSubpatcher (groupTaperSlots[3], frames);
    processSubpatcher (bufferStoreSlot, frames);
    meters.reportGroups (3, 4, frames);

    processGroupSound (5, frames);
    processSubpatcher (groupTaperSlots[4], frames);
    processGroupSound (6, frames);
    processSubpatcher (groupTaperSlots[5], frames);
    meters.reportGroups (5, 6, frames);

    processGroupSound (7, frames);
    processSubpatcher (groupTaperSlots[6], frames);
    processGroupSound (8, frames);

    // Output of exact zeros never raises the output meter's peak.
    if (! master.writeOutput (out1, out2, frames))
        meters.measureOutput (out1, out2, frames);
    meters.reportOutput (frames);

    processSubpatcher (groupTaperSlots[7], frames);
    meters.reportGroups (7, 8, frames);

    transport.finishBlock (frames);
    sampleCounter += frames;
}

void KestrivelPatch::processSubpatcher (size_t slot, size_t frames)
{
    auto* subpatcher = subpatchers[slot];

    if (subpatcher == nullptr)
        return;

    // Its process() would only start the block at the engine's time, which the patch's clock holds.
    if (subpatcher->startsBlocksOnly())
        subpatcher->startBlockAt (frames, clock.eventTime);
    else
        subpatcher->process (nullptr, 0, nullptr, 0, frames);
}

void KestrivelPatch::processGroupSound (int group, size_t frames)
{
    const auto index = static_cast<size_t> (group - 1);
    SampleValue* const channels[] = { master.getGroupChannel (0), master.getGroupChannel (1) };
    auto* player = subpatchers[groupPlayerSlots[index]];
    auto* filter = subpatchers[groupFilterSlots[index]];

    // A player at rest would only write zeros, and its filter then reads the same zeros from
    // its own silent input; a filter at rest as well would only write zeros again. Such a group
    // is handed no signals, and the mix and the group's meter take it as silence.
    const auto playerRested = player != nullptr && player->restThrough (frames, clock.eventTime);

    if (player != nullptr && ! playerRested)
        player->process (nullptr, 0, channels, 2, frames);

    auto silent = playerRested && filter == nullptr;

    // The filter works in place on its player's two channels.
    if (filter != nullptr)
    {
        const SampleValue* const filterInputs[] = { channels[0], channels[1] };

        if (! playerRested)
            filter->process (filterInputs, 2, channels, 2, frames);
        else if (filter->restThrough (frames, clock.eventTime))
            silent = true;
        else
            filter->process (nullptr, 0, channels, 2, frames);
    }

    // Silence never raises a meter's peak.
    master.mixGroup (group, frames, silent);

    if (! silent)
        meters.measureGroup (group, channels[0], channels[1], frames);
}

} // namespace Tessera
