#include "GroupFilter.h"

namespace Tessera
{

void KestrivelPatch::GroupFilter::initialize()
{
    SubpatcherFrame::initialize();

    // Both ramps jump straight to each new cut-off.
    for (auto* ramp : { &highPassRamp, &lowPassRamp })
    {
        ramp->rampTimeMs = 0.0;
        ramp->keepTime = 0.0;
        ramp->heldValue = 5.0;
    }
}

void KestrivelPatch::GroupFilter::setFilterValue (double, MillisecondTime)
{
}

} // namespace Tessera
