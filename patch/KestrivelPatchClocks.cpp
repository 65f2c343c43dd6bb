#include "KestrivelPatch.h"

namespace Tessera
{

// The patch's own clocks that end the grace delay and bring the looper's samples in. Both are
// handed over by processClockEvent once it has taken the clock's time.

void KestrivelPatch::onGraceDelayClock()
{
    takeNumberBoxValue (idleFactorBox, 1.0);
    looperGateFactor = 1.0;

    // The gate opens to the looper only when "Looper Enable" is on; the looper keeps its loop
    // either way until the fader moves again.
    looperGate = takeNumberBoxValue (looperGateBox, looperEnableValue * looperGateFactor + looperGateOffset);
    looperGateLevel = 1.0;
}

void KestrivelPatch::onLooperSampleClock (double v)
{
    const auto sample = takeNumberBoxValue (looperReplayBox, v);

    if (looperGate == 2.0)
        processFaderValue (sample);
}

} // namespace Tessera
