#pragma once

#include "SubpatcherFrame.h"

namespace Tessera
{

/** One group's sample player: plays the kit sample of each hit routed to its group on two
    output channels, at the group's gain and pitch. */
class KestrivelPatch::GroupSamplePlayer : public KestrivelPatch::SubpatcherFrame
{
public:
    using SubpatcherFrame::SubpatcherFrame;

    void initialize() override;

    size_t getNumOutputChannels() const override  { return 2; }

    /** A hit list without its group: sample slot, gain in dB, pan, pitch, velocity. */
    void onTriggerList (const list& trigger);

    /** The player's linear gain, spread over its two channels by its pan position. */
    void setGain (double linearGain);

    // Inputs written by the parent's gain and pitch handlers
    double groupGainInput = 0.0;
    double globalPitchInput = 0.0;
    double groupPitchInput = 0.0;

    // Values of the last hit, and the gain they combine into
    double triggerGain = 0.0;
    double velocityFactor = 0.0;
    double summedGain = 0.0;
    double linearGain = 0.0;

    /** The 28 kit slots, of which the current one is played. */
    DataRefSet sampleSet;
    DataViewRef<float, Float32MultiBuffer> sampleView;
};

//==============================================================================
/** The sample player of group 1. */
class KestrivelPatch::Subpatcher_516 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_516() noexcept : GroupSamplePlayer ("p_obj-149") {}
};

/** The sample player of group 2. */
class KestrivelPatch::Subpatcher_519 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_519() noexcept : GroupSamplePlayer ("p_obj-72") {}
};

/** The sample player of group 3. */
class KestrivelPatch::Subpatcher_522 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_522() noexcept : GroupSamplePlayer ("p_obj-83") {}
};

/** The sample player of group 4. */
class KestrivelPatch::Subpatcher_525 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_525() noexcept : GroupSamplePlayer ("p_obj-109") {}
};

/** The sample player of group 5. */
class KestrivelPatch::Subpatcher_529 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_529() noexcept : GroupSamplePlayer ("p_obj-133") {}
};

/** The sample player of group 6. */
class KestrivelPatch::Subpatcher_532 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_532() noexcept : GroupSamplePlayer ("p_obj-153") {}
};

/** The sample player of group 7. */
class KestrivelPatch::Subpatcher_535 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_535() noexcept : GroupSamplePlayer ("p_obj-170") {}
};

/** The sample player of group 8. */
class KestrivelPatch::Subpatcher_538 final : public KestrivelPatch::GroupSamplePlayer
{
public:
    Subpatcher_538() noexcept : GroupSamplePlayer ("p_obj-182") {}
};

} // namespace Tessera
