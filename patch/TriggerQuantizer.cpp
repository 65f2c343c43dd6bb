#include "TriggerQuantizer.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

namespace
{
    constexpr MessageTag valoutTag = messageTag ("valout");
    constexpr MessageTag valinTag = messageTag ("valin");
    constexpr MessageTag formatTag = messageTag ("format");
    constexpr MessageTag setupTag = messageTag ("setup");
    constexpr MessageTag bangoutTag = messageTag ("bangout");
    constexpr MessageTag banginTag = messageTag ("bangin");
    constexpr MessageTag startupBangTag = messageTag ("startupbang");
    constexpr MessageTag tempoBoxId = messageTag ("p_obj-160/number_obj-2");
    constexpr MessageTag playToggleId = messageTag ("p_obj-160/toggle_obj-65");
    constexpr MessageTag refreshButtonId = messageTag ("p_obj-160/button_obj-169");
    constexpr MessageTag startupObjectId = messageTag ("p_obj-160/loadbang_obj-131");
    constexpr MessageTag trigTag = messageTag ("Trig");

    constexpr int noteOnStatus = 144;
    constexpr int midiPort = 0;
    constexpr double noteLengthMs = 100.0;
    constexpr double velocityScale = 127.0;
    constexpr double highestNote = 127.0;
    constexpr double highestInputOffset = 27.0;

    /** "Quantize" 7: every hit passes at once. */
    constexpr double quantizeOff = 7.0;

    /** A MIDI data byte from a number, kept within 0 to 127. */
    int midiByte (double x) noexcept
    {
        if (! (x > 0.0))
            return 0;

        return x >= highestNote ? 127 : static_cast<int> (x);
    }
}

//==============================================================================
void KestrivelPatch::TriggerQuantizer::initialize()
{
    SubpatcherFrame::initialize();

    quantizeSetting = 0.0;
    holdMode = 0.0;
    extEnable = 0.0;
    midiInputPass = 0.0;
    gridEnables.clear();
    gridEnables.reserve (8);

    for (auto& grid : grids)
    {
        grid.enable = 0.0;
        grid.periodMs = 0.0;
        grid.nextTick = -1.0;
        grid.lastTick = -1.0;
    }

    pendingHits.resize (numTriggers);
    std::fill (pendingHits.begin(), pendingHits.end(), 0.0);

    tempoBox = Display {};
    playToggle = Display {};
    lastUsableTempo = 120.0;

    // Room for a whole note table, so that "midiNotes" never needs new storage.
    for (auto* table : { &noteOutTable, &noteInTable })
    {
        table->clear();
        table->reserve (32);

        for (uint64_t i = 0; i < numTriggers; ++i)
            table->push (static_cast<double> (i));
    }

    inputBaseNote = 0.0;
    outputBaseNote = 0.0;
    noteVelocity = 127.0;
    inputVelocity = 0.0;
    releasedHit.reserve (2);
    midiHit.reserve (2);

    noteStatusDataRef.setName ("makenote_01_noteStatusobj");
    noteStatusDataRef.setTag ("buffer");
    noteStatusDataRef.setIndex (noteStatusDataRefIndex);

    if (! noteStatus)
        noteStatus = DataViewRef<unsigned int, IntBuffer> (new IntBuffer (&noteStatusDataRef));
}

DataRef* KestrivelPatch::TriggerQuantizer::getDataRef (DataRefIndex index)
{
    return index == noteStatusDataRefIndex ? &noteStatusDataRef : nullptr;
}

//==============================================================================
void KestrivelPatch::TriggerQuantizer::setQuantize (double value, MillisecondTime time)
{
    syncEventTime (time);
    quantizeSetting = value;

    const auto mode = std::trunc (value);
    updateQuantizeMode (mode);

    // Under "Ext" incoming notes only release the held hits; they play none themselves.
    midiInputPass = mode != 0.0 ? 1.0 : 0.0;
}

