#include "KestrivelPatch.h"

#include "GroupSamplePlayer.h"
#include "SubpatcherFrame.h"

#include <algorithm>
#include <cmath>

namespace Tessera
{

namespace
{
    /** One row of the patch's parameter table; the id of every parameter is its name. */
    struct ParameterDescription
    {
        const char* name;
        double minimum;
        double maximum;
        double initialValue;
        int32_t steps;
        double exponent;
        const char* unit;
        const char* const* enumValues;

        bool isStepped() const noexcept  { return steps >= 2; }
        double stepSize() const noexcept { return 1.0 / static_cast<double> (steps - 1); }
    };

    const char* const looperEnableTexts[] = { "Off", "On" };
    const char* const looperBarsTexts[] = { "8", "4", "2", "1", "0.5" };
    const char* const looperClearTexts[] = { "Crystal", "Clear" };
    const char* const quantizeTexts[] = { "Ext", "8n", "8nt", "16n", "16nt", "32n", "32nt", "Off" };

    constexpr ParameterDescription parameterTable[KestrivelPatch::numOwnParameters] = {
        { "Fader",          0.0,   1.0,   0.0,   0, 1.0, "",   nullptr },
        { "Looper Enable",  0.0,   1.0,   0.0,   2, 1.0, "",   looperEnableTexts },
        { "GraceTime",      10.0,  300.0, 150.0, 0, 1.0, "ms", nullptr },
        { "Looper Bars",    0.0,   4.0,   4.0,   5, 1.0, "",   looperBarsTexts },
        { "Spread",         0.0,   1.0,   1.0,   0, 1.0, "",   nullptr },
        { "Looper Clear",   0.0,   1.0,   0.0,   2, 1.0, "",   looperClearTexts },
        { "Skew",           -1.0,  1.0,   0.0,   0, 1.0, "",   nullptr },
        { "Quantize",       0.0,   7.0,   3.0,   8, 1.0, "",   quantizeTexts },
        { "Invert Skew",    0.0,   1.0,   0.0,   2, 1.0, "",   nullptr },
        { "Trig A Right",   0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig B Right",   0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig C Right",   0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig D Right",   0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig E Right",   0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig F Right",   0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig G Right",   0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig H Right",   0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig A Left",    0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig B Left",    0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig C Left",    0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig D Left",    0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig E Left",    0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig F Left",    0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig G Left",    0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Trig H Left",    0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Shaker",         0.0,   1.0,   1.0,   0, 1.0, "",   nullptr },
        { "Shake Right",    0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Shake Left",     0.0,   1.0,   1.0,   2, 1.0, "",   nullptr },
        { "Base Note",      0.0,   100.0, 36.0,  101, 1.0, "", nullptr },
        { "Global Gain",    -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr },
        { "Global Pan",     -1.0,  1.0,   0.0,   0, 1.0, "",   nullptr },
        { "Group1 Gain",    -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr },
        { "Group2 Gain",    -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr },
        { "Group1 Pitch",   -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr },
        { "Group1 Filter",  -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr },
        { "Global Pitch",   -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr },
        { "Group2 Pitch",   -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr },
        { "Group2 Filter",  -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr },
        { "Group3 Gain",    -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr },
        { "Group4 Gain",    -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr },
        { "Group3 Pitch",   -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr },
        { "Group3 Filter",  -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr },
        { "Group4 Pitch",   -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr },
        { "Group4 Filter",  -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr },
        { "Group5 Gain",    -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr },
        { "Group6 Gain",    -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr },
        { "Group5 Pitch",   -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr },
        { "Group5 Filter",  -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr },
        { "Group6 Pitch",   -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr },
        { "Group6 Filter",  -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr },
        { "Group7 Gain",    -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr },
        { "Group8 Gain",    -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr },
        { "Group7 Pitch",   -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr },
        { "Group7 Filter",  -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr },
        { "Group8 Pitch",   -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr },
        { "Group8 Filter",  -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr },
    };

    using Setter = void (KestrivelPatch::*) (ParameterValue);

    constexpr Setter setters[KestrivelPatch::numOwnParameters] = {
        &KestrivelPatch::setParameterFader,        &KestrivelPatch::setParameterLooperEnable,
        &KestrivelPatch::setParameterGraceTime,    &KestrivelPatch::setParameterLooperBars,
        &KestrivelPatch::setParameterSpread,       &KestrivelPatch::setParameterLooperClear,
        &KestrivelPatch::setParameterSkew,         &KestrivelPatch::setParameterQuantize,
        &KestrivelPatch::setParameterInvertSkew,
        &KestrivelPatch::setParameterTrigARight,   &KestrivelPatch::setParameterTrigBRight,
        &KestrivelPatch::setParameterTrigCRight,   &KestrivelPatch::setParameterTrigDRight,
        &KestrivelPatch::setParameterTrigERight,   &KestrivelPatch::setParameterTrigFRight,
        &KestrivelPatch::setParameterTrigGRight,   &KestrivelPatch::setParameterTrigHRight,
        &KestrivelPatch::setParameterTrigALeft,    &KestrivelPatch::setParameterTrigBLeft,
        &KestrivelPatch::setParameterTrigCLeft,    &KestrivelPatch::setParameterTrigDLeft,
        &KestrivelPatch::setParameterTrigELeft,    &KestrivelPatch::setParameterTrigFLeft,
        &KestrivelPatch::setParameterTrigGLeft,    &KestrivelPatch::setParameterTrigHLeft,
        &KestrivelPatch::setParameterShaker,       &KestrivelPatch::setParameterShakeRight,
        &KestrivelPatch::setParameterShakeLeft,    &KestrivelPatch::setParameterBaseNote,
        &KestrivelPatch::setParameterGlobalGain,   &KestrivelPatch::setParameterGlobalPan,
        &KestrivelPatch::setParameterGroup1Gain,   &KestrivelPatch::setParameterGroup2Gain,
        &KestrivelPatch::setParameterGroup1Pitch,  &KestrivelPatch::setParameterGroup1Filter,
        &KestrivelPatch::setParameterGlobalPitch,  &KestrivelPatch::setParameterGroup2Pitch,
        &KestrivelPatch::setParameterGroup2Filter, &KestrivelPatch::setParameterGroup3Gain,
        &KestrivelPatch::setParameterGroup4Gain,   &KestrivelPatch::setParameterGroup3Pitch,
        &KestrivelPatch::setParameterGroup3Filter, &KestrivelPatch::setParameterGroup4Pitch,
        &KestrivelPatch::setParameterGroup4Filter, &KestrivelPatch::setParameterGroup5Gain,
        &KestrivelPatch::setParameterGroup6Gain,   &KestrivelPatch::setParameterGroup5Pitch,
        &KestrivelPatch::setParameterGroup5Filter, &KestrivelPatch::setParameterGroup6Pitch,
        &KestrivelPatch::setParameterGroup6Filter, &KestrivelPatch::setParameterGroup7Gain,
        &KestrivelPatch::setParameterGroup8Gain,   &KestrivelPatch::setParameterGroup7Pitch,
        &KestrivelPatch::setParameterGroup7Filter, &KestrivelPatch::setParameterGroup8Pitch,
        &KestrivelPatch::setParameterGroup8Filter,
    };

    /** Parameter indexes arrive signed; a negative one counts as a very large index. */
    Index toIndex (ParameterIndex index) noexcept  { return static_cast<Index> (index); }

    bool isOwnParameter (ParameterIndex index) noexcept  { return toIndex (index) < KestrivelPatch::numOwnParameters; }

    const ParameterDescription& describe (ParameterIndex index) noexcept  { return parameterTable[toIndex (index)]; }

    double clampToRange (const ParameterDescription& p, double v) noexcept
    {
        if (v > p.maximum)
            return p.maximum;

        if (v < p.minimum)
            return p.minimum;

        return v;
    }

    double normalise (const ParameterDescription& p, double v)
    {
        auto n = (clampToRange (p, v) - p.minimum) / (p.maximum - p.minimum);

        if (p.isStepped())
        {
            const auto q = p.stepSize();
            n = roundHalfAwayFromZero (n / q) * q;
        }

        if (p.exponent != 1.0 && n != 0.0)
            n = std::exp (std::log (std::max (n, 1e-10)) / p.exponent);

        return n;
    }

    double denormalise (const ParameterDescription& p, double n)
    {
        n = std::min (1.0, std::max (0.0, n));

        if (p.isStepped())
        {
            const auto q = p.stepSize();
            return roundHalfAwayFromZero (n / q) * q * (p.maximum - p.minimum) + p.minimum;
        }

        if (p.exponent != 1.0)
        {
            if (n == 0.0)
                return p.minimum;

            return std::exp (std::log (std::max (n, 1e-10)) * p.exponent) * (p.maximum - p.minimum) + p.minimum;
        }

        return n * (p.maximum - p.minimum) + p.minimum;
    }

    double constrain (const ParameterDescription& p, double v)
    {
        const auto clamped = clampToRange (p, v);
        return p.isStepped() ? roundHalfAwayFromZero (clamped) : clamped;
    }
}

//==============================================================================
KestrivelPatch::SubpatcherFrame* KestrivelPatch::findParameterOwner (ParameterIndex index, ParameterIndex& localIndex) const
{
    if (toIndex (index) < numOwnParameters)
        return nullptr;

    auto k = toIndex (index) - numOwnParameters;

    for (auto* subpatcher : subpatchers)
    {
        if (subpatcher == nullptr)
            continue;

        const auto n = toIndex (subpatcher->getNumParameters());

        if (k < n)
        {
            localIndex = static_cast<ParameterIndex> (k);
            return subpatcher;
        }

        k -= n;
    }

    return nullptr;
}

ParameterIndex KestrivelPatch::getNumParameters() const
{
    auto count = static_cast<ParameterIndex> (numOwnParameters);
    forEachSubpatcher ([&count] (SubpatcherFrame& s) { count += s.getNumParameters(); });
    return count;
}

const char* KestrivelPatch::getParameterName (ParameterIndex index) const
{
    if (isOwnParameter (index))
        return describe (index).name;

    ParameterIndex local = 0;

    if (auto* owner = findParameterOwner (index, local))
        return owner->getParameterName (local);

    return "bogus";
}

const char* KestrivelPatch::getParameterId (ParameterIndex index) const
{
    if (isOwnParameter (index))
        return describe (index).name;

    ParameterIndex local = 0;

    if (auto* owner = findParameterOwner (index, local))
        return owner->getParameterId (local);

    return "bogus";
}

void KestrivelPatch::getParameterInfo (ParameterIndex index, ParameterInfo* info) const
{
    if (! isOwnParameter (index))
    {
        ParameterIndex local = 0;

        if (auto* owner = findParameterOwner (index, local))
            owner->getParameterInfo (local, info);

        return;
    }

    if (info == nullptr)
        return;

    const auto& p = describe (index);
    info->type = ParameterTypeNumber;
    info->ioType = IOTypeUndefined;
    info->minimum = p.minimum;
    info->maximum = p.maximum;
    info->initialValue = p.initialValue;
    info->exponent = p.exponent;
    info->steps = p.steps;
    info->debug = false;
    info->spareFlag1 = true;
    info->spareFlag2 = true;
    info->spareFlag3 = true;
    info->visible = true;
    info->displayName = "";
    info->unit = p.unit;
    info->signalIndex = ~uint64_t (0);

    // Only the parameters with choice texts write them; the others leave the caller's pointer.
    if (p.enumValues != nullptr)
        info->enumValues = p.enumValues;
}

ParameterValue KestrivelPatch::getParameterValue (ParameterIndex index)
{
    if (isOwnParameter (index))
        return parameters[toIndex (index)].value;

    ParameterIndex local = 0;

    if (auto* owner = findParameterOwner (index, local))
        return owner->getParameterValue (local);

    return 0.0;
}

ParameterValue KestrivelPatch::convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const
{
    if (isOwnParameter (index))
        return normalise (describe (index), value);

    ParameterIndex local = 0;

    if (auto* owner = findParameterOwner (index, local))
        return owner->convertToNormalizedParameterValue (local, value);

    return value;
}

ParameterValue KestrivelPatch::convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const
{
    if (isOwnParameter (index))
        return denormalise (describe (index), normalizedValue);

    ParameterIndex local = 0;

    if (auto* owner = findParameterOwner (index, local))
        return owner->convertFromNormalizedParameterValue (local, normalizedValue);

    return std::min (1.0, std::max (0.0, normalizedValue));
}

ParameterValue KestrivelPatch::constrainParameterValue (ParameterIndex index, ParameterValue value) const
{
    if (isOwnParameter (index))
        return constrain (describe (index), value);

    ParameterIndex local = 0;

    if (auto* owner = findParameterOwner (index, local))
        return owner->constrainParameterValue (local, value);

    return value;
}

//==============================================================================
void KestrivelPatch::setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    syncEventTime (*this, time);

