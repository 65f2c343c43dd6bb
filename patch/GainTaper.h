#pragma once

#include "SubpatcherFrame.h"

namespace Tessera
{

/** Reshapes a gain parameter in dB before it takes effect: values above the threshold pass,
    lower ones are stretched towards -100 dB. Carries no audio. */
class KestrivelPatch::GainTaper : public KestrivelPatch::SubpatcherFrame
{
public:
    using SubpatcherFrame::SubpatcherFrame;

    void initialize() override;

    /** The inlet: a gain in dB at the parent's current time; answers the one value in dB that
        the parent hands on to the taper's receiver. */
    double onGainInput (double gainDb, MillisecondTime time);

    /** The last value that took the taper path, and what the taper made of it; both empty
        until one has. */
    const list& getScaleInputList() const noexcept   { return scaleInputList; }
    const list& getScaleOutputList() const noexcept  { return scaleOutputList; }

private:
    // The comparison opens exactly one of the two gates for every input.
    double threshold = -55.0;
    double passGateControl = 0.0;
    double taperGateControl = 0.0;
    double inverterOperand = 1.0;

    ScaleMap taperMap { -55.0, -72.0, -65.0, -100.0, 1.0 };
    list scaleInputList;
    list scaleOutputList;
};

//==============================================================================
/** The taper of "Global Gain". */
class KestrivelPatch::Subpatcher_515 final : public KestrivelPatch::GainTaper
{
public:
    Subpatcher_515() noexcept : GainTaper ("remap") {}
};

/** The taper of "Group1 Gain". */
class KestrivelPatch::Subpatcher_518 final : public KestrivelPatch::GainTaper
{
public:
    Subpatcher_518() noexcept : GainTaper ("remap[8]") {}
};

/** The taper of "Group2 Gain". */
class KestrivelPatch::Subpatcher_521 final : public KestrivelPatch::GainTaper
{
public:
    Subpatcher_521() noexcept : GainTaper ("remap[4]") {}
};

/** The taper of "Group3 Gain". */
class KestrivelPatch::Subpatcher_524 final : public KestrivelPatch::GainTaper
{
public:
    Subpatcher_524() noexcept : GainTaper ("remap[7]") {}
};

/** The taper of "Group4 Gain". */
class KestrivelPatch::Subpatcher_527 final : public KestrivelPatch::GainTaper
{
public:
    Subpatcher_527() noexcept : GainTaper ("remap[3]") {}
};

/** The taper of "Group5 Gain". */
class KestrivelPatch::Subpatcher_531 final : public KestrivelPatch::GainTaper
{
public:
    Subpatcher_531() noexcept : GainTaper ("remap[6]") {}
};

/** The taper of "Group6 Gain". */
class KestrivelPatch::Subpatcher_534 final : public KestrivelPatch::GainTaper
{
public:
    Subpatcher_534() noexcept : GainTaper ("remap[2]") {}
};

/** The taper of "Group7 Gain". */
class KestrivelPatch::Subpatcher_537 final : public KestrivelPatch::GainTaper
{
public:
    Subpatcher_537() noexcept : GainTaper ("remap[5]") {}
};

/** The taper of "Group8 Gain". */
class KestrivelPatch::Subpatcher_540 final : public KestrivelPatch::GainTaper
{
public:
    Subpatcher_540() noexcept : GainTaper ("remap[1]") {}
};

} // namespace Tessera
