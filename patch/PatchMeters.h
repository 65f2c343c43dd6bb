#pragma once

#include "PatchHelpers.h"

#include "TesseraList.h"

#include <array>

namespace Tessera
{

class KestrivelPatch;

/** The patch's meters and scopes: a peak meter on each group and on the output, reported as
    "peak" and turned into the display levels sent on "GroupRms", and four scopes on the fader
    looper's signals. */
class PatchMeters
{
public:
    explicit PatchMeters (KestrivelPatch& owner) noexcept : patch (owner) {}

    static constexpr int numGroups = 8;

    /** Meters 0 to 7 watch groups 1 to 8; the last one watches the output after the master gain. */
    static constexpr size_t outputMeter = numGroups;
    static constexpr size_t numMeters = numGroups + 1;

    /** The scopes on the smoothed fader, the record flag, the fader ramp and the loop read-out. */
    enum Scope : size_t { smoothedFaderScope, recordFlagScope, faderRampScope, looperReadScope, numScopes };

    /** The start-up announcements of the output meter and of the group meters. */
    void announceOutputMeter();
    void announceGroupMeters();

    /** Sets the scopes up afresh (each sends its settings) when due. */
    void setUpScopes (bool force, bool changed);

    /** Sets the meters up afresh when due, and takes the room the level list needs. */
    void setUpMeters (bool force, bool changed);

    //==============================================================================
    // The block steps

    void watch (Scope scope, const SignalView& signal, size_t frames);

    /** A meter takes the largest magnitude of the weighted mean of two channels. Silence, whose
        mean is +0, never raises a peak, so channels of exact zeros need not be measured. */
    void measureGroup (int group, const double* a, const double* b, size_t frames) noexcept;
    void measureOutput (const double* a, const double* b, size_t frames) noexcept;

    /** Every 50 ms a meter reports its peak and schedules its level clock for the next block. */
    void reportGroups (int firstGroup, int lastGroup, size_t frames);
    void reportOutput (size_t frames);

    /** Handles the clock of one of the meters; answers false for any other clock. */
    bool processLevelClock (ClockId clockIndex, double peak);

    /** The peak a meter has collected since its last report. */
    double getPeak (size_t meter) const noexcept  { return peakMeters[meter].peak; }

private:
    /** The largest magnitude of a signal over 50 ms, reported as "peak" and as a level clock. */
    struct PeakMeter
    {
        void setUp (double rate) noexcept;
        void measure (const double* a, const double* b, double weight, size_t frames) noexcept;
        void report (KestrivelPatch& patch, size_t frames);

        MessageTag objectId = 0;
        ClockId levelClock = 0;
        int64_t interval = 0;
        int64_t remaining = 0;
        double peak = 0.0;
        bool setUpDone = false;
    };

    /** Collects the signed peak of every 256 samples of a signal and reports them 128 at a time. */
    struct SignalScope
    {
        void setUp (KestrivelPatch& patch);
        void watch (KestrivelPatch& patch, const SignalView& signal, size_t frames);

        /** One sample's step towards the running peak. Taking the same sample twice changes
            nothing, so a value held until the next report is taken once. */
        void take (double x) noexcept;

        MessageTag objectId = 0;
        double mode = 0.0;
        int64_t countdown = 0;
        double runningPeak = 0.0;
        double sign = 1.0;
        list values {};
        bool setUpDone = false;
    };

    /** Turns one meter's peaks into the display level sent on "GroupRms". */
    struct LevelMeterChain
    {
        double smoothedLevel = 0.0;
        double lastLevel = 0.0;
    };

    KestrivelPatch& patch;

    /** The weights of the two-channel means that the meters measure. */
    double outputMixWeight = 0.5;
    std::array<double, numGroups> groupMixWeights { 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5 };

    std::array<PeakMeter, numMeters> peakMeters {{
        { messageTag ("meter~_obj-333"), 457945199 },
        { messageTag ("meter~_obj-292"), -1731533588 },
        { messageTag ("meter~_obj-283"), 1861604205 },
        { messageTag ("meter~_obj-296"), -1029704085 },
        { messageTag ("meter~_obj-301"), -327874582 },
        { messageTag ("meter~_obj-305"), 373954921 },
        { messageTag ("meter~_obj-309"), 1075784424 },
        { messageTag ("meter~_obj-315"), 1777613927 },
        { messageTag ("meter~_obj-222"), 1159774702 },
    }};

    std::array<SignalScope, numScopes> signalScopes {{
        { messageTag ("scope~_obj-218") },
        { messageTag ("scope~_obj-374") },
        { messageTag ("scope~_obj-1") },
        { messageTag ("scope~_obj-223") },
    }};

    std::array<LevelMeterChain, numMeters> levelChains {};
    list groupLevelList;
};

} // namespace Tessera