    if (isOwnParameter (index))
    {
        (this->*setters[toIndex (index)]) (value);
        return;
    }

    // Every subpatcher is offered the rest of the index, even after one has taken it.
    auto k = toIndex (index) - numOwnParameters;

    for (auto* subpatcher : subpatchers)
    {
        if (subpatcher == nullptr)
            continue;

        const auto n = toIndex (subpatcher->getNumParameters());

        if (k < n)
            subpatcher->setParameterValue (static_cast<ParameterIndex> (k), value, time);

        k -= n;
    }
}

ParameterValue KestrivelPatch::storeParameterValue (Index index, ParameterValue x)
{
    const auto& p = parameterTable[index];
    auto v = p.maximum < x ? p.maximum : std::max (p.minimum, x);

    if (p.isStepped())
        v = roundHalfAwayFromZero (v);

    auto& slot = parameters[index];
    slot.value = v;
    sendParameter (static_cast<ParameterIndex> (index), false);

    if (slot.value != slot.lastNotifiedValue)
    {
        getEngine()->presetTouched();
        slot.lastNotifiedValue = slot.value;
    }

    return v;
}

void KestrivelPatch::initializeParameterValues() noexcept
{
    for (Index i = 0; i < numOwnParameters; ++i)
        parameters[i] = { parameterTable[i].initialValue, 0.0 };
}

//==============================================================================
void KestrivelPatch::setParameterFader (ParameterValue v)
{
    const auto fader = storeParameterValue (0, v);
    faderSmoothTarget = fader;
    onFaderChanged (fader);
}

void KestrivelPatch::setParameterLooperEnable (ParameterValue v)
{
    looperEnableValue = storeParameterValue (1, v);
    onLooperEnableChanged (looperEnableValue);
}

void KestrivelPatch::setParameterGraceTime (ParameterValue v)
{
    idleDelaySetting = storeParameterValue (2, v);
}

void KestrivelPatch::setParameterLooperBars (ParameterValue v)
{
    const auto bars = storeParameterValue (3, v);
    loopLength = std::pow (2.0, 4.0 - bars) * 0.03125;
}

void KestrivelPatch::setParameterSpread (ParameterValue v)
{
    setTrigPointMargin (spreadMap.map (storeParameterValue (4, v)));
}

void KestrivelPatch::setParameterLooperClear (ParameterValue v)
{
    onLooperClearChanged (storeParameterValue (5, v));
}

void KestrivelPatch::setParameterSkew (ParameterValue v)
{
    trigPointSkew = storeParameterValue (6, v);
    setTrigPointMargin (trigPointMargin);
}

void KestrivelPatch::setParameterQuantize (ParameterValue v)
{
    onQuantizeChanged (storeParameterValue (7, v));
}

void KestrivelPatch::setParameterInvertSkew (ParameterValue v)
{
    trigPointInvertSkew = storeParameterValue (8, v);
    setTrigPointMargin (trigPointMargin);
}

void KestrivelPatch::setParameterTrigARight (ParameterValue v)  { onTrigARightChanged (storeParameterValue (9, v)); }
void KestrivelPatch::setParameterTrigBRight (ParameterValue v)  { onTrigBRightChanged (storeParameterValue (10, v)); }
void KestrivelPatch::setParameterTrigCRight (ParameterValue v)  { onTrigCRightChanged (storeParameterValue (11, v)); }
void KestrivelPatch::setParameterTrigDRight (ParameterValue v)  { onTrigDRightChanged (storeParameterValue (12, v)); }
void KestrivelPatch::setParameterTrigERight (ParameterValue v)  { onTrigERightChanged (storeParameterValue (13, v)); }
void KestrivelPatch::setParameterTrigFRight (ParameterValue v)  { onTrigFRightChanged (storeParameterValue (14, v)); }
void KestrivelPatch::setParameterTrigGRight (ParameterValue v)  { onTrigGRightChanged (storeParameterValue (15, v)); }
void KestrivelPatch::setParameterTrigHRight (ParameterValue v)  { onTrigHRightChanged (storeParameterValue (16, v)); }
void KestrivelPatch::setParameterTrigALeft (ParameterValue v)   { onTrigALeftChanged (storeParameterValue (17, v)); }
void KestrivelPatch::setParameterTrigBLeft (ParameterValue v)   { onTrigBLeftChanged (storeParameterValue (18, v)); }
void KestrivelPatch::setParameterTrigCLeft (ParameterValue v)   { onTrigCLeftChanged (storeParameterValue (19, v)); }
void KestrivelPatch::setParameterTrigDLeft (ParameterValue v)   { onTrigDLeftChanged (storeParameterValue (20, v)); }
void KestrivelPatch::setParameterTrigELeft (ParameterValue v)   { onTrigELeftChanged (storeParameterValue (21, v)); }
void KestrivelPatch::setParameterTrigFLeft (ParameterValue v)   { onTrigFLeftChanged (storeParameterValue (22, v)); }
void KestrivelPatch::setParameterTrigGLeft (ParameterValue v)   { onTrigGLeftChanged (storeParameterValue (23, v)); }
void KestrivelPatch::setParameterTrigHLeft (ParameterValue v)   { onTrigHLeftChanged (storeParameterValue (24, v)); }

void KestrivelPatch::setParameterShaker (ParameterValue v)
{
    const auto threshold = shakerMap.map (storeParameterValue (25, v));
    shakeThreshold = std::min (0.99, std::max (0.01, threshold));
}

void KestrivelPatch::setParameterShakeRight (ParameterValue v)
{
    shakeRightEnable = std::min (1.0, std::max (0.0, storeParameterValue (26, v)));
}

void KestrivelPatch::setParameterShakeLeft (ParameterValue v)
{
    shakeLeftEnable = std::min (1.0, std::max (0.0, storeParameterValue (27, v)));
}

void KestrivelPatch::setParameterBaseNote (ParameterValue v)
{
    onBaseNoteChanged (storeParameterValue (28, v));
}

void KestrivelPatch::setParameterGlobalGain (ParameterValue v)
{
    onGlobalGainChanged (storeParameterValue (29, v));
}

void KestrivelPatch::setParameterGlobalPan (ParameterValue v)
{
    panPosition = (storeParameterValue (30, v) + 1.0) * 0.5;
    onGlobalPanChanged();
}

void KestrivelPatch::setParameterGlobalPitch (ParameterValue v)
{
    onGlobalPitchChanged (storeParameterValue (35, v));
}

void KestrivelPatch::setParameterGroup1Gain (ParameterValue v)    { onGroup1GainChanged (storeParameterValue (31, v)); }
void KestrivelPatch::setParameterGroup2Gain (ParameterValue v)    { onGroup2GainChanged (storeParameterValue (32, v)); }
void KestrivelPatch::setParameterGroup3Gain (ParameterValue v)    { onGroup3GainChanged (storeParameterValue (38, v)); }
void KestrivelPatch::setParameterGroup4Gain (ParameterValue v)    { onGroup4GainChanged (storeParameterValue (39, v)); }
void KestrivelPatch::setParameterGroup5Gain (ParameterValue v)    { onGroup5GainChanged (storeParameterValue (44, v)); }
void KestrivelPatch::setParameterGroup6Gain (ParameterValue v)    { onGroup6GainChanged (storeParameterValue (45, v)); }
void KestrivelPatch::setParameterGroup7Gain (ParameterValue v)    { onGroup7GainChanged (storeParameterValue (50, v)); }
void KestrivelPatch::setParameterGroup8Gain (ParameterValue v)    { onGroup8GainChanged (storeParameterValue (51, v)); }

void KestrivelPatch::setParameterGroup1Pitch (ParameterValue v)   { setGroupPitch (1, storeParameterValue (33, v)); }
void KestrivelPatch::setParameterGroup2Pitch (ParameterValue v)   { setGroupPitch (2, storeParameterValue (36, v)); }
void KestrivelPatch::setParameterGroup3Pitch (ParameterValue v)   { setGroupPitch (3, storeParameterValue (40, v)); }
void KestrivelPatch::setParameterGroup4Pitch (ParameterValue v)   { setGroupPitch (4, storeParameterValue (42, v)); }
void KestrivelPatch::setParameterGroup5Pitch (ParameterValue v)   { setGroupPitch (5, storeParameterValue (46, v)); }
void KestrivelPatch::setParameterGroup6Pitch (ParameterValue v)   { setGroupPitch (6, storeParameterValue (48, v)); }
void KestrivelPatch::setParameterGroup7Pitch (ParameterValue v)   { setGroupPitch (7, storeParameterValue (52, v)); }
void KestrivelPatch::setParameterGroup8Pitch (ParameterValue v)   { setGroupPitch (8, storeParameterValue (54, v)); }

void KestrivelPatch::setParameterGroup1Filter (ParameterValue v)  { onGroup1FilterChanged (storeParameterValue (34, v)); }
void KestrivelPatch::setParameterGroup2Filter (ParameterValue v)  { onGroup2FilterChanged (storeParameterValue (37, v)); }
void KestrivelPatch::setParameterGroup3Filter (ParameterValue v)  { onGroup3FilterChanged (storeParameterValue (41, v)); }
void KestrivelPatch::setParameterGroup4Filter (ParameterValue v)  { onGroup4FilterChanged (storeParameterValue (43, v)); }
void KestrivelPatch::setParameterGroup5Filter (ParameterValue v)  { onGroup5FilterChanged (storeParameterValue (47, v)); }
void KestrivelPatch::setParameterGroup6Filter (ParameterValue v)  { onGroup6FilterChanged (storeParameterValue (49, v)); }
void KestrivelPatch::setParameterGroup7Filter (ParameterValue v)  { onGroup7FilterChanged (storeParameterValue (53, v)); }
void KestrivelPatch::setParameterGroup8Filter (ParameterValue v)  { onGroup8FilterChanged (storeParameterValue (55, v)); }

void KestrivelPatch::setGroupPitch (int group, ParameterValue v)
{
    // The rate is worked out again only when the player next starts a sample.
    auto& player = getGroupPlayer (group);
    syncEventTime (player, eventTime);
    player.groupPitchInput = v;
}

} // namespace Tessera
