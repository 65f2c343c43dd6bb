#include "KestrivelPatch.h"

#include "TriggerQuantizer.h"

#include "TesseraEngineInterface.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

// The fader road: every fader position that reaches the patch, from the player's hand or from
// the looper, becomes hits here. Crossing an enabled trig point fires it (right points on the
// way up, left points on the way down), crossing the outermost points also steps a counter
// through four samples, and a reversal by more than the shake threshold fires a shake.

namespace
{
    constexpr MessageTag faderLooperTag = messageTag ("Fader Looper");
    constexpr MessageTag listoutTag = messageTag ("listout");

    /** Every hit the fader makes is at full velocity. */
    constexpr double faderVelocity = 1.0;

    /** Both counters run 0, 1, 2, 3 and start again. */
    constexpr double highestCount = 3.0;

    double nextCount (double count) noexcept
    {
        const auto next = count + 1.0;
        return next > highestCount ? 0.0 : next;
    }
}

//==============================================================================
void KestrivelPatch::initializeFaderRoad()
{
    graceDelayTime = 500.0;
    looperGateFactor = 0.0;
    looperGateOffset = 1.0;
    looperGateLevel = 0.0;

    faderRangeLow = 0.0;
    faderRangeHigh = 1.0;
    lastFaderValue = 0.0;
    shakeExtreme = -1.0;
    shakeDirection = 0.0;
    shakeSetSelect = 0.0;
    countATriggerIndex = 0.0;
    countACounter = 0.0;
    countBCounter = 0.0;
    countAOffset = 20.0;
    countBOffset = 24.0;

    // Until the first trig-enable handler has run both sides are empty: no point fires.
    rightEnableFlags.fill (0.0);
    leftEnableFlags.fill (0.0);

    for (auto* enables : { &rightTrigEnables, &leftTrigEnables })
    {
        enables->clear();
        enables->reserve (8);
    }

    triggerScratch.reserve (2);
    counterTrigger.reserve (2);
    faderRampInput.reserve (1);
    faderRamp.segmentList.reserve (1);

    hitListSlots.resize (6);
    std::fill (hitListSlots.begin(), hitListSlots.end(), 0.0);
    routedHit.reserve (8);

    for (int group = 1; group <= numGroups; ++group)
        groupRouteValues[static_cast<size_t> (group - 1)] = static_cast<double> (group);
}

//==============================================================================
void KestrivelPatch::processFaderValue (double v)
{
    // Written so that a position that is not a number is refused as well.
    if (v >= faderRangeLow && v <= faderRangeHigh)
    {
        getEngine()->sendNumberMessage (faderLooperTag, 0, v, eventTime);

        const auto previous = lastFaderValue;
        const auto count = crossingCount;

        // A point exactly at the new position is crossed, one exactly at the old is not. A point
        // whose enable or position is missing reads 0: it is skipped, or lies at the bottom.
        if (v > previous)
        {
            for (double i = 0.0; i < count; i += 1.0)
            {
                const auto point = static_cast<uint64_t> (i);

                if (rightTrigEnables[point] == 0.0)
                    continue;

                const auto p = rightTrigPositions[point];

                if (previous < p && p <= v)
                {
                    setList (triggerScratch, { count + i, faderVelocity });
                    sendCrossingTrigger (triggerScratch);
                }
            }
        }
        else if (v < previous)
        {
            for (double i = count - 1.0; i >= 0.0; i -= 1.0)
            {
                const auto point = static_cast<uint64_t> (i);

                if (leftTrigEnables[point] == 0.0)
                    continue;

                const auto p = leftTrigPositions[point];

                if (v <= p && p < previous)
                {
                    setList (triggerScratch, { i, faderVelocity });
                    sendCrossingTrigger (triggerScratch);
                }
            }
        }

        lastFaderValue = v;

        // The extreme follows the fader while it keeps its direction; a turn by more than the
        // threshold is a shake, and it registers even when its side's shake is off.
        const auto rise = v - shakeExtreme;
        const auto shakeBase = 2.0 * shakeIndexBase + 2.0 * shakeSetSelect;

        if (shakeExtreme < 0.0)
        {
            shakeExtreme = v;
        }
        else if (rise > 0.0 && shakeDirection > 0.0)
        {
            shakeExtreme = v;
        }
        else if (rise > 0.0)
        {
            if (rise > shakeThreshold)
            {
                shakeExtreme = v;
                shakeDirection = 1.0;

                if (shakeRightEnable != 0.0)
                {
                    setList (triggerScratch, { shakeBase + 1.0, faderVelocity });
                    sendShakeTrigger (triggerScratch);
                }
            }
        }
        else if (shakeDirection < 0.0)
        {
            shakeExtreme = v;
        }
        else if (rise < -shakeThreshold)
        {
            shakeExtreme = v;
            shakeDirection = -1.0;

            if (shakeLeftEnable != 0.0)
            {
                setList (triggerScratch, { shakeBase, faderVelocity });
                sendShakeTrigger (triggerScratch);
            }
        }
    }

    // The ramp and the box follow every position, also one outside the fader's range.
    faderRampInput.clear();
    faderRampInput.push (v);
    receiveRampTargets (faderRamp, faderRampInput, static_cast<double> (sampleCounter) + static_cast<double> (sampleOffset),
                        sampleCounter, sampleRate);

    takeNumberBoxValue (faderLogicBox, v);
}