void KestrivelPatch::TriggerQuantizer::setBaseNote (double note, MillisecondTime time)
{
    syncEventTime (time);
    inputBaseNote = note;
    outputBaseNote = note;
}

void KestrivelPatch::TriggerQuantizer::triggerIn (const list& trigger, MillisecondTime time)
{
    syncEventTime (time);

    if (holdMode == 1.0)
    {
        playTriggerNote (trigger.size(), trigger.begin());
        outputTrigger (trigger);
    }
    else if (holdMode == 2.0)
    {
        // A later hit of the same index before the next tick takes the place of the first;
        // one with velocity 0 leaves nothing held.
        const auto index = std::trunc (trigger[0]);
        const auto position = index >= 0.0 ? static_cast<uint64_t> (index) : pendingHits.size();
        pendingHits[position] = trigger[1];
    }
}

void KestrivelPatch::TriggerQuantizer::setNoteTable (const double* values, uint64_t count, MillisecondTime time)
{
    syncEventTime (time);

    // Storage held from the start covers a whole table, so a new one allocates nothing.
    for (auto* table : { &noteOutTable, &noteInTable })
    {
        table->resize (count);

        for (uint64_t i = 0; i < count; ++i)
            (*table)[i] = values[i];
    }
}

void KestrivelPatch::TriggerQuantizer::clearNoteTables (MillisecondTime time)
{
    syncEventTime (time);
    noteOutTable.clear();
    noteInTable.clear();
}

void KestrivelPatch::TriggerQuantizer::allocateNoteStatus (uint64_t bytes)
{
    noteStatusDataRef.requestedSizeInBytes = std::max<uint64_t> (noteStatusDataRef.requestedSizeInBytes, bytes);
    noteStatus->allocateIfNeeded();

    if (noteStatusDataRef.requestedSizeInBytes != 0)
    {
        if (noteStatusDataRef.fresh)
            currentPlatform->memset (noteStatusDataRef.data, 0, static_cast<size_t> (noteStatusDataRef.sizeInBytes));

        getEngine()->sendDataRefUpdated (noteStatusDataRefIndex);
    }
}

const char* KestrivelPatch::TriggerQuantizer::resolveTag (MessageTag tag) const
{
    switch (tag)
    {
        case valoutTag:        return "valout";
        case valinTag:         return "valin";
        case formatTag:        return "format";
        case setupTag:         return "setup";
        case bangoutTag:       return "bangout";
        case banginTag:        return "bangin";
        case startupBangTag:   return "startupbang";
        case tempoBoxId:       return "p_obj-160/number_obj-2";
        case playToggleId:     return "p_obj-160/toggle_obj-65";
        case refreshButtonId:  return "p_obj-160/button_obj-169";
        case startupObjectId:  return "p_obj-160/loadbang_obj-131";
        default:               return nullptr;
    }
}

//==============================================================================
void KestrivelPatch::TriggerQuantizer::announceObjects()
{
    tempoBox.format = 6;
    getEngine()->sendNumberMessage (setupTag, tempoBoxId, 1.0, getEventTime());

    tempoBox.lastValue = tempoBox.value;
    playToggle.lastValue = playToggle.value;
}

void KestrivelPatch::TriggerQuantizer::startClocks()
{
    auto* engine = getEngine();
    engine->scheduleClockEvent (this, startupRefreshClock, getEventTime());

    for (size_t k = 0; k < grids.size(); ++k)
    {
        if (grids[k].enable != 0.0)
        {
            grids[k].enable = 1.0;
            restartGridClock (k, 1.0);
        }
    }

    setGridPeriods();
}

void KestrivelPatch::TriggerQuantizer::setGridPeriods()
{
    for (size_t k = 0; k < grids.size(); ++k)
    {
        grids[k].periodMs = std::max (0.0, 60.0 / tempoNow() * grids[k].beats * 1000.0);
        restartGridClock (k, 1.0);
    }
}

