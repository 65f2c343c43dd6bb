#pragma once

#include "SubpatcherFrame.h"

namespace Tessera
{

/** The trigger quantiser: passes each hit on at once or holds it for the host's tempo grid,
    sends hits out as MIDI notes and turns incoming MIDI notes into hits. */
class KestrivelPatch::TriggerQuantizer : public KestrivelPatch::SubpatcherFrame
{
public:
    using SubpatcherFrame::SubpatcherFrame;

    void initialize() override;

    size_t getNumMidiInputPorts() const override   { return 1; }
    size_t getNumMidiOutputPorts() const override  { return 1; }

    DataRefIndex getNumDataRefs() const override  { return 1; }
    DataRef* getDataRef (DataRefIndex index) override;

    /** The quantiser's MIDI entry; the parent hands it every MIDI event on port 0. */
    void processMidiEvent (MillisecondTime time, int port, const uint8_t* data, size_t length) override;

    /** One MIDI message: its status kind (low four bits cleared) and its channel, 1 to 16. */
    void handleMidiNote (int statusKind, int channel, const uint8_t* data);

    /** Chooses between passing hits at once and holding them for the grid of the given
        "Quantize" choice (0 "Ext" to 7 "Off"). */
    void updateQuantizeMode (double mode);

    static constexpr DataRefIndex noteStatusDataRefIndex = 29;

    double quantizeSetting = 0.0;
    double holdMode = 0.0;
    double midiInputPass = 0.0;
    double inputBaseNote = 0.0;
    double outputBaseNote = 0.0;

    /** The quantiser's own buffer of sounding notes; the engine never sees it. */
    DataRef noteStatusDataRef;
};

//==============================================================================
/** The trigger quantiser of the whole patch. */
class KestrivelPatch::Subpatcher_514 final : public KestrivelPatch::TriggerQuantizer
{
public:
    Subpatcher_514() noexcept : TriggerQuantizer ("p_obj-160") {}
};

} // namespace Tessera
