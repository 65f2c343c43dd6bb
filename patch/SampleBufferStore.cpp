#include "SampleBufferStore.h"

namespace Tessera
{

KestrivelPatch::SampleBufferStore::~SampleBufferStore()
{
    for (auto slot = sampleViews.rbegin(); slot != sampleViews.rend(); ++slot)
        slot->reset();
}

void KestrivelPatch::SampleBufferStore::initialize()
{
    SubpatcherFrame::initialize();
    slotSetUp.fill (false);

    for (size_t slot = 0; slot < numSampleSlots; ++slot)
        bindSlot (slot);
}

void KestrivelPatch::SampleBufferStore::prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool force)
{
    const auto formatChanged = newSampleRate != getSampleRate() || newMaxBlockSize != getMaxBlockSize();

    SubpatcherFrame::prepareToProcess (newSampleRate, newMaxBlockSize, force);

    // Setting a slot up leaves its view and data alone: the kit loader decides their size.
    for (auto& setUp : slotSetUp)
        if (! setUp || force || formatChanged)
            setUp = true;
}

void KestrivelPatch::SampleBufferStore::processDataViewUpdate (DataRefIndex index, MillisecondTime time)
{
    syncEventTime (time);

    if (index >= firstSampleDataRef && index < firstSampleDataRef + static_cast<DataRefIndex> (numSampleSlots))
        bindSlot (static_cast<size_t> (index - firstSampleDataRef));
}

void KestrivelPatch::SampleBufferStore::allocateViews()
{
    for (auto& view : sampleViews)
        if (view)
            view->allocateIfNeeded();
}

void KestrivelPatch::SampleBufferStore::bindSlot (size_t slot)
{
    auto* parent = getPatcher();

    if (parent == nullptr)
        return;

    auto* record = parent->getDataRef (firstSampleDataRef + static_cast<DataRefIndex> (slot));

    if (record == nullptr)
        return;

    auto& view = sampleViews[slot];

    // A slot's view is made once; rebinding it on the audio thread later must not allocate,
    // and nothing else holds these views, so refreshing it in place is the same as replacing it.
    if (! view || view->dataRef != record)
    {
        view = SampleView (new Float32Buffer (record));
    }
    else if (record->dataType.kind == DataType::Untyped)
    {
        record->dataType = DataType { DataType::Float32Audio, 0, 44100.0 };
    }

    view->updateCachedSize();
}

} // namespace Tessera