double KestrivelPatch::TriggerQuantizer::tempoNow()
{
    const auto tempo = getPatcher()->getTransport().getTempoAtTime (getEventTime());

    // With no positive tempo the grid would have no length, and a clock with no length re-arms
    // itself at the very time it fires.
    if (std::isfinite (tempo) && tempo > 0.0)
        lastUsableTempo = tempo;

    return lastUsableTempo;
}

//==============================================================================
void KestrivelPatch::TriggerQuantizer::updateQuantizeMode (double mode)
{
    gridEnables.resize (7);
    std::fill (gridEnables.begin(), gridEnables.end(), 0.0);

    const auto playing = getPatcher()->getTransport().getTransportStateAtTime (getEventTime()) != 0.0;

    // "Ext" holds whether or not the host plays; a grid holds only while it plays.
    if (mode == quantizeOff)
    {
        holdMode = 1.0;
    }
    else if (playing || mode == 0.0)
    {
        holdMode = 2.0;
        gridEnables[listPosition (mode)] = 1.0;
    }
    else
    {
        holdMode = 1.0;
    }

    // Every grid clock but the one in force stops; that one starts again from now.
    for (auto k = grids.size(); k >= 1; --k)
    {
        auto& grid = grids[k - 1];
        grid.enable = gridEnables[k];
        getEngine()->flushClockEvents (this, grid.tag, false);

        if (gridEnables[k] != 0.0)
            restartGridClock (k - 1, 1.0);
    }

    extEnable = gridEnables[0];
}

void KestrivelPatch::TriggerQuantizer::restartGridClock (size_t k, double restart)
{
    auto& grid = grids[k];
    auto* engine = getEngine();
    engine->flushClockEvents (this, grid.tag, false);

    auto& parent = *getPatcher();

    if (parent.getTransport().getTransportStateAtTime (getEventTime()) == 0.0)
        return;

    const auto tempo = tempoNow();
    const auto stepBeats = grid.periodMs * tempo * 0.008 / 480.0;
    const auto beat = parent.getTransport().getBeatTimeAtTime (getEventTime());
    const auto phase = stepBeats != 0.0 ? std::fmod (beat, stepBeats) : 0.0;
    const auto continuing = restart == 0.0;

    auto beatsToLine = stepBeats - phase;

    // Right after a tick, a line less than a quarter step ahead is the one just served.
    if (continuing && getEventTime() - grid.lastTick < grid.periodMs * 0.25 && beatsToLine < stepBeats * 0.25)
        beatsToLine += stepBeats;

    auto delay = beatsToLine * 60000.0 / tempo;

    if (continuing && delay < 0.005)
        delay += grid.periodMs;

    // A grid without length schedules nothing rather than a tick at the time it is in.
    if (! (delay > 0.0 && std::isfinite (delay)))
        return;

    grid.nextTick = getEventTime() + delay;
    engine->scheduleClockEvent (this, grid.tag, grid.nextTick);
}

void KestrivelPatch::TriggerQuantizer::flushPendingTriggers (double velocity)
{
    for (uint64_t i = 0; i < pendingHits.size(); ++i)
    {
        const auto held = pendingHits[i];

        if (held > 0.0)
        {
            setList (releasedHit, { static_cast<double> (i), velocity > 0.0 ? velocity : held });
            playTriggerNote (releasedHit.size(), releasedHit.begin());
            outputTrigger (releasedHit);
        }
    }

    std::fill (pendingHits.begin(), pendingHits.end(), 0.0);
}

//==============================================================================
void KestrivelPatch::TriggerQuantizer::processClockEvent (MillisecondTime time, ClockId clockIndex, bool, ParameterValue value)
{
    syncEventTime (time);

    if (clockIndex == noteOffClock)
    {
        setNoteStatus (value, 0);
        getEngine()->sendMidiEvent (midiPort, noteOnStatus, midiByte (std::trunc (value)), 0, getEventTime());
        return;
    }

    if (clockIndex == startupRefreshClock)
    {
        pollTransport();
        return;
    }

    for (size_t k = 0; k < grids.size(); ++k)
    {
        auto& grid = grids[k];

        if (clockIndex != grid.tag)
            continue;

        // Only the grid in force releases; the others were started by a restart of all six
        // and stop at their first tick.
        if (grid.enable == 1.0)
            flushPendingTriggers (0.0);

        getEngine()->flushClockEvents (this, grid.tag, false);

        if (grid.enable != 0.0)
        {
            grid.lastTick = getEventTime();
            restartGridClock (k, 0.0);
        }

        return;
    }
}

