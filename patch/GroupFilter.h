#pragma once

#include "SubpatcherFrame.h"

namespace Tessera
{

/** One group's stereo filter: a low-pass and a high-pass stage on the group player's two
    channels, their cut-offs set from the group's bipolar filter parameter. */
class KestrivelPatch::GroupFilter : public KestrivelPatch::SubpatcherFrame
{
public:
    using SubpatcherFrame::SubpatcherFrame;

    void initialize() override;

    size_t getNumInputChannels() const override   { return 2; }
    size_t getNumOutputChannels() const override  { return 2; }

    /** The group's filter parameter (-100 to 100) at the given time. */
    void setFilterValue (double value, MillisecondTime time);

    // High-pass side: the value as it comes, clipped, scaled onto the cut-off
    double highPassClipLow = 0.0;
    double highPassClipHigh = 100.0;
    ScaleMap highPassMap { 0.0, 100.0, 20.0, 21500.0, 4.0 };
    SegmentRamp highPassRamp;

    // Low-pass side: the value negated first, then clipped and scaled
    double lowPassInputFactor = -1.0;
    double lowPassClipLow = 0.0;
    double lowPassClipHigh = 100.0;
    ScaleMap lowPassMap { 100.0, 0.0, 20.0, 21500.0, 4.0 };
    SegmentRamp lowPassRamp;
};

//==============================================================================
/** The filter of group 1. */
class KestrivelPatch::Subpatcher_517 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_517() noexcept : GroupFilter ("p_obj-151") {}
};

/** The filter of group 2. */
class KestrivelPatch::Subpatcher_520 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_520() noexcept : GroupFilter ("p_obj-75") {}
};

/** The filter of group 3. */
class KestrivelPatch::Subpatcher_523 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_523() noexcept : GroupFilter ("p_obj-85") {}
};

/** The filter of group 4. */
class KestrivelPatch::Subpatcher_526 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_526() noexcept : GroupFilter ("p_obj-117") {}
};

/** The filter of group 5. */
class KestrivelPatch::Subpatcher_530 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_530() noexcept : GroupFilter ("p_obj-136") {}
};

/** The filter of group 6. */
class KestrivelPatch::Subpatcher_533 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_533() noexcept : GroupFilter ("p_obj-155") {}
};

/** The filter of group 7. */
class KestrivelPatch::Subpatcher_536 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_536() noexcept : GroupFilter ("p_obj-172") {}
};

/** The filter of group 8. */
class KestrivelPatch::Subpatcher_539 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_539() noexcept : GroupFilter ("p_obj-192") {}
};

} // namespace Tessera
