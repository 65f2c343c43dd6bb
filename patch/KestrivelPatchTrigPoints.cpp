/*
 * Works out where the trig points of the left and right side lie and sends both lists out, and
 * handles the patch's own bang messages. A refresh bang recomputes the points from count, margin
 * and skew; the startup bang first takes the counts from the startup list and then does the same.
 * Each side's list is stored, sent with the current event time and copied once more into the
 * positions list.
 */
#include "KestrivelPatch.h"

#include "SubpatcherFrame.h"
#include "TriggerQuantizer.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

namespace
{
    constexpr MessageTag refreshTrigPointsTag = messageTag ("Refresh Trig Points");
    constexpr MessageTag startupBangTag = messageTag ("startupbang");
    constexpr MessageTag midiNotesTag = messageTag ("midiNotes");
    constexpr MessageTag startupObjectId = messageTag ("loadmess_obj-15");
    constexpr MessageTag leftTrigPointsTag = messageTag ("Left Trig Points");
    constexpr MessageTag rightTrigPointsTag = messageTag ("Right Trig Points");
}

//==============================================================================
void KestrivelPatch::processBangMessage (MessageTag tag, MessageTag objectId, MillisecondTime time)
{
    syncEventTime (*this, time);

    if (tag == refreshTrigPointsTag)
        updateTrigPoints();
    else if (tag == startupBangTag && objectId == startupObjectId)
        distributeStartupList();
    else if (tag == midiNotesTag)
    {
        // Without tables no hit sends a note and no incoming note plays a hit.
        auto& quantizer = getQuantizer();
        syncEventTime (quantizer, eventTime);
        quantizer.noteOutTable.clear();
        quantizer.noteInTable.clear();
    }

    // Every bang goes on to the subpatchers, whether or not the patch itself acted on it, and only
    // after it did.
    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processBangMessage (tag, objectId, time); });
}

//==============================================================================
void KestrivelPatch::computeTrigPointPositions (double count, double margin, double skew, list& positions)
{
    positions.clear();

    // Written so that a count that is not a number also leaves the list empty.
    if (! (count > 0.0))
        return;

    // A single point has no neighbour to be spaced from; the step of 0 avoids the division by zero
    // and puts it at the margin.
    const auto step = count - 1.0 != 0.0 ? 1.0 / (count - 1.0) : 0.0;
    const auto span = 1.0 - 2.0 * margin;

    for (double g = 0.0; g < count; g += 1.0)
    {
        const auto x = step * g;

        if (skew == 0.0)
        {
            // Count 5 and margin 0.1 give a step of 0.25 and a span of 0.8, so the points lie at
            // 0.1, 0.3, 0.5, 0.7 and 0.9.
            positions.push (x * span + margin);
        }
        else if (skew > 0.0)
        {
            // A positive skew crowds the points toward the upper end: with skew 1, x = 0.25 gives
            // h = 0.5625 and, in the same example, 0.45 instead of 0.3.
            const auto h = std::pow (std::abs (x - 1.0), skew + 1.0);
            positions.push (std::isfinite (h) ? (1.0 - h) * span + margin : span + margin);
        }
        else
        {
            // The mirror case crowds them toward the lower end: with skew -1, x = 0.25 gives h =
            // 0.0625 and so 0.15.
            const auto h = std::pow (x, 1.0 - skew);
            positions.push (std::isfinite (h) ? h * span + margin : margin);
        }
    }
}

void KestrivelPatch::updateTrigPoints()
{
    // "Invert Skew" turns only the left side round, so the two sides can crowd toward opposite ends.
    const auto leftSkew = trigPointInvertSkew != 0.0 ? -trigPointSkew : trigPointSkew;

    computeTrigPointPositions (trigPointCount, trigPointMargin, leftSkew, trigPointScratch);
    // Both sides share the scratch list, so the left one must be copied and sent before the right
    // one is computed.
    sendLeftTrigPoints (trigPointScratch);

    computeTrigPointPositions (trigPointCount, trigPointMargin, trigPointSkew, trigPointScratch);
    sendRightTrigPoints (trigPointScratch);
}

void KestrivelPatch::sendLeftTrigPoints (const list& points)
{
    copyListInPlace (leftTrigPoints, points);
    getEngine()->sendListMessage (leftTrigPointsTag, 0, leftTrigPoints, eventTime);
    copyListInPlace (leftTrigPositions, leftTrigPoints);
}

void KestrivelPatch::sendRightTrigPoints (const list& points)
{
    copyListInPlace (rightTrigPoints, points);
    getEngine()->sendListMessage (rightTrigPointsTag, 0, rightTrigPoints, eventTime);
    copyListInPlace (rightTrigPositions, rightTrigPoints);
}

void KestrivelPatch::distributeStartupList()
{
    // The list must hold at least one value. A missing second value leaves the multiplier as it
    // was.
    const auto first = startupList[0];

    crossingCount = std::max (1.0, first);

    if (startupList.size() >= 2)
        startupMultiplier = startupList[1];

    // Uses the first value without the lower limit of 1 that the counts get: [8, 2] gives 8 * 2 -
    // 1 = 15.
    countBTriggerIndex = first * startupMultiplier - 1.0;
    trigPointCount = std::max (1.0, first);
    shakeIndexBase = std::max (1.0, first);

    // Lists made before this point hold a single trig point; a "Spread", "Skew" or preset value
    // applied that early must not leave them so until the next change.
    updateTrigPoints();
}

//==============================================================================
void KestrivelPatch::copyListInPlace (list& target, const list& source)
{
    // memcpy must not be given overlapping ranges, and a list copied onto itself already holds the
    // result.
    if (&target == &source)
        return;

    target.resize (source.size());

    if (! source.empty())
        currentPlatform->memcpy (target.begin(), source.begin(), static_cast<size_t> (source.size()) * sizeof (double));
}

} // namespace Tessera