void KestrivelPatch::TriggerQuantizer::processTempoEvent (MillisecondTime time, double tempo)
{
    syncEventTime (time);

    // The grids keep the last tempo they could be laid out with.
    if (! (std::isfinite (tempo) && tempo > 0.0))
        return;

    refreshTempoBox (tempo);
    setGridPeriods();
}

void KestrivelPatch::TriggerQuantizer::processTransportEvent (MillisecondTime time, int32_t state)
{
    syncEventTime (time);
    refreshPlayToggle (static_cast<double> (state));

    // While the host is stopped these only take the pending ticks away.
    for (size_t k = 0; k < grids.size(); ++k)
        restartGridClock (k, 1.0);
}

void KestrivelPatch::TriggerQuantizer::processBeatTimeEvent (MillisecondTime time, double)
{
    syncEventTime (time);

    // A tick due within a quarter step stays; the restart reads the parent's new position.
    for (size_t k = 0; k < grids.size(); ++k)
    {
        const auto ahead = grids[k].nextTick - getEventTime();

        if (ahead < 0.0 || ahead > grids[k].periodMs * 0.25)
            restartGridClock (k, 0.0);
    }
}

void KestrivelPatch::TriggerQuantizer::processTimeSignatureEvent (MillisecondTime time, int32_t, int32_t)
{
    syncEventTime (time);
}

void KestrivelPatch::TriggerQuantizer::processNumberMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, ParameterValue number)
{
    syncEventTime (time);

    if (tag == valinTag && objectId == playToggleId)
        refreshPlayToggle (number);
    else if (tag == valinTag && objectId == tempoBoxId)
        refreshTempoBox (number);
    else if (tag == formatTag && objectId == tempoBoxId)
        tempoBox.format = number > 6.0 ? 6 : (number < 0.0 ? 0 : static_cast<int> (number));
}

void KestrivelPatch::TriggerQuantizer::processBangMessage (MessageTag tag, MessageTag objectId, MillisecondTime time)
{
    syncEventTime (time);

    if (tag == startupBangTag && objectId == startupObjectId)
        pollTransport();
    else if (tag == banginTag && objectId == refreshButtonId)
        fireRefreshButton();
}

void KestrivelPatch::TriggerQuantizer::processDataViewUpdate (DataRefIndex index, MillisecondTime time)
{
    syncEventTime (time);

    if (index != noteStatusDataRefIndex)
        return;

    // Nothing else holds the view, so taking the table's new size into it is the same as
    // replacing it, without allocating on the audio thread.
    if (noteStatus)
        noteStatus->updateCachedSize();
    else
        noteStatus = DataViewRef<unsigned int, IntBuffer> (new IntBuffer (&noteStatusDataRef));
}

//==============================================================================
void KestrivelPatch::TriggerQuantizer::pollTransport()
{
    refreshPlayToggle (getPatcher()->getTransport().getTransportStateAtTime (getEventTime()));
    refreshTempoBox (tempoNow());
}

void KestrivelPatch::TriggerQuantizer::refreshTempoBox (double v)
{
    if (tempoBox.format != 6)
        v = std::trunc (v);

    tempoBox.value = v;
    getEngine()->sendNumberMessage (valoutTag, tempoBoxId, v, getEventTime());

    if (v != tempoBox.lastValue)
        fireRefreshButton();

    tempoBox.lastValue = v;
}

void KestrivelPatch::TriggerQuantizer::refreshPlayToggle (double v)
{
    v = v != 0.0 ? 1.0 : 0.0;

    playToggle.value = v;
    getEngine()->sendNumberMessage (valoutTag, playToggleId, v, getEventTime());

    if (v != playToggle.lastValue)
        fireRefreshButton();

    playToggle.lastValue = v;
}

