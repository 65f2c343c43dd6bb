#pragma once

#include "PatchHelpers.h"
#include "SegmentRamp.h"

#include "TesseraList.h"

#include <array>

namespace Tessera
{

class KestrivelPatch;

/** The fader road: the looper gate and its grace delay, the number and message boxes along the
    way, and the crossing, counter and shake hits that fader positions make on their way to the
    trigger quantiser. Crossing an enabled trig point fires it (right points on the way up, left
    points on the way down), crossing the outermost points also steps a counter through four
    samples, and a reversal by more than the shake threshold fires a shake. */
class FaderRoad
{
public:
    explicit FaderRoad (KestrivelPatch& owner) noexcept : patch (owner) {}

    /** Fires GraceTime after the last Fader change: the fader then counts as idle. */
    static constexpr ClockId graceDelayClock = -1357044121;

    /** The fader road's state as initialisation leaves it. */
    void initialize();

    //==============================================================================
    // Parameter handlers

    /** A new "Fader" value: takes the road back from the looper and restarts the grace delay. */
    void onFaderChanged (double v);
    void onLooperEnableChanged (double v);
    void setGraceTime (double milliseconds) noexcept  { idleDelaySetting = milliseconds; }

    /** The enable of trig point 0 to 7 on one side. */
    void onTrigEnableChanged (bool rightSide, int position, double v);

    /** "Shaker" maps inversely onto the shake threshold, 0.99 - 0.98 x value. */
    void setShaker (double v);
    void setShakeRight (double v);
    void setShakeLeft (double v);

    /** What the start-up list hands the road: the points the crossings walk, the index of the
        top right point (which steps COUNTB) and the base of the shake indices. */
    void setStartupCounts (double crossings, double countBIndex, double shakeBase) noexcept;

    //==============================================================================
    // Clocks

    /** The grace delay has run out: the looper keeps its loop and, when enabled, takes over. */
    void onGraceDelayClock();

    /** One looper sample: number_obj-212 shows it, and while the gate is 2 it moves the fader. */
    void onLooperSampleClock (double v);

    //==============================================================================
    /** The fader logic's entry for each new fader position. */
    void processFaderValue (double v);

    /** Plays the ramp that follows every fader position, for its scope, into the given signal;
        a ramp that holds still is handed over as its value instead. */
    SignalView playFaderRamp (double* signal, size_t frames, uint64_t counter)
    {
        if (faderRamp.isSteady())
            return SignalView::holding (faderRamp.getHeldValue());

        faderRamp.play (signal, frames, counter);
        return SignalView::of (signal);
    }

    //==============================================================================
    // The road's boxes

    /** One of the road's number boxes: the value it shows and its display format, 6 keeping
        values as they come, 0 to 5 truncating them toward zero. */
    struct NumberBox
    {
        MessageTag objectId = 0;
        double value = 0.0;
        int format = 6;
    };

    /** One of the road's message boxes and the list it shows. */
    struct MessageBox
    {
        MessageTag objectId = 0;
        list content;
    };

    /** Initialisation's announcements: each number box sets itself up, and each message box
        shows its first hit. */
    void announceNumberBoxes();
    void announceCrossingBox();
    void announceShakeBox();

    /** "valin" and "format" for one of the number boxes; "listin" for one of the message boxes. */
    void numberBoxValueIn (MessageTag objectId, double v);
    void numberBoxFormatIn (MessageTag objectId, double v);
    void messageBoxContentIn (MessageTag objectId, const double* values, uint64_t count);

    /** The box with that object id, or null. */
    const NumberBox* getNumberBox (MessageTag objectId) const noexcept;
    const MessageBox* getMessageBox (MessageTag objectId) const noexcept;

    //==============================================================================
    /** Which source drives the fader logic: 1 the Fader parameter, 2 the looper, else neither. */
    double getLooperGate() const noexcept        { return looperGate; }
    double getLooperGateFactor() const noexcept  { return looperGateFactor; }

    /** 0 while the fader moves (the looper records), 1 once the grace delay has run out. */
    double getLooperGateLevel() const noexcept   { return looperGateLevel; }

    double getGraceTime() const noexcept         { return idleDelaySetting; }
    double getLastFaderValue() const noexcept    { return lastFaderValue; }
    double getShakeThreshold() const noexcept    { return shakeThreshold; }
    double getShakeRightEnable() const noexcept  { return shakeRightEnable; }
    double getShakeLeftEnable() const noexcept   { return shakeLeftEnable; }
    double getLooperEnable() const noexcept      { return looperEnableValue; }
    double getCrossingCount() const noexcept     { return crossingCount; }
    double getShakeIndexBase() const noexcept    { return shakeIndexBase; }
    double getCountBTriggerIndex() const noexcept { return countBTriggerIndex; }

private:
    friend class PatchTestAccess;

    NumberBox* findNumberBox (MessageTag objectId) noexcept;
    MessageBox* findMessageBox (MessageTag objectId) noexcept;

    /** The box takes a value by its format and reports it with "valout"; answers the value. */
    double takeNumberBoxValue (NumberBox& box, double v);

    void sendCrossingTrigger (const list& trigger);
    void sendShakeTrigger (const list& trigger);
    double stepCountACounter();
    void sendCounterTrigger (list& trigger);
    void quantizerTriggerIn (const list& trigger);

    KestrivelPatch& patch;

    // The gate: looperEnableValue x looperGateFactor + looperGateOffset
    double looperEnableValue = 0.0;
    double idleDelaySetting = 0.0;
    double graceDelayTime = 500.0;
    double looperGateFactor = 0.0;
    double looperGateOffset = 1.0;
    double looperGate = 0.0;
    double looperGateLevel = 0.0;

    NumberBox faderLogicBox { messageTag ("number_obj-209") };
    NumberBox looperGateBox { messageTag ("number_obj-210") };
    NumberBox faderHandBox { messageTag ("number_obj-211") };
    NumberBox looperReplayBox { messageTag ("number_obj-212") };
    NumberBox idleFactorBox { messageTag ("number_obj-370") };
    MessageBox shakeMessageBox { messageTag ("message_obj-50"), {} };
    MessageBox crossingMessageBox { messageTag ("message_obj-64"), {} };

    // Crossings, counters and shakes
    double faderRangeLow = 0.0;
    double faderRangeHigh = 1.0;
    double lastFaderValue = 0.0;
    double shakeExtreme = -1.0;
    double shakeDirection = 0.0;
    double shakeSetSelect = 0.0;
    double countATriggerIndex = 0.0;
    double countACounter = 0.0;
    double countBCounter = 0.0;
    double countAOffset = 20.0;
    double countBOffset = 24.0;
    double crossingCount = 8.0;
    double shakeIndexBase = 8.0;
    double countBTriggerIndex = 15.0;

    ScaleMap shakerMap { 0.0, 1.0, 0.99, 0.01, 1.0 };
    double shakeThreshold = 0.01;
    double shakeRightEnable = 1.0;
    double shakeLeftEnable = 1.0;

    /** The trig-enable parameters by point A to H, and the lists the crossings read. */
    std::array<double, 8> rightEnableFlags {};
    std::array<double, 8> leftEnableFlags {};
    list rightEnableList;
    list leftEnableList;

    // Lists kept for every hit, so that a fader move needs no new storage
    list triggerScratch;
    list counterTrigger;
    list faderRampInput;
    SegmentRamp faderRamp { 0.0, 1.0 };
};

} // namespace Tessera
