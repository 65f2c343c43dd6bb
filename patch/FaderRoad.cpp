#include "FaderRoad.h"

#include "KestrivelPatch.h"
#include "TriggerQuantizer.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

namespace
{
    constexpr MessageTag faderLooperTag = messageTag ("Fader Looper");
    constexpr MessageTag listoutTag = messageTag ("listout");
    constexpr MessageTag valoutTag = messageTag ("valout");
    constexpr MessageTag setupTag = messageTag ("setup");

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
void FaderRoad::initialize()
{
    shakeThreshold = 0.01;
    shakeRightEnable = 1.0;
    shakeLeftEnable = 1.0;
    crossingCount = 8.0;
    shakeIndexBase = 8.0;
    countBTriggerIndex = 15.0;
    looperGate = 0.0;

    for (auto* box : { &faderLogicBox, &looperGateBox, &faderHandBox, &looperReplayBox, &idleFactorBox })
        box->value = 0.0;

    for (auto* box : { &shakeMessageBox, &crossingMessageBox })
    {
        box->content.clear();
        box->content.reserve (8);
    }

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

    for (auto* enables : { &rightEnableList, &leftEnableList })
    {
        enables->clear();
        enables->reserve (8);
    }

    triggerScratch.reserve (2);
    counterTrigger.reserve (2);
    faderRampInput.reserve (1);
    faderRamp.reserve (0);
}

//==============================================================================
void FaderRoad::onFaderChanged (double v)
{
    graceDelayTime = std::max (0.0, idleDelaySetting);

    // A touch of the fader takes the fader road back from the looper at once, and the looper
    // records again from the next block.
    takeNumberBoxValue (idleFactorBox, 0.0);
    looperGateFactor = 0.0;
    looperGate = takeNumberBoxValue (looperGateBox, looperEnableValue * looperGateFactor + looperGateOffset);
    looperGateLevel = 0.0;

    // Only the latest change counts: at most one grace delay is ever pending.
    auto* engine = patch.getEngine();
    engine->flushClockEvents (&patch, graceDelayClock, false);
    engine->scheduleClockEvent (&patch, graceDelayClock, patch.getEventTime() + graceDelayTime);

    const auto position = takeNumberBoxValue (faderHandBox, v);

    if (looperGate == 1.0)
        processFaderValue (position);
}

void FaderRoad::onLooperEnableChanged (double v)
{
    looperEnableValue = v;
    looperGate = takeNumberBoxValue (looperGateBox, v * looperGateFactor + looperGateOffset);
}

void FaderRoad::onTrigEnableChanged (bool rightSide, int position, double v)
{
    auto& flags = rightSide ? rightEnableFlags : leftEnableFlags;
    auto& enables = rightSide ? rightEnableList : leftEnableList;

    flags[static_cast<size_t> (position)] = v;

    // The crossings read the whole side at once, so the list is always rewritten whole.
    enables.resize (flags.size());

    for (size_t i = 0; i < flags.size(); ++i)
        enables[i] = flags[i];
}

void FaderRoad::setShaker (double v)
{
    const auto threshold = shakerMap.map (v);
    shakeThreshold = std::min (0.99, std::max (0.01, threshold));
}

void FaderRoad::setShakeRight (double v)
{
    shakeRightEnable = std::min (1.0, std::max (0.0, v));
}

void FaderRoad::setShakeLeft (double v)
{
    shakeLeftEnable = std::min (1.0, std::max (0.0, v));
}

void FaderRoad::setStartupCounts (double crossings, double countBIndex, double shakeBase) noexcept
{
    crossingCount = crossings;
    countBTriggerIndex = countBIndex;
    shakeIndexBase = shakeBase;
}

//==============================================================================
void FaderRoad::onGraceDelayClock()
{
    takeNumberBoxValue (idleFactorBox, 1.0);
    looperGateFactor = 1.0;

    // The gate opens to the looper only when "Looper Enable" is on; the looper keeps its loop
    // either way until the fader moves again.
    looperGate = takeNumberBoxValue (looperGateBox, looperEnableValue * looperGateFactor + looperGateOffset);
    looperGateLevel = 1.0;
}

void FaderRoad::onLooperSampleClock (double v)
{
    const auto sample = takeNumberBoxValue (looperReplayBox, v);

    if (looperGate == 2.0)
        processFaderValue (sample);
}

//==============================================================================
void FaderRoad::processFaderValue (double v)
{
    const auto& rightTrigPositions = patch.getTrigPoints().getRightTrigPositions();
    const auto& leftTrigPositions = patch.getTrigPoints().getLeftTrigPositions();

    // Written so that a position that is not a number is refused as well.
    if (v >= faderRangeLow && v <= faderRangeHigh)
    {
        patch.getEngine()->sendNumberMessage (faderLooperTag, 0, v, patch.getEventTime());

        const auto previous = lastFaderValue;
        const auto count = crossingCount;

        // A point exactly at the new position is crossed, one exactly at the old is not. A point
        // whose enable or position is missing reads 0: it is skipped, or lies at the bottom.
        if (v > previous)
        {
            for (double i = 0.0; i < count; i += 1.0)
            {
                const auto point = static_cast<uint64_t> (i);

                if (rightEnableList[point] == 0.0)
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

                if (leftEnableList[point] == 0.0)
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
    faderRamp.receiveTargets (faderRampInput, patch.getSampleTimeNow(), patch.getSampleCounter(), patch.getSampleRate());

    takeNumberBoxValue (faderLogicBox, v);
}

void FaderRoad::sendCrossingTrigger (const list& trigger)
{
    auto& content = crossingMessageBox.content;
    copyListInPlace (content, trigger);
    patch.getEngine()->sendListMessage (listoutTag, crossingMessageBox.objectId, content, patch.getEventTime());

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

void FaderRoad::sendShakeTrigger (const list& trigger)
{
    auto& content = shakeMessageBox.content;
    copyListInPlace (content, trigger);
    patch.getEngine()->sendListMessage (listoutTag, shakeMessageBox.objectId, content, patch.getEventTime());

    quantizerTriggerIn (content);
}

double FaderRoad::stepCountACounter()
{
    const auto index = countAOffset + countACounter;
    countACounter = nextCount (countACounter);
    return index;
}

void FaderRoad::sendCounterTrigger (list& trigger)
{
    std::reverse (trigger.begin(), trigger.end());
    quantizerTriggerIn (trigger);
}

void FaderRoad::quantizerTriggerIn (const list& trigger)
{
    patch.getQuantizer().triggerIn (trigger, patch.getEventTime());
}

//==============================================================================
void FaderRoad::announceNumberBoxes()
{
    for (auto* box : { &faderLogicBox, &looperGateBox, &faderHandBox, &looperReplayBox, &idleFactorBox })
    {
        box->format = 6;
        patch.getEngine()->sendNumberMessage (setupTag, box->objectId, 1.0, patch.getEventTime());
    }
}

void FaderRoad::announceCrossingBox()
{
    setList (crossingMessageBox.content, { 15.0, 1.0 });
    patch.getEngine()->sendListMessage (listoutTag, crossingMessageBox.objectId, crossingMessageBox.content, patch.getEventTime());
}

void FaderRoad::announceShakeBox()
{
    setList (shakeMessageBox.content, { 17.0, 1.0 });
    patch.getEngine()->sendListMessage (listoutTag, shakeMessageBox.objectId, shakeMessageBox.content, patch.getEventTime());
}

FaderRoad::NumberBox* FaderRoad::findNumberBox (MessageTag objectId) noexcept
{
    for (auto* box : { &faderLogicBox, &looperGateBox, &faderHandBox, &looperReplayBox, &idleFactorBox })
        if (box->objectId == objectId)
            return box;

    return nullptr;
}

const FaderRoad::NumberBox* FaderRoad::getNumberBox (MessageTag objectId) const noexcept
{
    return const_cast<FaderRoad*> (this)->findNumberBox (objectId);
}

FaderRoad::MessageBox* FaderRoad::findMessageBox (MessageTag objectId) noexcept
{
    for (auto* box : { &shakeMessageBox, &crossingMessageBox })
        if (box->objectId == objectId)
            return box;

    return nullptr;
}

const FaderRoad::MessageBox* FaderRoad::getMessageBox (MessageTag objectId) const noexcept
{
    return const_cast<FaderRoad*> (this)->findMessageBox (objectId);
}

double FaderRoad::takeNumberBoxValue (NumberBox& box, double v)
{
    box.value = box.format == 6 ? v : std::trunc (v);
    patch.getEngine()->sendNumberMessage (valoutTag, box.objectId, box.value, patch.getEventTime());
    return box.value;
}

void FaderRoad::numberBoxValueIn (MessageTag objectId, double v)
{
    auto* box = findNumberBox (objectId);

    if (box == nullptr)
        return;

    const auto taken = takeNumberBoxValue (*box, v);

    // A value that enters the fader logic this way neither restarts the grace delay nor moves
    // the Fader parameter.
    if (box == &looperGateBox)
        looperGate = taken;
    else if (box == &faderHandBox && looperGate == 1.0)
        processFaderValue (taken);
    else if (box == &looperReplayBox && looperGate == 2.0)
        processFaderValue (taken);
}

void FaderRoad::numberBoxFormatIn (MessageTag objectId, double v)
{
    auto* box = findNumberBox (objectId);

    if (box == nullptr)
        return;

    if (v > 6.0)
        box->format = 6;
    else if (v > 0.0)
        box->format = static_cast<int> (v);
    else
        box->format = 0;
}

void FaderRoad::messageBoxContentIn (MessageTag objectId, const double* values, uint64_t count)
{
    auto* box = findMessageBox (objectId);

    if (box == nullptr)
        return;

    // The box only shows what it was given; it passes nothing down the trigger path.
    box->content.resize (count);

    if (count != 0)
        currentPlatform->memcpy (box->content.begin(), values, static_cast<size_t> (count) * sizeof (double));

    patch.getEngine()->sendListMessage (listoutTag, box->objectId, box->content, patch.getEventTime());
}

} // namespace Tessera
