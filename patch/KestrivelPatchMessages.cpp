#include "KestrivelPatch.h"

#include "SubpatcherFrame.h"
#include "TriggerQuantizer.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

namespace
{
    constexpr MessageTag valinTag = messageTag ("valin");
    constexpr MessageTag valoutTag = messageTag ("valout");
    constexpr MessageTag formatTag = messageTag ("format");
    constexpr MessageTag listinTag = messageTag ("listin");
    constexpr MessageTag listoutTag = messageTag ("listout");
    constexpr MessageTag refreshTrigPointsTag = messageTag ("Refresh Trig Points");
    constexpr MessageTag kitGroupsTag = messageTag ("Kit Groups");
    constexpr MessageTag kitGainsTag = messageTag ("Kit Gains");
    constexpr MessageTag kitPansTag = messageTag ("Kit Pans");
    constexpr MessageTag kitPitchesTag = messageTag ("Kit Pitches");
    constexpr MessageTag midiNotesTag = messageTag ("midiNotes");

    // Kit values come from kit files: what is not a number reads as the neutral value, and the
    // rest is kept within what a group voice can take, so nothing unusable reaches the mix.
    double kitGroupValue (double v) noexcept  { return std::isfinite (v) ? v : 1.0; }
    double kitGainValue (double v) noexcept   { return std::isfinite (v) ? std::clamp (v, -72.0, 24.0) : 0.0; }
    double kitPanValue (double v) noexcept    { return std::isfinite (v) ? std::clamp (v, -1.0, 1.0) : 0.0; }
    double kitPitchValue (double v) noexcept  { return std::isfinite (v) ? std::clamp (v, -48.0, 48.0) : 0.0; }

    // Note numbers are kept as they come: one outside 0 to 127 still plays its hit, without a note.
    double noteValue (double v) noexcept      { return v; }
}

//==============================================================================
void KestrivelPatch::processNumberMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, ParameterValue number)
{
    syncEventTime (*this, time);

    if (tag == valinTag)
        numberBoxValueIn (objectId, number);
    else if (tag == formatTag)
        numberBoxFormatIn (objectId, number);
    else
        listIn (tag, objectId, &number, 1);

    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processNumberMessage (tag, objectId, time, number); });
}

void KestrivelPatch::processListMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& payload)
{
    syncEventTime (*this, time);

    // A number box takes numbers only; a list sent to one is just handed on.
    if (tag != valinTag && tag != formatTag)
        listIn (tag, objectId, payload.begin(), payload.size());

    forEachSubpatcher ([&] (SubpatcherFrame& s) { s.processListMessage (tag, objectId, time, payload); });
}

void KestrivelPatch::listIn (MessageTag tag, MessageTag objectId, const double* values, uint64_t count)
{
    if (tag == listinTag)
        messageBoxContentIn (objectId, values, count);
    else if (tag == refreshTrigPointsTag)
        updateTrigPoints();
    else if (tag == kitGroupsTag)
        kitListIn (kitGroupList, values, count, kitGroupValue);
    else if (tag == kitGainsTag)
        kitListIn (kitGainList, values, count, kitGainValue);
    else if (tag == kitPansTag)
        kitListIn (kitPanList, values, count, kitPanValue);
    else if (tag == kitPitchesTag)
        kitListIn (kitPitchList, values, count, kitPitchValue);
    else if (tag == midiNotesTag)
    {
        // One table serves the notes sent and the notes that come in.
        auto& quantizer = getQuantizer();
        syncEventTime (quantizer, eventTime);
        kitListIn (quantizer.noteOutTable, values, count, noteValue);
        kitListIn (quantizer.noteInTable, values, count, noteValue);
    }
}

//==============================================================================
KestrivelPatch::NumberBox* KestrivelPatch::findNumberBox (MessageTag objectId) noexcept
{
    for (auto* box : { &faderLogicBox, &looperGateBox, &faderHandBox, &looperReplayBox, &idleFactorBox })
        if (box->objectId == objectId)
            return box;

    return nullptr;
}

double KestrivelPatch::takeNumberBoxValue (NumberBox& box, double v)
{
    box.value = box.format == 6 ? v : std::trunc (v);
    getEngine()->sendNumberMessage (valoutTag, box.objectId, box.value, eventTime);
    return box.value;
}

void KestrivelPatch::numberBoxValueIn (MessageTag objectId, double v)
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

void KestrivelPatch::numberBoxFormatIn (MessageTag objectId, double v)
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

KestrivelPatch::MessageBox* KestrivelPatch::findMessageBox (MessageTag objectId) noexcept
{
    for (auto* box : { &shakeMessageBox, &crossingMessageBox })
        if (box->objectId == objectId)
            return box;

    return nullptr;
}

void KestrivelPatch::messageBoxContentIn (MessageTag objectId, const double* values, uint64_t count)
{
    auto* box = findMessageBox (objectId);

    if (box == nullptr)
        return;

    // The box only shows what it was given; it passes nothing down the trigger path.
    box->content.resize (count);

    if (count != 0)
        currentPlatform->memcpy (box->content.begin(), values, static_cast<size_t> (count) * sizeof (double));

    getEngine()->sendListMessage (listoutTag, box->objectId, box->content, eventTime);
}

void KestrivelPatch::kitListIn (list& target, const double* values, uint64_t count, double (*readValue) (double))
{
    // Storage held from the start covers a whole kit, so a kit change allocates nothing.
    target.resize (count);

    for (uint64_t i = 0; i < count; ++i)
        target[i] = readValue (values[i]);
}

} // namespace Tessera
