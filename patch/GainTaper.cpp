#include "GainTaper.h"

namespace Tessera
{

void KestrivelPatch::GainTaper::initialize()
{
    SubpatcherFrame::initialize();

    threshold = -55.0;
    taperMap = ScaleMap { -55.0, -72.0, -65.0, -100.0, 1.0 };
}

} // namespace Tessera
