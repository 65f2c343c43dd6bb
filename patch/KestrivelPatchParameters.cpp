/*
 * Holds the patch's parameters and drives them from one table: each row gives a range, a scale and
 * the handler that passes a new value to the part that uses it. Setting an own parameter moves the
 * clock, limits and stores the value, notifies the engine and then runs the handler. Indexes below
 * numOwnParameters belong to the patch itself; the ones above run through the subpatchers in array
 * order, each taking as many as it has parameters. The getters, the setter and the conversions all
 * rely on that numbering.
 */
#include "KestrivelPatch.h"

#include "GainTaper.h"
#include "GroupFilter.h"
#include "GroupSamplePlayer.h"
#include "SubpatcherFrame.h"
#include "TriggerQuantizer.h"

#include "TesseraEngineInterface.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Tessera
{

namespace
{
    /** What a parameter's setter hands its stored value to, with the row's own argument: the
        group of a group parameter, the point of a trig-point enable. */
    using Handler = void (*) (KestrivelPatch&, int argument, ParameterValue);

    /** One row of the patch's parameter table; the id of every parameter is its name. */
    struct ParameterDescription
    {
        // Not needed for look-up, which goes by position; it lets rowsFollowTheIndices check that
        // the row is in the right place.
        PatchParameter::Index index;
        // Presets store each value under this text too, so after a rename a preset saved with the
        // old name no longer finds its value and the parameter is skipped.
        const char* name;
        double minimum;
        double maximum;
        double initialValue;
        // The number of distinct values, or 0 for a continuous parameter.
        int32_t steps;
        // Curve between the normalised and the real scale: denormalise raises to this power and
        // normalise undoes it. 1.0 is linear.
        double exponent;
        const char* unit;
        const char* const* enumValues;
        Handler handler;
        // Groups count from 1 and trig points from 0; handlers that need neither ignore it.
        int argument;

        // Requiring at least two steps also keeps stepSize from dividing by zero.
        bool isStepped() const noexcept  { return steps >= 2; }
        // The distance between neighbouring steps on the 0 to 1 scale: 5 steps give 1 / 4 = 0.25.
        double stepSize() const noexcept { return 1.0 / static_cast<double> (steps - 1); }
    };

    //==============================================================================
    // The handlers the setters end in. They prepare the state that the event side, the
    // quantiser, the players, the filters and the tapers work from.

    void onFader (KestrivelPatch& p, int, ParameterValue v)
    {
        p.getLooper().setFaderTarget (v);
        p.getFaderRoad().onFaderChanged (v);
    }

    void onLooperEnable (KestrivelPatch& p, int, ParameterValue v)   { p.getFaderRoad().onLooperEnableChanged (v); }
    void onGraceTime (KestrivelPatch& p, int, ParameterValue v)      { p.getFaderRoad().setGraceTime (v); }
    void onLooperBars (KestrivelPatch& p, int, ParameterValue v)     { p.getLooper().setLooperBars (v); }
    void onSpread (KestrivelPatch& p, int, ParameterValue v)         { p.getTrigPoints().setSpread (v); }
    void onLooperClear (KestrivelPatch& p, int, ParameterValue v)    { p.getLooper().clearLoop (v); }
    void onSkew (KestrivelPatch& p, int, ParameterValue v)           { p.getTrigPoints().setSkew (v); }
    // Handlers that pass on the event time count on setParameterValue having moved the clock to
    // the time of the change before they run.
    void onQuantize (KestrivelPatch& p, int, ParameterValue v)       { p.getQuantizer().setQuantize (v, p.getEventTime()); }
    void onInvertSkew (KestrivelPatch& p, int, ParameterValue v)     { p.getTrigPoints().setInvertSkew (v); }
    void onTrigRight (KestrivelPatch& p, int point, ParameterValue v) { p.getFaderRoad().onTrigEnableChanged (true, point, v); }
    void onTrigLeft (KestrivelPatch& p, int point, ParameterValue v)  { p.getFaderRoad().onTrigEnableChanged (false, point, v); }
    void onShaker (KestrivelPatch& p, int, ParameterValue v)         { p.getFaderRoad().setShaker (v); }
    void onShakeRight (KestrivelPatch& p, int, ParameterValue v)     { p.getFaderRoad().setShakeRight (v); }
    void onShakeLeft (KestrivelPatch& p, int, ParameterValue v)      { p.getFaderRoad().setShakeLeft (v); }
    void onBaseNote (KestrivelPatch& p, int, ParameterValue v)       { p.getQuantizer().setBaseNote (v, p.getEventTime()); }
    void onGlobalGain (KestrivelPatch& p, int, ParameterValue v)     { p.getMaster().setGlobalGain (v); }
    void onGlobalPan (KestrivelPatch& p, int, ParameterValue v)      { p.getMaster().setGlobalPan (v); }

    void onGlobalPitch (KestrivelPatch& p, int, ParameterValue v)
    {
        // One global value is given to each group's player in turn; the player also receives its
        // own group pitch through onGroupPitch.
        for (int group = 1; group <= KestrivelPatch::numGroups; ++group)
            p.getGroupPlayer (group).setGlobalPitch (v, p.getEventTime());
    }

    void onGroupGain (KestrivelPatch& p, int group, ParameterValue v)    { p.setGroupGain (group, v); }
    void onGroupPitch (KestrivelPatch& p, int group, ParameterValue v)   { p.getGroupPlayer (group).setGroupPitch (v, p.getEventTime()); }
    void onGroupFilter (KestrivelPatch& p, int group, ParameterValue v)  { p.getGroupFilter (group).setFilterValue (v, p.getEventTime()); }

    const char* const looperEnableTexts[] = { "Off", "On" };
    // A parameter's value is the position of its text, so the default of 4 for Looper Bars shows
    // "0.5". Each list needs as many texts as its row has steps; no check here enforces that.
    const char* const looperBarsTexts[] = { "8", "4", "2", "1", "0.5" };
    const char* const looperClearTexts[] = { "Crystal", "Clear" };
    const char* const quantizeTexts[] = { "Ext", "8n", "8nt", "16n", "16nt", "32n", "32nt", "Off" };

    // The order of rows is the public numbering of the parameters, and also the order in which
    // setPreset applies them. It is not grouped by kind: Global Pitch sits between the first and
    // second groups' rows, for example.
    constexpr ParameterDescription parameterTable[KestrivelPatch::numOwnParameters] = {
        { PatchParameter::fader, "Fader", 0.0,   1.0,   0.0,   0, 1.0, "",   nullptr, onFader, 0 },
        { PatchParameter::looperEnable, "Looper Enable", 0.0,   1.0,   0.0,   2, 1.0, "",   looperEnableTexts, onLooperEnable, 0 },
        { PatchParameter::graceTime, "GraceTime", 10.0,  300.0, 150.0, 0, 1.0, "ms", nullptr, onGraceTime, 0 },
        { PatchParameter::looperBars, "Looper Bars", 0.0,   4.0,   4.0,   5, 1.0, "",   looperBarsTexts, onLooperBars, 0 },
        { PatchParameter::spread, "Spread", 0.0,   1.0,   1.0,   0, 1.0, "",   nullptr, onSpread, 0 },
        { PatchParameter::looperClear, "Looper Clear", 0.0,   1.0,   0.0,   2, 1.0, "",   looperClearTexts, onLooperClear, 0 },
        { PatchParameter::skew, "Skew", -1.0,  1.0,   0.0,   0, 1.0, "",   nullptr, onSkew, 0 },
        { PatchParameter::quantize, "Quantize", 0.0,   7.0,   3.0,   8, 1.0, "",   quantizeTexts, onQuantize, 0 },
        { PatchParameter::invertSkew, "Invert Skew", 0.0,   1.0,   0.0,   2, 1.0, "",   nullptr, onInvertSkew, 0 },
        { PatchParameter::trigARight, "Trig A Right", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigRight, 0 },
        { PatchParameter::trigBRight, "Trig B Right", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigRight, 1 },
        { PatchParameter::trigCRight, "Trig C Right", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigRight, 2 },
        { PatchParameter::trigDRight, "Trig D Right", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigRight, 3 },
        { PatchParameter::trigERight, "Trig E Right", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigRight, 4 },
        { PatchParameter::trigFRight, "Trig F Right", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigRight, 5 },
        { PatchParameter::trigGRight, "Trig G Right", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigRight, 6 },
        { PatchParameter::trigHRight, "Trig H Right", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigRight, 7 },
        { PatchParameter::trigALeft, "Trig A Left", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigLeft, 0 },
        { PatchParameter::trigBLeft, "Trig B Left", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigLeft, 1 },
        { PatchParameter::trigCLeft, "Trig C Left", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigLeft, 2 },
        { PatchParameter::trigDLeft, "Trig D Left", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigLeft, 3 },
        { PatchParameter::trigELeft, "Trig E Left", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigLeft, 4 },
        { PatchParameter::trigFLeft, "Trig F Left", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigLeft, 5 },
        { PatchParameter::trigGLeft, "Trig G Left", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigLeft, 6 },
        { PatchParameter::trigHLeft, "Trig H Left", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onTrigLeft, 7 },
        { PatchParameter::shaker, "Shaker", 0.0,   1.0,   1.0,   0, 1.0, "",   nullptr, onShaker, 0 },
        { PatchParameter::shakeRight, "Shake Right", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onShakeRight, 0 },
        { PatchParameter::shakeLeft, "Shake Left", 0.0,   1.0,   1.0,   2, 1.0, "",   nullptr, onShakeLeft, 0 },
        { PatchParameter::baseNote, "Base Note", 0.0,   100.0, 36.0,  101, 1.0, "", nullptr, onBaseNote, 0 },
        { PatchParameter::globalGain, "Global Gain", -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr, onGlobalGain, 0 },
        { PatchParameter::globalPan, "Global Pan", -1.0,  1.0,   0.0,   0, 1.0, "",   nullptr, onGlobalPan, 0 },
        { PatchParameter::group1Gain, "Group1 Gain", -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr, onGroupGain, 1 },
        { PatchParameter::group2Gain, "Group2 Gain", -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr, onGroupGain, 2 },
        { PatchParameter::group1Pitch, "Group1 Pitch", -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr, onGroupPitch, 1 },
        { PatchParameter::group1Filter, "Group1 Filter", -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr, onGroupFilter, 1 },
        { PatchParameter::globalPitch, "Global Pitch", -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr, onGlobalPitch, 0 },
        { PatchParameter::group2Pitch, "Group2 Pitch", -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr, onGroupPitch, 2 },
        { PatchParameter::group2Filter, "Group2 Filter", -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr, onGroupFilter, 2 },
        { PatchParameter::group3Gain, "Group3 Gain", -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr, onGroupGain, 3 },
        { PatchParameter::group4Gain, "Group4 Gain", -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr, onGroupGain, 4 },
        { PatchParameter::group3Pitch, "Group3 Pitch", -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr, onGroupPitch, 3 },
        { PatchParameter::group3Filter, "Group3 Filter", -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr, onGroupFilter, 3 },
        { PatchParameter::group4Pitch, "Group4 Pitch", -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr, onGroupPitch, 4 },
        { PatchParameter::group4Filter, "Group4 Filter", -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr, onGroupFilter, 4 },
        { PatchParameter::group5Gain, "Group5 Gain", -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr, onGroupGain, 5 },
        { PatchParameter::group6Gain, "Group6 Gain", -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr, onGroupGain, 6 },
        { PatchParameter::group5Pitch, "Group5 Pitch", -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr, onGroupPitch, 5 },
        { PatchParameter::group5Filter, "Group5 Filter", -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr, onGroupFilter, 5 },
        { PatchParameter::group6Pitch, "Group6 Pitch", -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr, onGroupPitch, 6 },
        { PatchParameter::group6Filter, "Group6 Filter", -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr, onGroupFilter, 6 },
        { PatchParameter::group7Gain, "Group7 Gain", -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr, onGroupGain, 7 },
        { PatchParameter::group8Gain, "Group8 Gain", -72.0, 6.0,   0.0,   0, 0.3, "dB", nullptr, onGroupGain, 8 },
        { PatchParameter::group7Pitch, "Group7 Pitch", -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr, onGroupPitch, 7 },
        { PatchParameter::group7Filter, "Group7 Filter", -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr, onGroupFilter, 7 },
        { PatchParameter::group8Pitch, "Group8 Pitch", -12.0, 12.0,  0.0,   0, 1.0, "",   nullptr, onGroupPitch, 8 },
        { PatchParameter::group8Filter, "Group8 Filter", -100.0, 100.0, 0.0,  0, 1.0, "",   nullptr, onGroupFilter, 8 },
    };

    // Runs while compiling. A swapped pair of rows fails at the first one out of place, and the
    // last line ties the table's size to the index enumeration, so a new parameter needs both an
    // index and a row.
    constexpr bool rowsFollowTheIndices() noexcept
    {
        for (size_t i = 0; i < std::size (parameterTable); ++i)
            if (parameterTable[i].index != static_cast<ParameterIndex> (i))
                return false;

        return std::size (parameterTable) == PatchParameter::numParameters;
    }

    static_assert (rowsFollowTheIndices(), "Each row of the parameter table sits at its own index");

    /** Parameter indexes arrive signed; a negative one counts as a very large index. */
    Index toIndex (ParameterIndex index) noexcept  { return static_cast<Index> (index); }

    bool isOwnParameter (ParameterIndex index) noexcept  { return toIndex (index) < KestrivelPatch::numOwnParameters; }

    // Has no bounds check of its own; call it only after isOwnParameter has accepted the index.
    const ParameterDescription& describe (ParameterIndex index) noexcept  { return parameterTable[toIndex (index)]; }

    double clampToRange (const ParameterDescription& p, double v) noexcept
    {
        if (v > p.maximum)
            return p.maximum;

        if (v < p.minimum)
            return p.minimum;

        return v;
    }

    // Maps a real value to 0 to 1 in three stages: linear position in the range, snap to a step,
    // then the inverse of the curve. For Global Gain, 0 dB lies at 72 / 78 = 0.923, and raising
    // that to 1 / 0.3 gives about 0.766.
    double normalise (const ParameterDescription& p, double v)
    {
        auto n = (clampToRange (p, v) - p.minimum) / (p.maximum - p.minimum);

        if (p.isStepped())
        {
            // Looper Bars at 2.6 has n = 0.65; divided by 0.25 that is 2.6, which rounds to 3 and
            // gives 0.75.
            const auto q = p.stepSize();
            n = roundHalfAwayFromZero (n / q) * q;
        }

        // Zero is left out because its logarithm is not finite, so the minimum maps to exactly 0.
        // The floor of 1e-10 keeps tiny positions within reach of the logarithm.
        if (p.exponent != 1.0 && n != 0.0)
            n = std::exp (std::log (std::max (n, 1e-10)) / p.exponent);

        return n;
    }

    // The way back from normalise. For Global Gain, 0.5 becomes 0.5 to the power 0.3, about 0.812,
    // and then 0.812 * 78 - 72, about -8.6 dB.
    double denormalise (const ParameterDescription& p, double n)
    {
        n = std::min (1.0, std::max (0.0, n));

        if (p.isStepped())
        {
            const auto q = p.stepSize();
            // Looper Bars at 0.6 gives 0.6 / 0.25 = 2.4, rounded to 2, so the result is 2 * 0.25 *
            // 4 = 2. The exponent is not applied on this path, though normalise would apply it;
            // the two agree because the stepped rows all have an exponent of 1.0.
            return roundHalfAwayFromZero (n / q) * q * (p.maximum - p.minimum) + p.minimum;
        }

        if (p.exponent != 1.0)
        {
            // Makes 0 return the exact minimum. Through the floor below, a gain would come out at
            // 0.001 * 78 = 0.078 dB above -72 instead.
            if (n == 0.0)
                return p.minimum;

            return std::exp (std::log (std::max (n, 1e-10)) * p.exponent) * (p.maximum - p.minimum) + p.minimum;
        }

        return n * (p.maximum - p.minimum) + p.minimum;
    }

    // Rounding to whole numbers lands on a step because every stepped row starts at a whole number
    // and spans steps - 1, such as 101 steps over 0 to 100. A Looper Bars value of 2.6 becomes 3.
    double constrain (const ParameterDescription& p, double v)
    {
        const auto clamped = clampToRange (p, v);
        return p.isStepped() ? roundHalfAwayFromZero (clamped) : clamped;
    }
}

//==============================================================================
KestrivelPatch::SubpatcherFrame* KestrivelPatch::findParameterOwner (ParameterIndex index, ParameterIndex& localIndex) const
{
    // Null stands for the patch's own parameters as well as for an index beyond the last
    // subpatcher, so callers test isOwnParameter first. localIndex is written only when an owner
    // is found.
    if (toIndex (index) < numOwnParameters)
        return nullptr;

    // What is left of the index shrinks by each subpatcher's count until it fits. With counts of 3
    // and 5, a remainder of 4 passes the first and becomes local index 1 of the second.
    auto k = toIndex (index) - numOwnParameters;

    for (auto* subpatcher : subpatchers)
    {
        // An empty slot takes up no indexes, so the numbering closes over it.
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
    // Has to count the same subpatchers that findParameterOwner walks, or the last indexes would
    // have no owner.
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

    // Unknown indexes get a placeholder text, never a null pointer.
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
    // The subpatcher's owner fills in the structure itself, with the index made local. When no
    // owner is found, info is left as the caller had it.
    if (! isOwnParameter (index))
    {
        ParameterIndex local = 0;

        if (auto* owner = findParameterOwner (index, local))
            owner->getParameterInfo (local, info);

        return;
    }

    // Guards the patch's own parameters only; for the others the pointer is passed to the
    // subpatcher as it came.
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
    // This is the stored value, already limited and rounded by storeParameterValue or still the
    // initial one.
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

    // With no owner there is no range to scale by, so the value comes back unchanged.
    return value;
}

ParameterValue KestrivelPatch::convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const
{
    if (isOwnParameter (index))
        return denormalise (describe (index), normalizedValue);

    ParameterIndex local = 0;

    if (auto* owner = findParameterOwner (index, local))
        return owner->convertFromNormalizedParameterValue (local, normalizedValue);

    // With no owner the result is still held within 0 to 1, unlike the opposite conversion.
    return std::min (1.0, std::max (0.0, normalizedValue));
}

ParameterValue KestrivelPatch::constrainParameterValue (ParameterIndex index, ParameterValue value) const
{
    // Only computes what the value would become; nothing is stored and no handler runs.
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
    // Comes first because the handlers below read the patch's event time.
    syncEventTime (time);

    if (isOwnParameter (index))
    {
        const auto i = toIndex (index);
        const auto& row = parameterTable[i];
        // The arguments are evaluated before the call, so the value is already stored and reported
        // to the engine when the handler starts, and the handler receives the limited value rather
        // than the raw one.
        row.handler (*this, row.argument, storeParameterValue (i, value));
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

        // After a match k is less than n, so this unsigned subtraction wraps to a very large
        // number and the subpatchers that follow find it out of their range.
        k -= n;
    }
}

ParameterValue KestrivelPatch::storeParameterValue (Index index, ParameterValue x)
{
    const auto& p = parameterTable[index];
    // The order of the comparisons decides what a NaN does: both are false for it, so std::max
    // returns its first argument and the minimum is stored.
    auto v = p.maximum < x ? p.maximum : std::max (p.minimum, x);

    if (p.isStepped())
        v = roundHalfAwayFromZero (v);

    auto& slot = parameters[index];
    // Must come before sendParameter, which reads the value back through getParameterValue.
    slot.value = v;
    sendParameter (static_cast<ParameterIndex> (index), false);

    // The engine hears of every set above, but the preset counts as touched only when the value
    // differs from the one last recorded here. Setting the same value twice touches it once at
    // most.
    if (slot.value != slot.lastNotifiedValue)
    {
        getEngine()->presetTouched();
        slot.lastNotifiedValue = slot.value;
    }

    return v;
}

void KestrivelPatch::initializeParameterValues() noexcept
{
    // Writes the values directly, so no handler runs and the engine is not told. The last notified
    // value starts at 0.0 rather than the initial value: setting Base Note to its default of 36
    // for the first time still touches the preset, while setting Fader to 0 does not.
    for (Index i = 0; i < numOwnParameters; ++i)
        parameters[i] = { parameterTable[i].initialValue, 0.0 };
}

//==============================================================================
ParameterValue KestrivelPatch::getLastNotifiedValue (ParameterIndex index) const noexcept
{
    // Kept for the patch's own parameters only; a subpatcher's index gives 0.0.
    return isOwnParameter (index) ? parameters[toIndex (index)].lastNotifiedValue : 0.0;
}

void KestrivelPatch::setGroupGain (int group, double gainDb)
{
    // The gain passes through the group's taper in dB, and the player receives the taper's result,
    // not the dB value.
    auto& taper = getGroupTaper (group);
    const auto tapered = taper.onGainInput (gainDb, clock.eventTime);
    // Brings the patch's clock into line with the taper's event time, so that the player is given
    // the time as it stands after the taper has run. Reading clock.eventTime for the player before
    // this step could hand it an earlier time.
    syncEventTime (taper.getEventTime());
    getGroupPlayer (group).setGroupGain (tapered, clock.eventTime);
}

} // namespace Tessera
