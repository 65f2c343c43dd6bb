#include "KestrivelPatch.h"

#include "GainTaper.h"
#include "GroupFilter.h"
#include "GroupSamplePlayer.h"
#include "SampleBufferStore.h"
#include "TriggerQuantizer.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"

#include <algorithm>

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

    template <typename Subpatcher>
    void addSubpatcher (KestrivelPatch& patch, size_t slot)
    {
        auto* created = new Subpatcher();
        patch.subpatchers[slot] = created;
        created->setEngineAndParent (patch.getEngine(), &patch);
        created->initialize();
        created->parameterOffset = patch.getParameterOffset (created);
    }

    /** Which group a table slot plays or filters for (1 to 8), or 0 for neither. */
    int groupServedBy (const std::array<size_t, KestrivelPatch::numGroups>& slots, size_t slot) noexcept
    {
        const auto found = std::find (slots.begin(), slots.end(), slot);
        return found != slots.end() ? static_cast<int> (found - slots.begin()) + 1 : 0;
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

    releaseBlockBuffers();
}

//==============================================================================
void KestrivelPatch::initialize()
{
    for (size_t i = 0; i < dataRefs.size(); ++i)
    {
        DataRef made;
        made.setName (dataRefNames[i].id);
        made.setInternal (i == looperDataRefIndex);
        made.setTag (dataRefNames[i].tag);
        dataRefs[i].takeOver (made);
    }

    initializeParameterValues();

    sampleRate = 44100.0;
    inverseSampleRate = 1.0 / 44100.0;
    blockSize = 0;
    maxBlockSize = 0;

    createSubpatchers();

    for (size_t i = 0; i < dataRefs.size(); ++i)
        dataRefs[i].setIndex (static_cast<DataRefIndex> (i));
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
void KestrivelPatch::prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool force)
{
    if (newMaxBlockSize > maxBlockSize || ! buffersAllocated)
    {
        const auto keptFrames = buffersAllocated ? maxBlockSize : 0;

        for (auto*& signal : playerSignals)
            growBlockBuffer (signal, keptFrames, newMaxBlockSize);

        for (auto& group : groupSignals)
            for (auto*& signal : group)
                growBlockBuffer (signal, keptFrames, newMaxBlockSize);

        growBlockBuffer (discardSignal, keptFrames, newMaxBlockSize);

        bufferFrames = newMaxBlockSize;
        buffersAllocated = true;
    }

    if (newSampleRate != sampleRate || newMaxBlockSize != maxBlockSize)
    {
        blockSize = static_cast<int64_t> (newMaxBlockSize);
        maxBlockSize = newMaxBlockSize;
        sampleRate = newSampleRate;
        inverseSampleRate = 1.0 / newSampleRate;
    }

    forEachSubpatcher ([=] (SubpatcherFrame& s) { s.prepareToProcess (newSampleRate, newMaxBlockSize, force); });
}

void KestrivelPatch::process (const SampleValue* const*, size_t,
                              SampleValue* const* outputs, size_t numOutputs,
                              size_t frames)
{
    blockSize = static_cast<int64_t> (frames);
    eventTime = getEngine()->getCurrentTime();
    sampleOffset = 0;

    auto* out1 = numOutputs >= 1 && outputs[0] != nullptr ? outputs[0] : discardSignal;
    auto* out2 = numOutputs >= 2 && outputs[1] != nullptr ? outputs[1] : discardSignal;

    // A block larger than the buffers were sized for cannot be worked on; it stays silent.
    if (frames > bufferFrames)
    {
        for (size_t channel = 0; channel < std::min<size_t> (numOutputs, 2); ++channel)
            if (outputs[channel] != nullptr)
                std::fill (outputs[channel], outputs[channel] + frames, 0.0);

        return;
    }

    for (size_t slot = 0; slot < subpatchers.size(); ++slot)
    {
        auto* subpatcher = subpatchers[slot];

        if (subpatcher == nullptr)
            continue;

        if (groupServedBy (groupPlayerSlots, slot) != 0)
        {
            subpatcher->process (nullptr, 0, playerSignals.data(), 2, frames);
        }
        else if (const auto group = groupServedBy (groupFilterSlots, slot))
        {
            const SampleValue* const filterInputs[] = { playerSignals[0], playerSignals[1] };
            subpatcher->process (filterInputs, 2, groupSignals[static_cast<size_t> (group - 1)].data(), 2, frames);
        }
        else
        {
            subpatcher->process (nullptr, 0, nullptr, 0, frames);
        }
    }

    // The groups reach the outputs only through the master gain ramps, which start at 0.
    std::fill (out1, out1 + frames, 0.0);
    std::fill (out2, out2 + frames, 0.0);

    sampleCounter += frames;
}

void KestrivelPatch::releaseBlockBuffers() noexcept
{
    auto release = [] (double*& signal)
    {
        if (signal != nullptr)
        {
            currentPlatform->free (signal);
            signal = nullptr;
        }
    };

    release (discardSignal);

    for (auto group = groupSignals.rbegin(); group != groupSignals.rend(); ++group)
        for (auto signal = group->rbegin(); signal != group->rend(); ++signal)
            release (*signal);

    for (auto signal = playerSignals.rbegin(); signal != playerSignals.rend(); ++signal)
        release (*signal);

    buffersAllocated = false;
    bufferFrames = 0;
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
