#include "GainTaper.h"

namespace Tessera
{

namespace
{
    /** Makes the list hold just the one value, in the storage it already has. */
    void storeSingleValue (list& target, double value)
    {
        target.clear();
        target.push (value);
    }
}

void KestrivelPatch::GainTaper::initialize()
{
    SubpatcherFrame::initialize();

    threshold = -55.0;
    passGateControl = 0.0;
    taperGateControl = 0.0;
    inverterOperand = 1.0;
    taperMap = ScaleMap { -55.0, -72.0, -65.0, -100.0, 1.0 };
    scaleInputList.clear();
    scaleOutputList.clear();

    // Both lists hold one value at a time, so their first storage is all they ever need.
    scaleInputList.reserve (1);
    scaleOutputList.reserve (1);
}

double KestrivelPatch::GainTaper::onGainInput (double gainDb, MillisecondTime time)
{
    syncEventTime (time);

    // Written so that a value that is not a number takes the taper path.
    const auto above = gainDb > threshold ? 1.0 : 0.0;
    taperGateControl = inverterOperand - above;
    passGateControl = above;

    if (taperGateControl == 1.0)
    {
        storeSingleValue (scaleInputList, gainDb);
        const auto tapered = taperMap.map (gainDb);
        storeSingleValue (scaleOutputList, tapered);
        return tapered;
    }

    return gainDb;
}

} // namespace Tessera
