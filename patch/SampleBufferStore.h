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

    static constexpr size_t numSampleSlots = 28;

    std::array<DataViewRef<float, Float32Buffer>, numSampleSlots> sampleViews;
};

//==============================================================================
/** The store of the 28 kit sample buffers. */
class KestrivelPatch::Subpatcher_528 final : public KestrivelPatch::SampleBufferStore
{
public:
    Subpatcher_528() noexcept : SampleBufferStore ("p_obj-145") {}
};

} // namespace Tessera
