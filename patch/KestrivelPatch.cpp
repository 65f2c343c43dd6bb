#include "KestrivelPatch.h"

#include "GainTaper.h"
#include "GroupFilter.h"
#include "GroupSamplePlayer.h"
#include "SampleBufferStore.h"
#include "TriggerQuantizer.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"

#include <algorithm>
#include <initializer_list>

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

    constexpr MessageTag setupTag = messageTag ("setup");
    constexpr MessageTag listoutTag = messageTag ("listout");

    template <typename Subpatcher>
    void addSubpatcher (KestrivelPatch& patch, size_t slot)
    {
        auto* created = new Subpatcher();
        patch.subpatchers[slot] = created;
        created->setEngineAndParent (patch.getEngine(), &patch);
        created->initialize();
        created->parameterOffset = patch.getParameterOffset (created);
    }
}

//==============================================================================
KestrivelPatch::KestrivelPatch() noexcept = default;

KestrivelPatch::~KestrivelPatch()
{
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

    for (auto i = dataRefs.size(); i-- > 0;)
        dataRefs[i].releaseAll();

    looperClearView.reset();
    looperReadView.reset();
    looperSetupView.reset();
    looperWriteView.reset();

    releaseTransportSignals();
    releaseBlockBuffers();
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

void KestrivelPatch::initializeObjectState()
{
    initializeParameterValues();

    sampleRate = 44100.0;
    inverseSampleRate = 1.0 / 44100.0;
    blockSize = 0;
    maxBlockSize = 0;

    lastTempo = 120.0;
    lastTransportState = 0.0;
    barFrequency = 0.0;
    setList (beatTimeChanges, { 0.0, 0.0 });
    setList (timeSignatureChanges, { 4.0, 4.0, 0.0 });

    // Room for the changes a block brings, so that following the host allocates nothing.
    beatTimeChanges.reserve (32);
    timeSignatureChanges.reserve (24);

    trigPointCount = 1.0;
    trigPointMargin = 0.0;
    trigPointSkew = 0.0;
    trigPointInvertSkew = 0.0;
    setList (startupList, { 8.0 });
    startupMultiplier = 2.0;
    crossingCount = 8.0;
    shakeIndexBase = 8.0;
    countBTriggerIndex = 15.0;

    for (auto* points : { &leftTrigPoints, &rightTrigPoints, &leftTrigPositions, &rightTrigPositions, &trigPointScratch })
        points->reserve (8);

    shakeThreshold = 0.01;
    shakeRightEnable = 1.0;
    shakeLeftEnable = 1.0;

    setList (kitGroupList, { 1, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 2, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8 });

    for (auto* kitList : { &kitGainList, &kitPanList, &kitPitchList })
    {
        kitList->resize (28);
        std::fill (kitList->begin(), kitList->end(), 0.0);
    }

    looperGate = 0.0;

    for (auto* box : { &faderLogicBox, &looperGateBox, &faderHandBox, &looperReplayBox, &idleFactorBox })
        box->value = 0.0;

    for (auto* box : { &shakeMessageBox, &crossingMessageBox })
    {
        box->content.clear();
        box->content.reserve (8);
    }

    // A gain ramp never holds more than a cut segment, a hold and one new target at once.
    for (auto* ramp : { &masterGainRampLeft, &masterGainRampRight })
    {
        ramp->rampQueue.reserve (9);
        ramp->segmentList.reserve (1);
    }

    masterRampInput.reserve (1);

    initializeFaderRoad();
}

void KestrivelPatch::bindDataRefs()
{
    auto* looper = &dataRefs[looperDataRefIndex];
    looper->setIndex (looperDataRefIndex);

    // Only the first view finds the looper untyped and makes it 64-bit audio with no channels.
    for (auto* view : { &looperWriteView, &looperSetupView, &looperReadView, &looperClearView })
        *view = Float64View (new Float64Buffer (looper));

    for (size_t i = 1; i < dataRefs.size(); ++i)
        dataRefs[i].setIndex (static_cast<DataRefIndex> (i));
}

void KestrivelPatch::announceObjects()
{
    auto* engine = getEngine();

    auto setUpNumberBox = [this, engine] (NumberBox& box)
    {
        box.format = 6;
        engine->sendNumberMessage (setupTag, box.objectId, 1.0, eventTime);
    };

    auto showInMessageBox = [this, engine] (MessageBox& box, double index, double velocity)
    {
        setList (box.content, { index, velocity });
        engine->sendListMessage (listoutTag, box.objectId, box.content, eventTime);
    };

    setUpNumberBox (faderLogicBox);
    setUpNumberBox (looperGateBox);
    setUpNumberBox (faderHandBox);
    dataRefs[looperDataRefIndex].fresh = true;
    setUpNumberBox (looperReplayBox);
    setUpNumberBox (idleFactorBox);

    showInMessageBox (crossingMessageBox, 15.0, 1.0);
    engine->sendNumberMessage (setupTag, messageTag ("meter~_obj-222"), 1.0, eventTime);
    showInMessageBox (shakeMessageBox, 17.0, 1.0);

    for (const auto meter : { messageTag ("meter~_obj-333"), messageTag ("meter~_obj-292"), messageTag ("meter~_obj-283"),
                              messageTag ("meter~_obj-296"), messageTag ("meter~_obj-301"), messageTag ("meter~_obj-305"),
                              messageTag ("meter~_obj-309"), messageTag ("meter~_obj-315") })
        engine->sendNumberMessage (setupTag, meter, 1.0, eventTime);

    getQuantizer().announceObjects();

    for (int group = 1; group <= 8; ++group)
        getGroupFilter (group).startUp();
}

void KestrivelPatch::allocateStorage()
{
    auto* engine = getEngine();

    // The quantiser's table of sounding notes: 512 entries, cleared and announced before the
    // first note can be sent.
    auto& quantizer = getQuantizer();
    auto& noteStatus = quantizer.noteStatusDataRef;
    noteStatus.requestedSizeInBytes = std::max<uint64_t> (noteStatus.requestedSizeInBytes, noteStatusBytes);
    quantizer.noteStatus->allocateIfNeeded();

    if (noteStatus.requestedSizeInBytes != 0)
    {
        if (noteStatus.fresh)
            currentPlatform->memset (noteStatus.data, 0, static_cast<size_t> (noteStatus.sizeInBytes));

        engine->sendDataRefUpdated (TriggerQuantizer::noteStatusDataRefIndex);
    }

    // The kit slots ask for nothing: the kit loader hands their samples in later.
    for (auto& view : getBufferStore().sampleViews)
        if (view)
            view->allocateIfNeeded();

    // One channel of 64-bit samples, a second long at the patch's rate before preparation.
    auto& looper = dataRefs[looperDataRefIndex];
    looper.requestedSizeInBytes = std::max<uint64_t> (looper.requestedSizeInBytes, looperBytes);
    looperSetupView->requestedChannels = 1;
    looper.dataType.samplerate = sampleRate;
    looperSetupView->updateCachedSize();

    for (auto* view : { &looperWriteView, &looperSetupView, &looperReadView, &looperClearView })
        (*view)->allocateIfNeeded();

    for (size_t i = 0; i < dataRefs.size(); ++i)
    {
        auto& record = dataRefs[i];

        if (record.requestedSizeInBytes == 0)
            continue;

        if (record.fresh && record.data != nullptr)
            currentPlatform->memset (record.data, 0, static_cast<size_t> (record.sizeInBytes));

        engine->sendDataRefUpdated (static_cast<DataRefIndex> (i));
    }
}

void KestrivelPatch::startClocks()
{
    auto* engine = getEngine();
    const auto now = engine->getCurrentTime();

    syncEventTime (*this, now);
    syncEventTime (getQuantizer(), now);

    // The quantiser's start-up refresh and its grids come first; with the host stopped the
    // grids schedule nothing yet.
    getQuantizer().startClocks();

    engine->scheduleClockEvent (this, startupClock, eventTime);

    barFrequency = getTempoAtTime (eventTime) / 240.0;
}

void KestrivelPatch::scheduleParameterBangs()
{
    for (Index i = 0; i < numOwnParameters; ++i)
        addInitialParameterBang (i);

    sortListPair (initialBangOrder, initialBangIndices, 0, static_cast<int64_t> (initialBangOrder.size()) - 1);

    for (Index k = 0; k < initialBangOrder.size(); ++k)
        getEngine()->scheduleParameterBang (static_cast<ParameterIndex> (initialBangIndices[k]), 0.0);
}

void KestrivelPatch::setList (list& target, std::initializer_list<double> values)
{
    target.clear();

    for (const auto v : values)
        target.push (v);
}

void KestrivelPatch::createSubpatchers()
{
    addSubpatcher<Subpatcher_514> (*this, 0);
    addSubpatcher<Subpatcher_515> (*this, 1);
    addSubpatcher<Subpatcher_516> (*this, 2);
    addSubpatcher<Subpatcher_517> (*this, 3);
    addSubpatcher<Subpatcher_518> (*this, 4);
    addSubpatcher<Subpatcher_519> (*this, 5);
    addSubpatcher<Subpatcher_520> (*this, 6);
    addSubpatcher<Subpatcher_521> (*this, 7);
    addSubpatcher<Subpatcher_522> (*this, 8);
    addSubpatcher<Subpatcher_523> (*this, 9);
    addSubpatcher<Subpatcher_524> (*this, 10);
    addSubpatcher<Subpatcher_525> (*this, 11);
    addSubpatcher<Subpatcher_526> (*this, 12);
    addSubpatcher<Subpatcher_527> (*this, 13);
    addSubpatcher<Subpatcher_528> (*this, 14);
    addSubpatcher<Subpatcher_529> (*this, 15);
    addSubpatcher<Subpatcher_530> (*this, 16);
    addSubpatcher<Subpatcher_531> (*this, 17);
    addSubpatcher<Subpatcher_532> (*this, 18);
    addSubpatcher<Subpatcher_533> (*this, 19);
    addSubpatcher<Subpatcher_534> (*this, 20);
    addSubpatcher<Subpatcher_535> (*this, 21);
    addSubpatcher<Subpatcher_536> (*this, 22);
    addSubpatcher<Subpatcher_537> (*this, 23);
    addSubpatcher<Subpatcher_538> (*this, 24);
    addSubpatcher<Subpatcher_539> (*this, 25);
    addSubpatcher<Subpatcher_540> (*this, 26);
}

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

void KestrivelPatch::sortListPair (indexlist& keys, indexlist& companion, int64_t first, int64_t last)
{
    while (first < last)
    {
        const auto pivot = keys[static_cast<Index> (last)];
        auto boundary = first - 1;

        for (auto i = first; i < last; ++i)
        {
            if (pivot >= keys[static_cast<Index> (i)])
            {
                ++boundary;
                exchangeListElements (keys, boundary, i);
                exchangeListElements (companion, boundary, i);
            }
        }

        exchangeListElements (keys, boundary + 1, last);
        exchangeListElements (companion, boundary + 1, last);

        sortListPair (keys, companion, first, boundary);
        first = boundary + 2;
    }
}

void KestrivelPatch::exchangeListElements (indexlist& elements, int64_t i, int64_t j)
{
    const auto x = elements[static_cast<Index> (i)];
    const auto y = elements[static_cast<Index> (j)];
    elements[static_cast<Index> (i)] = y;
    elements[static_cast<Index> (j)] = x;
}

} // namespace Tessera
