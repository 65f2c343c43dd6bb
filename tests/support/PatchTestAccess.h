#pragma once

#include "KestrivelPatch.h"
#include "GroupSamplePlayer.h"
#include "SubpatcherFrame.h"
#include "TriggerQuantizer.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace Tessera
{

/** The few ways a test reaches behind the patch's own guards: it puts states in place that no
    event can make (a tempo of zero in the block's signal, a grid without length, a fader road
    that has seen no position yet), or puts a stand-in in front of a subpatcher. */
class PatchTestAccess
{
public:
    /** Puts a subpatcher in the place of the one at a slot; answers the one it replaced. */
    static KestrivelPatch::SubpatcherFrame* replaceSubpatcher (KestrivelPatch& patch, size_t slot,
                                                               KestrivelPatch::SubpatcherFrame* replacement) noexcept
    {
        return std::exchange (patch.subpatchers[slot], replacement);
    }

    /** What a host tempo of zero would leave behind if the patch let it through. */
    static void breakTempo (KestrivelPatch& patch, size_t frames, double lastTempo, double barFrequency) noexcept
    {
        auto& transport = patch.transport;
        std::fill (transport.signals[PatchTransport::tempoSignal], transport.signals[PatchTransport::tempoSignal] + frames, 0.0);
        transport.lastTempo = lastTempo;
        transport.barFrequency = barFrequency;
    }

    /** Replaces the beat anchors, pairs of (beat position, time). */
    static void setBeatAnchors (KestrivelPatch& patch, std::initializer_list<double> anchors)
    {
        setList (patch.transport.beatTimeChanges, anchors);
    }

    static void setGridPeriod (KestrivelPatch::TriggerQuantizer& quantizer, size_t grid, double periodMs) noexcept
    {
        quantizer.grids[grid].periodMs = periodMs;
    }

    /** Marks a player as not asked to start and without a slot, so a test sees which player a
        hit reaches. */
    static void markUnreached (KestrivelPatch::GroupSamplePlayer& player) noexcept
    {
        player.startPending = false;
        player.slotIndex = -1.0;
    }

    /** The shake state before the first fader position: no turning point yet. */
    static void forgetShakeTurn (KestrivelPatch& patch) noexcept
    {
        patch.faderRoad.shakeExtreme = -1.0;
        patch.faderRoad.shakeDirection = 0.0;
    }
};

} // namespace Tessera
