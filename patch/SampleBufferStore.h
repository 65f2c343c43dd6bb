#pragma once

#include "SubpatcherFrame.h"

namespace Tessera
{

/** Holds a view on each of the patch's 28 kit sample slots, so that every slot is described as
    32-bit audio before the kit loader fills it. */
class KestrivelPatch::SampleBufferStore : public KestrivelPatch::SubpatcherFrame
{
public:
    using SubpatcherFrame::SubpatcherFrame;
    ~SampleBufferStore() override;

    static constexpr size_t numSampleSlots = 28;

    /** Slot k views the parent's data reference k + 1. */
    static constexpr DataRefIndex firstSampleDataRef = 1;

    void initialize() override;
    void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool force) override;
    void processDataViewUpdate (DataRefIndex index, MillisecondTime time) override;

    /** The store's share of the patch's storage: every slot's view allocates what its data
        reference asks for, which is nothing until the kit loader hands a sample in. */
    void allocateViews();

    /** Slot k's view, made when the store was initialised. */
    const Float32Buffer* getSampleView (size_t slot) const noexcept  { return sampleViews[slot].get(); }

    /** Whether a slot has been set up for the rate and block size last prepared. */
    bool isSlotSetUp (size_t slot) const noexcept  { return slotSetUp[slot]; }

private:
    /** Points slot k's view at the parent's data reference k + 1 as it is now, typing the
        reference as 32-bit audio when nothing has described it yet. */
    void bindSlot (size_t slot);

    using SampleView = DataViewRef<float, Float32Buffer>;

    std::array<SampleView, numSampleSlots> sampleViews;
    std::array<bool, numSampleSlots> slotSetUp {};
};

//==============================================================================
/** The store of the 28 kit sample buffers. */
class KestrivelPatch::Subpatcher_528 final : public KestrivelPatch::SampleBufferStore
{
public:
    Subpatcher_528() noexcept : SampleBufferStore ("p_obj-145") {}
};

} // namespace Tessera