void KestrivelPatch::TriggerQuantizer::fireRefreshButton()
{
    getEngine()->sendBangMessage (bangoutTag, refreshButtonId, getEventTime());

    const auto mode = std::trunc (quantizeSetting);
    updateQuantizeMode (mode);
    midiInputPass = mode != 0.0 ? 1.0 : 0.0;
}

//==============================================================================
void KestrivelPatch::TriggerQuantizer::playTriggerNote (uint64_t count, const double* values)
{
    if (count == 0)
        return;

    // A hit without a velocity plays with the last one.
    if (count >= 2)
        noteVelocity = roundHalfAwayFromZero (values[1] * velocityScale);

    const auto index = roundHalfAwayFromZero (values[0]);

    if (! liesIn (noteOutTable, index))
        return;

    const auto note = noteOutTable[listPosition (index)] + outputBaseNote;

    if (! (note >= 0.0 && note <= highestNote))
        return;

    const auto key = static_cast<int> (note);
    setNoteStatus (note, 1);

    auto* engine = getEngine();
    engine->sendMidiEvent (midiPort, noteOnStatus, key, midiByte (noteVelocity), getEventTime());
    engine->scheduleClockEventWithValue (this, noteOffClock, getEventTime() + noteLengthMs, note);
}

void KestrivelPatch::TriggerQuantizer::setNoteStatus (double note, unsigned int status) noexcept
{
    auto* view = noteStatus.get();

    if (view == nullptr || view->dataRef->data == nullptr)
        return;

    // The table may have been given any size: a note past its end writes nothing.
    const auto entries = std::min<uint64_t> (view->cachedSize, view->dataRef->sizeInBytes / sizeof (unsigned int));
    const auto key = std::trunc (note);

    if (key >= 0.0 && key < static_cast<double> (entries))
        reinterpret_cast<unsigned int*> (view->dataRef->data)[static_cast<uint64_t> (key)] = status;
}

void KestrivelPatch::TriggerQuantizer::outputTrigger (const list& trigger)
{
    auto& parent = *getPatcher();
    parent.syncEventTime (getEventTime());

    // Every hit is reported, also one that no group will play.
    getEngine()->sendListMessage (trigTag, 0, trigger, parent.getEventTime());
    parent.getKitRouting().routeTrigger (trigger);
}

void KestrivelPatch::TriggerQuantizer::processMidiEvent (MillisecondTime time, int, const uint8_t* data, size_t length)
{
    syncEventTime (time);

    if (data == nullptr || length == 0)
        return;

    const auto status = static_cast<int> (data[0]);
    handleMidiNote (status & 0xF0, (status & 0x0F) + 1, data);
}

void KestrivelPatch::TriggerQuantizer::handleMidiNote (int statusKind, int, const uint8_t* data)
{
    // Notes on every channel count; only note-ons with a velocity do anything.
    if (statusKind != noteOnStatus || data[2] == 0)
        return;

    const auto note = static_cast<double> (data[1]);
    const auto velocity = static_cast<double> (data[2]) / velocityScale;

    // Under "Ext" any note releases what is held, before its own note is looked at.
    if (extEnable == 1.0)
        flushPendingTriggers (velocity);

    inputVelocity = velocity;

    const auto offset = note - inputBaseNote;

    if (offset < 0.0 || offset > highestInputOffset)
        return;

    for (uint64_t i = 0; i < noteInTable.size(); ++i)
    {
        if (noteInTable[i] == offset)
        {
            emitTrigger (static_cast<double> (i));
            return;
        }
    }
}

void KestrivelPatch::TriggerQuantizer::emitTrigger (double index)
{
    // A note that comes in is played, never held and never sent back out as a note.
    setList (midiHit, { index, inputVelocity });

    if (midiInputPass == 1.0)
        outputTrigger (midiHit);
}

} // namespace Tessera
