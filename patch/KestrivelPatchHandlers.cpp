#include "KestrivelPatch.h"

namespace Tessera
{

// The change handlers the setters end in. They prepare the state that the event side, the
// quantiser, the players, the filters and the tapers work from.

void KestrivelPatch::onFaderChanged (ParameterValue)
{
}

void KestrivelPatch::onLooperClearChanged (ParameterValue)
{
}

void KestrivelPatch::setTrigPointMargin (double margin)
{
    trigPointMargin = margin;
}

void KestrivelPatch::onQuantizeChanged (ParameterValue)
{
}

void KestrivelPatch::onTrigARightChanged (ParameterValue v)  { onTrigEnableChanged (true, 0, v); }
void KestrivelPatch::onTrigBRightChanged (ParameterValue v)  { onTrigEnableChanged (true, 1, v); }
void KestrivelPatch::onTrigCRightChanged (ParameterValue v)  { onTrigEnableChanged (true, 2, v); }
void KestrivelPatch::onTrigDRightChanged (ParameterValue v)  { onTrigEnableChanged (true, 3, v); }
void KestrivelPatch::onTrigERightChanged (ParameterValue v)  { onTrigEnableChanged (true, 4, v); }
void KestrivelPatch::onTrigFRightChanged (ParameterValue v)  { onTrigEnableChanged (true, 5, v); }
void KestrivelPatch::onTrigGRightChanged (ParameterValue v)  { onTrigEnableChanged (true, 6, v); }
void KestrivelPatch::onTrigHRightChanged (ParameterValue v)  { onTrigEnableChanged (true, 7, v); }
void KestrivelPatch::onTrigALeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 0, v); }
void KestrivelPatch::onTrigBLeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 1, v); }
void KestrivelPatch::onTrigCLeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 2, v); }
void KestrivelPatch::onTrigDLeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 3, v); }
void KestrivelPatch::onTrigELeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 4, v); }
void KestrivelPatch::onTrigFLeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 5, v); }
void KestrivelPatch::onTrigGLeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 6, v); }
void KestrivelPatch::onTrigHLeftChanged (ParameterValue v)   { onTrigEnableChanged (false, 7, v); }

void KestrivelPatch::onTrigEnableChanged (bool, int, ParameterValue)
{
}

void KestrivelPatch::onBaseNoteChanged (ParameterValue)
{
}

void KestrivelPatch::onGlobalGainChanged (ParameterValue)
{
}

void KestrivelPatch::onGlobalPanChanged()
{
}

void KestrivelPatch::onGlobalPitchChanged (ParameterValue)
{
}

void KestrivelPatch::onGroup1GainChanged (ParameterValue v)  { onGroupGainChanged (1, v); }
void KestrivelPatch::onGroup2GainChanged (ParameterValue v)  { onGroupGainChanged (2, v); }
void KestrivelPatch::onGroup3GainChanged (ParameterValue v)  { onGroupGainChanged (3, v); }
void KestrivelPatch::onGroup4GainChanged (ParameterValue v)  { onGroupGainChanged (4, v); }
void KestrivelPatch::onGroup5GainChanged (ParameterValue v)  { onGroupGainChanged (5, v); }
void KestrivelPatch::onGroup6GainChanged (ParameterValue v)  { onGroupGainChanged (6, v); }
void KestrivelPatch::onGroup7GainChanged (ParameterValue v)  { onGroupGainChanged (7, v); }
void KestrivelPatch::onGroup8GainChanged (ParameterValue v)  { onGroupGainChanged (8, v); }

void KestrivelPatch::onGroupGainChanged (int, ParameterValue)
{
}

void KestrivelPatch::onGroup1FilterChanged (ParameterValue v)  { onGroupFilterChanged (1, v); }
void KestrivelPatch::onGroup2FilterChanged (ParameterValue v)  { onGroupFilterChanged (2, v); }
void KestrivelPatch::onGroup3FilterChanged (ParameterValue v)  { onGroupFilterChanged (3, v); }
void KestrivelPatch::onGroup4FilterChanged (ParameterValue v)  { onGroupFilterChanged (4, v); }
void KestrivelPatch::onGroup5FilterChanged (ParameterValue v)  { onGroupFilterChanged (5, v); }
void KestrivelPatch::onGroup6FilterChanged (ParameterValue v)  { onGroupFilterChanged (6, v); }
void KestrivelPatch::onGroup7FilterChanged (ParameterValue v)  { onGroupFilterChanged (7, v); }
void KestrivelPatch::onGroup8FilterChanged (ParameterValue v)  { onGroupFilterChanged (8, v); }

void KestrivelPatch::onGroupFilterChanged (int, ParameterValue)
{
}

} // namespace Tessera
