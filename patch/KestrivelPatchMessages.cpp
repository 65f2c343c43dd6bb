/*
 * Routes number, list and bang messages to the patch's own parts by tag, then hands each one on to
 * the subpatchers with its original arguments. Numbers that are not meant for a number box become
 * one-element lists, so listIn is the shared dispatch for numbers and lists. Each entry point
 * moves the clock to the message's time first, because the note-table calls read clock.eventTime.
 */
#include "KestrivelPatch.h"

#include "SubpatcherFrame.h"
#include "TriggerQuantizer.h"

namespace Tessera
{

namespace
{
    constexpr MessageTag valinTag = messageTag ("valin");
    constexpr MessageTag formatTag = messageTag ("format");
    constexpr MessageTag listinTag = messageTag ("listin");
    constexpr MessageTag refreshTrigPointsTag = messageTag ("Refresh Trig Points");
    constexpr MessageTag kitGroupsTag = messageTag ("Kit Groups");
    constexpr MessageTag kitGainsTag = messageTag ("Kit Gains");
    constexpr MessageTag kitPansTag = messageTag ("Kit Pans");
    constexpr MessageTag kitPitchesTag = messageTag ("Kit Pitches");
    constexpr MessageTag midiNotesTag = messageTag ("midiNotes");
    constexpr MessageTag startupBangTag = messageTag ("startupbang");
    // The startup list goes out only for a bang that carries this id as well as the startupbang
    // tag.
    constexpr MessageTag startupObjectId = messageTag ("loadmess_obj-15");
}

//==============================================================================
void KestrivelPatch::processNumberMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, ParameterValue number)
{
    syncEventTime (time);

    // A single 0.5 tagged Kit Gains takes the last branch and reaches setKitGains with a count of
    // 1. The pointer is to this call's own argument, so it is valid only until the call returns.
    if (tag == valinTag)
        faderRoad.numberBoxValueIn (objectId, number);
    else if (tag == formatTag)
        faderRoad.numberBoxFormatIn (objectId, number);
    else
        listIn (tag, objectId, &number, 1);

    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processNumberMessage (tag, objectId, time, number); });
}

void KestrivelPatch::processListMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& payload)
{
    syncEventTime (time);

    // A number box takes numbers only; a list sent to one is just handed on.
    if (tag != valinTag && tag != formatTag)
        listIn (tag, objectId, payload.begin(), payload.size());

    forEachSubpatcher ([&] (SubpatcherFrame& s) { s.processListMessage (tag, objectId, time, payload); });
}

void KestrivelPatch::processBangMessage (MessageTag tag, MessageTag objectId, MillisecondTime time)
{
    syncEventTime (time);

    // A midiNotes bang carries no values and clears the note tables, while a midiNotes number or
    // list goes through listIn to setNoteTable.
    if (tag == refreshTrigPointsTag)
        trigPoints.updateTrigPoints();
    else if (tag == startupBangTag && objectId == startupObjectId)
        distributeStartupList();
    else if (tag == midiNotesTag)
        getQuantizer().clearNoteTables (clock.eventTime);

    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.processBangMessage (tag, objectId, time); });
}

void KestrivelPatch::listIn (MessageTag tag, MessageTag objectId, const double* values, uint64_t count)
{
    // The object id matters only to listin. Refresh Trig Points ignores the values, so a number, a
    // list and a bang have the same effect; a tag that matches no branch changes nothing here.
    if (tag == listinTag)
        faderRoad.messageBoxContentIn (objectId, values, count);
    else if (tag == refreshTrigPointsTag)
        trigPoints.updateTrigPoints();
    else if (tag == kitGroupsTag)
        kitRouting.setKitGroups (values, count);
    else if (tag == kitGainsTag)
        kitRouting.setKitGains (values, count);
    else if (tag == kitPansTag)
        kitRouting.setKitPans (values, count);
    else if (tag == kitPitchesTag)
        kitRouting.setKitPitches (values, count);
    else if (tag == midiNotesTag)
        getQuantizer().setNoteTable (values, count, clock.eventTime);
}

} // namespace Tessera
