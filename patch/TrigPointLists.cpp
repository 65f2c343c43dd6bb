/*
 * Turns count, margin and skew into two lists of positions and sends them through the patch's
 * engine. Each setter stores its value and recomputes both sides at once, so the lists follow
 * every change. Messages carry the patch's event time, so that clock must be synced before a
 * setter is called, and the engine must be linked.
 */
#include "TrigPointLists.h"

#include "KestrivelPatch.h"

#include "TesseraEngineInterface.h"

#include <cmath>

namespace Tessera
{

namespace
{
    constexpr MessageTag leftTrigPointsTag = messageTag ("Left Trig Points");
    constexpr MessageTag rightTrigPointsTag = messageTag ("Right Trig Points");
}

void TrigPointLists::initialize()
{
    trigPointCount = 1.0;
    trigPointMargin = 0.0;
    trigPointSkew = 0.0;
    trigPointInvertSkew = 0.0;

    for (auto* points : { &leftTrigPoints, &rightTrigPoints, &leftTrigPositions, &rightTrigPositions, &trigPointScratch })
        points->reserve (8);
}

void TrigPointLists::setSpread (double spread)
{
    trigPointMargin = spreadMap.map (spread);
    updateTrigPoints();
}

void TrigPointLists::setSkew (double skew)
{
    trigPointSkew = skew;
    updateTrigPoints();
}

void TrigPointLists::setInvertSkew (double invert)
{
    trigPointInvertSkew = invert;
    updateTrigPoints();
}

void TrigPointLists::setCount (double count)
{
    trigPointCount = count;

    // Lists made before this point hold a single trig point; a "Spread", "Skew" or preset value
    // applied that early must not leave them so until the next change.
    updateTrigPoints();
}

//==============================================================================
void TrigPointLists::computeTrigPointPositions (double count, double margin, double skew, list& positions)
{
    positions.clear();

    // Written as a negation so that a NaN count also leaves the list empty.
    if (! (count > 0.0))
        return;

    // A count of 1 would divide by zero; step 0 puts its single point at the margin. Count 5 with
    // margin 0.25 gives step 0.25 and span 0.5, so without skew the points are 0.25, 0.375, 0.5,
    // 0.625 and 0.75.
    const auto step = count - 1.0 != 0.0 ? 1.0 / (count - 1.0) : 0.0;
    const auto span = 1.0 - 2.0 * margin;

    for (double g = 0.0; g < count; g += 1.0)
    {
        const auto x = step * g;

        if (skew == 0.0)
        {
            positions.push (x * span + margin);
        }
        else if (skew > 0.0)
        {
            // Packs toward the upper end: skew 1 at x = 0.5 gives h = 0.25, and with margin 0.25
            // the point moves from 0.5 to 0.625. A fractional count can take x past 1, where abs
            // keeps the power's base from going negative.
            const auto h = std::pow (std::abs (x - 1.0), skew + 1.0);
            positions.push (std::isfinite (h) ? (1.0 - h) * span + margin : span + margin);
        }
        else
        {
            // The mirror image, packing toward the lower end: skew -1 at x = 0.5 also gives h =
            // 0.25, but the point lands at 0.375.
            const auto h = std::pow (x, 1.0 - skew);
            positions.push (std::isfinite (h) ? h * span + margin : margin);
        }
    }
}

void TrigPointLists::updateTrigPoints()
{
    // "Invert Skew" turns only the left side round, so the two sides can crowd toward opposite ends.
    const auto leftSkew = trigPointInvertSkew != 0.0 ? -trigPointSkew : trigPointSkew;

    computeTrigPointPositions (trigPointCount, trigPointMargin, leftSkew, trigPointScratch);
    // The left list must be sent before the right side refills the shared scratch list.
    sendLeftTrigPoints (trigPointScratch);

    computeTrigPointPositions (trigPointCount, trigPointMargin, trigPointSkew, trigPointScratch);
    sendRightTrigPoints (trigPointScratch);
}

void TrigPointLists::sendLeftTrigPoints (const list& points)
{
    // The message carries this kept copy, since the caller's list may be the scratch that is soon
    // overwritten.
    copyListInPlace (leftTrigPoints, points);
    patch.getEngine()->sendListMessage (leftTrigPointsTag, 0, leftTrigPoints, patch.getEventTime());
    copyListInPlace (leftTrigPositions, leftTrigPoints);
}

void TrigPointLists::sendRightTrigPoints (const list& points)
{
    copyListInPlace (rightTrigPoints, points);
    patch.getEngine()->sendListMessage (rightTrigPointsTag, 0, rightTrigPoints, patch.getEventTime());
    copyListInPlace (rightTrigPositions, rightTrigPoints);
}

} // namespace Tessera
