/*
 * Builds the top-level patcher at start-up, takes it down again, and finds its subpatchers by
 * role. Initialisation runs as one fixed chain over three shared members: the data reference
 * table, the subpatcher table and the event clock. The chain ends by scheduling work with the
 * engine, namely the start-up clock and one bang per own parameter. The subpatcher getters are
 * unchecked casts over fixed table slots, so they hold only once the subpatchers exist and only
 * while creation order and slot constants agree.
 */
#include "KestrivelPatch.h"

#include "GainTaper.h"
#include "GroupFilter.h"
#include "GroupSamplePlayer.h"
#include "SampleBufferStore.h"
#include "TriggerQuantizer.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"

#include <algorithm>
#include <type_traits>

namespace Tessera
{

namespace
{
    /** The id and tag text a data reference is created with. */
    struct DataRefName
    {
        const char* id;
        const char* tag;
    };

    /** The looper's own buffer, then the kit slots in trigger-index order. */
    constexpr DataRefName dataRefNames[KestrivelPatch::numOwnDataRefs] = {
        { "looper", "data" },
        { "TRIG_01L", "buffer" }, { "TRIG_02L", "buffer" }, { "TRIG_03L", "buffer" }, { "TRIG_04L", "buffer" },
        { "TRIG_05L", "buffer" }, { "TRIG_06L", "buffer" }, { "TRIG_07L", "buffer" }, { "TRIG_08L", "buffer" },
        { "TRIG_01R", "buffer" }, { "TRIG_02R", "buffer" }, { "TRIG_03R", "buffer" }, { "TRIG_04R", "buffer" },
        { "TRIG_05R", "buffer" }, { "TRIG_06R", "buffer" }, { "TRIG_07R", "buffer" }, { "TRIG_08R", "buffer" },
        { "SHAKEA_L", "buffer" }, { "SHAKEA_R", "buffer" }, { "SHAKEB_L", "buffer" }, { "SHAKEB_R", "buffer" },
        { "COUNTA_1", "buffer" }, { "COUNTA_2", "buffer" }, { "COUNTA_3", "buffer" }, { "COUNTA_4", "buffer" },
        { "COUNTB_1", "buffer" }, { "COUNTB_2", "buffer" }, { "COUNTB_3", "buffer" }, { "COUNTB_4", "buffer" },
    };

    constexpr DataRefIndex looperDataRefIndex = 0;