void KestrivelPatch::sendCrossingTrigger (const list& trigger)
{
    auto& content = crossingMessageBox.content;
    copyListInPlace (content, trigger);
    getEngine()->sendListMessage (listoutTag, crossingMessageBox.objectId, content, eventTime);

    quantizerTriggerIn (content);

    const auto crossed = content[0];
    const auto velocity = content[1];

    // The counter hit follows the crossing that caused it. Crossing the top right point also
    // makes the following shakes use set B, crossing the bottom left point set A.
    if (crossed == countBTriggerIndex)
    {
        countACounter = 0.0;
        const auto index = countBOffset + countBCounter;
        countBCounter = nextCount (countBCounter);

        setList (counterTrigger, { velocity, index });
        sendCounterTrigger (counterTrigger);
        shakeSetSelect = 1.0;
    }

    if (crossed == countATriggerIndex)
    {
        shakeSetSelect = 0.0;
        countBCounter = 0.0;

        setList (counterTrigger, { velocity, stepCountACounter() });
        sendCounterTrigger (counterTrigger);
    }
}

void KestrivelPatch::sendShakeTrigger (const list& trigger)
{
    auto& content = shakeMessageBox.content;
    copyListInPlace (content, trigger);
    getEngine()->sendListMessage (listoutTag, shakeMessageBox.objectId, content, eventTime);

    quantizerTriggerIn (content);
}

double KestrivelPatch::stepCountACounter()
{
    const auto index = countAOffset + countACounter;
    countACounter = nextCount (countACounter);
    return index;
}

void KestrivelPatch::sendCounterTrigger (list& trigger)
{
    std::reverse (trigger.begin(), trigger.end());
    quantizerTriggerIn (trigger);
}

void KestrivelPatch::quantizerTriggerIn (const list& trigger)
{
    auto& quantizer = getQuantizer();
    syncEventTime (quantizer, eventTime);

    if (quantizer.holdMode == 1.0)
    {
        quantizer.playTriggerNote (trigger.size(), trigger.begin());
        quantizer.outputTrigger (trigger);
    }
    else if (quantizer.holdMode == 2.0)
    {
        // A later hit of the same index before the next tick takes the place of the first;
        // one with velocity 0 leaves nothing held.
        const auto index = std::trunc (trigger[0]);
        const auto position = index >= 0.0 ? static_cast<uint64_t> (index) : quantizer.pendingHits.size();
        quantizer.pendingHits[position] = trigger[1];
    }
}

} // namespace Tessera
