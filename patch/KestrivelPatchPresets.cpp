#include "KestrivelPatch.h"

#include "SubpatcherFrame.h"

#include "TesseraPatcherStateInterface.h"

#include <variant>

namespace Tessera
{

namespace
{
    /** Reads the "value" of a parameter's sub-state; false when there is none or it is no double. */
    bool readPresetValue (PatcherStateInterface& parameterState, double& value)
    {
        if (! parameterState.contains ("value"))
            return false;

        // The tree can only tell a value's kind by refusing a read of another kind. A preset may
        // be applied on the audio thread, so the refusal ends here and the parameter is skipped.
        try
        {
            value = parameterState.getDouble ("value");
            return true;
        }
        catch (const std::bad_variant_access&)
        {
            return false;
        }
    }
}

//==============================================================================
void KestrivelPatch::getPreset (PatcherStateInterface& preset)
{
    preset.add ("__presetid", "tessera");

    for (Index i = 0; i < numOwnParameters; ++i)
        preset.getSubState (getParameterName (static_cast<ParameterIndex> (i))).add ("value", parameters[i].value);

    auto& subStates = preset.getSubState ("__sps");
    forEachSubpatcher ([&subStates] (SubpatcherFrame& s) { s.getPreset (subStates.getSubState (s.getPatchName())); });
}

void KestrivelPatch::setPreset (MillisecondTime time, PatcherStateInterface& preset)
{
    syncEventTime (time);

    // In index order, so each handler sees the lower parameters at their new values already.
    for (Index i = 0; i < numOwnParameters; ++i)
    {
        const auto index = static_cast<ParameterIndex> (i);
        auto& parameterState = preset.getSubState (getParameterName (index));
        double value = 0.0;

        if (! parameterState.isEmpty() && readPresetValue (parameterState, value))
            setParameterValue (index, value, time);
    }
}

} // namespace Tessera