    /** 44,100 frames of one 64-bit channel, and 512 note entries of 32 bits. */
    constexpr uint64_t looperBytes = 352800;
    constexpr uint64_t noteStatusBytes = 2048;
}

//==============================================================================
KestrivelPatch::KestrivelPatch() noexcept
    : transport (*this),
      trigPoints (*this),
      faderRoad (*this),
      looper (*this),
      kitRouting (*this),
      master (*this),
      meters (*this)
{
}

// The subpatchers go first because the group players hold views onto this patch's data references,
// which must still exist while those views are given up. A patch that was never initialised has
// only null entries here and passes straight through.
KestrivelPatch::~KestrivelPatch()
{
    // The loop variable is a reference to the pointer, so the reset below clears the table entry
    // itself and not a copy.
    for (auto*& subpatcher : subpatchers)
    {
        if (subpatcher != nullptr)
        {
            subpatcher->destroy();
            subpatcher = nullptr;
        }
    }

    initialBangOrder = indexlist();
    initialBangIndices = indexlist();

    // The test reads i before it is decremented, so the body sees 28 down to 0 although i is
    // unsigned.
    for (auto i = dataRefs.size(); i-- > 0;)
        dataRefs[i].releaseAll();

    looper.releaseViews();
}

//==============================================================================
void KestrivelPatch::initialize()
{
    // Each step relies on the ones before it: the subpatchers type the kit references as they
    // are built, the views need the references, the storage needs the views, and the parameter
    // bangs must find every object ready.
    createDataRefs();
    initializeObjectState();
    createSubpatchers();
    bindDataRefs();
    announceObjects();
    allocateStorage();
    startClocks();
    scheduleParameterBangs();
}

// The position in the name table becomes the reference's index, so reordering the names would
// reroute hits: kit slot 16 is reference 17, SHAKEA_L.
void KestrivelPatch::createDataRefs()
{
    for (size_t i = 0; i < dataRefs.size(); ++i)
    {
        DataRef made;
        made.setName (dataRefNames[i].id);
        made.setInternal (i == looperDataRefIndex);
        made.setTag (dataRefNames[i].tag);
        dataRefs[i].takeOver (made);
    }
}

// The clock gets a usable sample rate here because allocateStorage passes it to the looper later
// in the same initialisation.
void KestrivelPatch::initializeObjectState()
{
    initializeParameterValues();

    clock.sampleRate = 44100.0;
    clock.inverseSampleRate = 1.0 / 44100.0;
    clock.blockSize = 0;
    clock.maxBlockSize = 0;

    transport.initialize();
    trigPoints.initialize();
    // With a single entry in the list, distributeStartupList keeps the multiplier set on the next
    // line.
    setList (startupList, { 8.0 });
    startupMultiplier = 2.0;

    faderRoad.initialize();
    kitRouting.initialize();
    master.initialize();
}

void KestrivelPatch::bindDataRefs()
{
    auto& looperBuffer = dataRefs[looperDataRefIndex];
    looperBuffer.setIndex (looperDataRefIndex);
    looper.bindViews (looperBuffer);

    for (size_t i = 1; i < dataRefs.size(); ++i)
        dataRefs[i].setIndex (static_cast<DataRefIndex> (i));
}

void KestrivelPatch::announceObjects()
{
    faderRoad.announceNumberBoxes();
    // Marks the looper's buffer for zeroing, which allocateStorage does once the memory exists.
    dataRefs[looperDataRefIndex].fresh = true;

    faderRoad.announceCrossingBox();
    meters.announceOutputMeter();
    faderRoad.announceShakeBox();
    meters.announceGroupMeters();

    getQuantizer().announceObjects();

    for (int group = 1; group <= numGroups; ++group)
        getGroupFilter (group).startUp();
}

void KestrivelPatch::allocateStorage()
{
    auto* engine = getEngine();

    // The quantiser's table of sounding notes is cleared and announced before the first note
    // can be sent; the kit slots ask for nothing, since the kit loader hands their samples in.
    getQuantizer().allocateNoteStatus (noteStatusBytes);
    getBufferStore().allocateViews();
    looper.allocateBuffer (dataRefs[looperDataRefIndex], looperBytes, clock.sampleRate);

    for (size_t i = 0; i < dataRefs.size(); ++i)
    {
        auto& record = dataRefs[i];

        // Skips references for which no storage was requested, so they are neither cleared nor
        // reported to the engine.
        if (record.requestedSizeInBytes == 0)
            continue;

        if (record.fresh && record.data != nullptr)
            currentPlatform->memset (record.data, 0, static_cast<size_t> (record.sizeInBytes));

        // Reported only after the clearing above, so whoever reacts to the update finds zeros and
        // not leftover memory.
        engine->sendDataRefUpdated (static_cast<DataRefIndex> (i));
    }
}

void KestrivelPatch::startClocks()
{
    auto* engine = getEngine();
    // Read once, so that the patch and the quantiser, which has an event time of its own, start
    // from the same moment.
    const auto now = engine->getCurrentTime();

    syncEventTime (now);
    getQuantizer().syncEventTime (now);

    // The quantiser's start-up refresh and its grids come first; with the host stopped the
    // grids schedule nothing yet.
    getQuantizer().startClocks();

    engine->scheduleClockEvent (this, startupClock, clock.eventTime);
    transport.startClocks();
}

// With the list holding just 8 and a multiplier of 2, the fader road receives 8, 15 and 8, and the
// trig-point count becomes 8. The lower limit of 1 applies to the counts taken directly from the
// first entry.
void KestrivelPatch::distributeStartupList()
{
    const auto first = startupList[0];

    if (startupList.size() >= 2)
        startupMultiplier = startupList[1];

    faderRoad.setStartupCounts (std::max (1.0, first), first * startupMultiplier - 1.0, std::max (1.0, first));
    trigPoints.setCount (std::max (1.0, first));
}

void KestrivelPatch::syncEventTime (MillisecondTime time) noexcept
{
    clock.sync (time, getEngine()->getCurrentTime());
}

// Every bang is queued with order 0, so the sort leaves them in parameter order, 0 to 55. A bang
// that must run later would need a higher order value.
void KestrivelPatch::scheduleParameterBangs()
{
    for (Index i = 0; i < numOwnParameters; ++i)
        addInitialParameterBang (i);

    sortListPair (initialBangOrder, initialBangIndices, 0, static_cast<int64_t> (initialBangOrder.size()) - 1);

    for (Index k = 0; k < initialBangOrder.size(); ++k)
        getEngine()->scheduleParameterBang (static_cast<ParameterIndex> (initialBangIndices[k]), 0.0);
}

// Subpatchers must be added in slot order: each parameter offset sums the counts of the
// subpatchers already in the table, and empty slots are skipped. The slot is also what the typed
// getters rely on, so slot 2 has to hold Subpatcher_516, the player of group 1.
void KestrivelPatch::createSubpatchers()
{
    const auto add = [this] (size_t slot, auto* created)
    {
        // A class that leaves process() as the frame has it does nothing in a block but start it.
        using Created = std::remove_pointer_t<decltype (created)>;
        // A pointer to an inherited member function has the type of the class that declares it, so
        // the types match only if no class below the frame overrides process(). For Subpatcher_516
        // the type names GroupSamplePlayer, and the flag is false. This needs the concrete type,
        // hence the generic pointer parameter.
        created->blocksAreTheFramesOnly = std::is_same_v<decltype (&Created::process), decltype (&SubpatcherFrame::process)>;

        subpatchers[slot] = created;
        // The engine and parent are set before initialize(), so the subpatcher can reach both from
        // there.
        created->setEngineAndParent (getEngine(), this);
        created->initialize();
        created->setParameterOffset (getParameterOffset (created));
    };

    add (0, new Subpatcher_514());
    add (1, new Subpatcher_515());
    add (2, new Subpatcher_516());
    add (3, new Subpatcher_517());
    add (4, new Subpatcher_518());
    add (5, new Subpatcher_519());
    add (6, new Subpatcher_520());
    add (7, new Subpatcher_521());
    add (8, new Subpatcher_522());
    add (9, new Subpatcher_523());
    add (10, new Subpatcher_524());
    add (11, new Subpatcher_525());
    add (12, new Subpatcher_526());
    add (13, new Subpatcher_527());
    add (14, new Subpatcher_528());
    add (15, new Subpatcher_529());
    add (16, new Subpatcher_530());
    add (17, new Subpatcher_531());
    add (18, new Subpatcher_532());
    add (19, new Subpatcher_533());
    add (20, new Subpatcher_534());
    add (21, new Subpatcher_535());
    add (22, new Subpatcher_536());
    add (23, new Subpatcher_537());
    add (24, new Subpatcher_538());
    add (25, new Subpatcher_539());
    add (26, new Subpatcher_540());
}

// A real offset is at least 56, so the answer 0 cannot be mistaken for one.
ParameterIndex KestrivelPatch::getParameterOffset (const PatcherInterface* subpatcher) const
{
    auto offset = static_cast<ParameterIndex> (numOwnParameters);

    for (auto* candidate : subpatchers)
    {
        if (candidate == nullptr)
            continue;

        if (candidate == subpatcher)
            return offset;

        offset += candidate->getNumParameters();
    }

    return 0;
}

KestrivelPatch::Subpatcher_514& KestrivelPatch::getQuantizer() const noexcept
{
    return *static_cast<Subpatcher_514*> (subpatchers[quantizerSlot]);
}

KestrivelPatch::GainTaper& KestrivelPatch::getGlobalGainTaper() const noexcept
{
    return *static_cast<GainTaper*> (subpatchers[globalGainTaperSlot]);
}

KestrivelPatch::SampleBufferStore& KestrivelPatch::getBufferStore() const noexcept
{
    return *static_cast<SampleBufferStore*> (subpatchers[bufferStoreSlot]);
}

// Groups count from 1 to 8 and the range is not checked. Group 3 reads entry 2 of the slot list,
// which is slot 8, Subpatcher_522; its filter and taper sit in slots 9 and 10.
KestrivelPatch::GroupSamplePlayer& KestrivelPatch::getGroupPlayer (int group) const noexcept
{
    return *static_cast<GroupSamplePlayer*> (subpatchers[groupPlayerSlots[static_cast<size_t> (group - 1)]]);
}

KestrivelPatch::GroupFilter& KestrivelPatch::getGroupFilter (int group) const noexcept
{
    return *static_cast<GroupFilter*> (subpatchers[groupFilterSlots[static_cast<size_t> (group - 1)]]);
}

KestrivelPatch::GainTaper& KestrivelPatch::getGroupTaper (int group) const noexcept
{
    return *static_cast<GainTaper*> (subpatchers[groupTaperSlots[static_cast<size_t> (group - 1)]]);
}

//==============================================================================
void KestrivelPatch::addInitialParameterBang (Index parameterIndex)
{
    initialBangIndices.push (parameterIndex);
    initialBangOrder.push (0);
}

// A quicksort in place, ascending by key, that repeats each exchange in the companion list so
// pairs stay together. Keys 2, 0, 1 with companions 10, 11, 12 become 0, 1, 2 with 11, 12, 10. The
// bounds are inclusive and signed: an empty list arrives as 0 to -1 and is left alone, and
// boundary can start at -1.
void KestrivelPatch::sortListPair (indexlist& keys, indexlist& companion, int64_t first, int64_t last)
{
    while (first < last)
    {
        const auto pivot = keys[static_cast<Index> (last)];
        auto boundary = first - 1;

        for (auto i = first; i < last; ++i)
        {
            // Equal keys count as belonging to the left part. When all keys are equal, each
            // element is exchanged with itself, so the order survives, but the recursion goes as
            // deep as the list is long.
            if (pivot >= keys[static_cast<Index> (i)])
            {
                ++boundary;
                exchangeListElements (keys, boundary, i);
                exchangeListElements (companion, boundary, i);
            }
        }

        // Puts the pivot in its final place, between the keys not above it and the larger ones.
        exchangeListElements (keys, boundary + 1, last);
        exchangeListElements (companion, boundary + 1, last);

        // Only the left part recurses; the loop carries on with the right part, starting just past
        // the pivot.
        sortListPair (keys, companion, first, boundary);
        first = boundary + 2;
    }
}

// Both values are read before either is written, so equal positions leave the list unchanged.
void KestrivelPatch::exchangeListElements (indexlist& elements, int64_t i, int64_t j)
{
    const auto x = elements[static_cast<Index> (i)];
    const auto y = elements[static_cast<Index> (j)];
    elements[static_cast<Index> (i)] = y;
    elements[static_cast<Index> (j)] = x;
}

} // namespace Tessera
