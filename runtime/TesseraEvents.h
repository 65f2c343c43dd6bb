#pragma once

#include "TesseraList.h"
#include "TesseraTypes.h"

#include <array>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace Tessera
{

class EventTarget;
class PatcherEventTarget;
class EngineLink;
class ParameterEventInterface;
class ParameterEventInterfaceImpl;
class PatcherState;

/** A placeholder for the two event kinds that are never created. */
struct ReservedEvent
{
    MillisecondTime time = 0.0;
};

/** A clock of a patcher object fires. */
struct ClockEvent
{
    ClockId clockIndex = 0;
    MillisecondTime time = 0.0;
    ParameterValue value = 0.0;
    bool hasValue = false;
    EventTarget* target = nullptr;
};

/** The data behind a data reference changed (type 1). */
struct DataRefEvent
{
    DataRefIndex index = 0;
    MillisecondTime time = 0.0;
    int32_t type = 1;
    PatcherEventTarget* target = nullptr;
};

/** One MIDI message of up to three bytes. */
struct MidiEvent
{
    MillisecondTime time = 0.0;
    int32_t port = 0;
    uint64_t length = 0;
    std::array<uint8_t, 3> data {};
    EventTarget* target = nullptr;

    /** The length of a message that starts with this status byte. */
    static uint64_t lengthForStatus (uint8_t status) noexcept;
};

/** A value a patcher sends on one of its outlets to its parent. */
struct OutletEvent
{
    MillisecondTime time = 0.0;
    EngineLink* sender = nullptr;
    OutletIndex index = 0;
    ParameterValue value = 0.0;
    PatcherEventTarget* target = nullptr;
};

/** A parameter takes a value; the source is the interface that caused the change, if any. */
struct ParameterEvent
{
    ParameterIndex index = invalidParameterIndex;
    MillisecondTime time = 0.0;
    ParameterValue value = 0.0;
    ParameterEventInterface* source = nullptr;
    PatcherEventTarget* target = nullptr;

    /** Where the change was made through an interface: its place among all changes made through
        the engine's interfaces, whatever the thread (0 for the patcher's own changes), and the
        time it was asked for before the engine moved a past time up to the block start. The
        engine uses them to apply changes from different threads in the order they were made.
        A change that an asynchronous interface hands its handler carries, as its sequence, the
        newest of those changes the patcher had been given for the parameter when it reported
        its value, so that a report from before a change made since can be told apart. */
    uint64_t sequence = 0;
    MillisecondTime requestedTime = 0.0;
};

/** A message to an inport or from an outport: a number, a list or a bang. */
struct MessageEvent
{
    enum Type : int32_t
    {
        Number = 0,
        List = 1,
        Bang = 2
    };

    MessageTag tag = 0;
    MessageTag objectId = 0;
    MillisecondTime time = 0.0;
    int32_t type = Number;
    ParameterValue number = 0.0;
    std::shared_ptr<listbase<double>> list;
    PatcherEventTarget* target = nullptr;
};

using PresetCallback = std::function<void (std::shared_ptr<PatcherState>)>;

/** A preset to apply, a snapshot to take, or a notice about presets. */
struct PresetEvent
{
    enum Type : int32_t
    {
        Set = 0,
        Touched = 1,
        Get = 2,
        SettingBegin = 3,
        SettingEnd = 4
    };

    MillisecondTime time = 0.0;
    int32_t type = Touched;
    std::shared_ptr<PatcherState> preset;
    PresetCallback callback;
};

struct TempoEvent
{
    MillisecondTime time = 0.0;
    double tempo = 0.0;
};

struct TransportEvent
{
    MillisecondTime time = 0.0;
    int32_t state = 0;
};

struct BeatTimeEvent
{
    MillisecondTime time = 0.0;
    double beatTime = 0.0;
};

struct TimeSignatureEvent
{
    MillisecondTime time = 0.0;
    int32_t numerator = 4;
    int32_t denominator = 4;
};

/** The patcher's initialisation begins (phase 0) or has ended (phase 1). */
struct PatcherInitEvent
{
    MillisecondTime time = 0.0;
    int32_t phase = 0;
};

/** Makes a parameter's change handler run with its current value. */
struct ParameterBangEvent
{
    ParameterIndex index = invalidParameterIndex;
    MillisecondTime time = 0.0;
    PatcherEventTarget* target = nullptr;
};

struct BBUEvent
{
    MillisecondTime time = 0.0;
    double bars = 0.0;
    double beats = 0.0;
    double units = 0.0;
};

/** Every timed event that flows through the engine's queues and event lists. The alternative
    index is the event kind; 0 and 6 are reserved and never created. */
using EventVariant = std::variant<ReservedEvent,
                                  ClockEvent,
                                  DataRefEvent,
                                  MidiEvent,
                                  OutletEvent,
                                  ParameterEvent,
                                  ReservedEvent,
                                  MessageEvent,
                                  PresetEvent,
                                  TempoEvent,
                                  TransportEvent,
                                  BeatTimeEvent,
                                  TimeSignatureEvent,
                                  PatcherInitEvent,
                                  ParameterBangEvent,
                                  BBUEvent>;

namespace EventKind
{
    enum : size_t
    {
        Clock = 1,
        DataRef = 2,
        Midi = 3,
        Outlet = 4,
        Parameter = 5,
        Message = 7,
        Preset = 8,
        Tempo = 9,
        Transport = 10,
        BeatTime = 11,
        TimeSignature = 12,
        PatcherInit = 13,
        ParameterBang = 14,
        BBU = 15
    };
}

/** The time of whichever event the variant holds; 0 for a reserved or valueless one. */
MillisecondTime getEventTime (const EventVariant& event) noexcept;

void setEventTime (EventVariant& event, MillisecondTime time) noexcept;

/** The target of the kinds that have one, null for the others. */
const void* getEventTarget (const EventVariant& event) noexcept;

/** Re-addresses an event whose target is oldTarget; answers whether it did. */
bool retargetEvent (EventVariant& event, const void* oldTarget, void* newTarget) noexcept;

/** An interface announces itself to the audio thread (add) or withdraws (remove). */
struct ServiceNotification
{
    enum Type : int32_t
    {
        Add = 1,
        Remove = 2
    };

    int32_t type = Add;
    ParameterEventInterfaceImpl* interface = nullptr;
};

/** The plain MIDI lists of a block, sorted by time. */
using MidiEventList = std::vector<MidiEvent>;

} // namespace Tessera
