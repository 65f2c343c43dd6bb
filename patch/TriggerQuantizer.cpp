#include "TriggerQuantizer.h"

namespace Tessera
{

void KestrivelPatch::TriggerQuantizer::initialize()
{
    SubpatcherFrame::initialize();

    quantizeSetting = 0.0;
    holdMode = 0.0;
    midiInputPass = 0.0;
    inputBaseNote = 0.0;
    outputBaseNote = 0.0;
}

DataRef* KestrivelPatch::TriggerQuantizer::getDataRef (DataRefIndex index)
{
    return index == noteStatusDataRefIndex ? &noteStatusDataRef : nullptr;
}

void KestrivelPatch::TriggerQuantizer::processMidiEvent (MillisecondTime time, int, const uint8_t* data, size_t length)
{
    syncEventTime (*this, time);

    if (data == nullptr || length == 0)
        return;

    const auto status = static_cast<int> (data[0]);
    handleMidiNote (status & 0xF0, (status & 0x0F) + 1, data);
}

void KestrivelPatch::TriggerQuantizer::handleMidiNote (int, int, const uint8_t*)
{
}

void KestrivelPatch::TriggerQuantizer::updateQuantizeMode (double)
{
}

} // namespace Tessera
