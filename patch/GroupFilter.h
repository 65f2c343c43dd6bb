#pragma once

#include "SegmentRamp.h"
#include "SubpatcherFrame.h"

#include <algorithm>

namespace Tessera
{

/** One group's stereo filter: a low-pass and a high-pass stage on the group player's two
    channels, their cut-offs set from the group's bipolar filter parameter. */
class KestrivelPatch::GroupFilter : public KestrivelPatch::SubpatcherFrame
{
public:
    /** The patch name and the texts of the low-pass and the high-pass cut-off monitor. */
    GroupFilter (const char* nameInPatch, const char* lowPassMonitorText, const char* highPassMonitorText) noexcept;

    void initialize() override;

    /** Announces the two cut-off monitors and sets the filters' quality factor; run by the
        parent once all subpatchers exist. */
    void startUp();

    size_t getNumInputChannels() const override   { return 2; }
    size_t getNumOutputChannels() const override  { return 2; }

    void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool force) override;

    /** Works in place: each input sample is read before the output sample at its index is
        written, so the parent may hand the same buffers as inputs and outputs. */
    void process (const SampleValue* const* inputs, size_t numInputs,
                  SampleValue* const* outputs, size_t numOutputs,
                  size_t frames) override;

    /** At rest while every section's memory is an exact zero and both cut-offs hold still: fed
        silence, it then only counts its stages and monitors on. A memory that is not a number
        is never at rest. */
    bool isAtRest() const noexcept;

    bool restThrough (size_t frames, MillisecondTime now) override;

    void processClockEvent (MillisecondTime time, ClockId clockIndex, bool hasValue, ParameterValue value) override;
    void processNumberMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, ParameterValue number) override;
    void processListMessage (MessageTag tag, MessageTag objectId, MillisecondTime time, const list& payload) override;
    const char* resolveTag (MessageTag tag) const override;

    /** The group's filter parameter (-100 to 100) at the given time. */
    void setFilterValue (double value, MillisecondTime time);

    /** Cut-offs stay strictly below half the sample rate, where a biquad's poles would sit on
        the unit circle. */
    static constexpr double highestCutoffRatio = 0.49;

    static constexpr double defaultQ = 0.8;

    /** The quality factor of both stages: 0 until start-up. */
    double getQ() const noexcept  { return qValue; }

    /** Turns a cut-off into normalised biquad coefficients, evaluated once per update interval
        and only recomputed when the frequency or the quality factor changed. */
    struct CoefficientStage
    {
        void setUp (double rate, int64_t interval) noexcept;

        /** Counts one sample down and, when due, evaluates the inputs of this sample. */
        void advance (double frequency, double q, double highestFrequency) noexcept;

        /** The frequency an evaluation works with: at most the highest, at least 1 Hz. */
        static double usableFrequency (double frequency, double highestFrequency) noexcept
        {
            return frequency > highestFrequency ? highestFrequency : std::max (1.0, frequency);
        }

        /** Whether an evaluation of these inputs would keep the coefficients as they are. */
        bool takesUnchanged (double frequency, double q, double highestFrequency) const noexcept
        {
            return ! forceUpdate && usableFrequency (frequency, highestFrequency) == lastFrequency
                && std::max (minimumQ, q) == lastQ && type == lastType;
        }

        /** How many of the following samples only count down, without an evaluation. */
        size_t samplesBeforeEvaluation() const noexcept;

        /** The same as that many calls of advance that do not evaluate: at most
            samplesBeforeEvaluation(). */
        void countDown (size_t samples) noexcept  { countdown -= static_cast<double> (samples); }

        /** The same as quiet calls of advance that do not evaluate, then the given number of
            calls; kept out of line, as it is needed only when the inputs changed. */
        [[gnu::noinline]] void evaluateAfter (size_t quiet, double frequency, double q, double highestFrequency,
                                              size_t calls) noexcept;

        /** The same as that many calls of advance with these inputs. */
        void advanceBy (size_t samples, double frequency, double q, double highestFrequency) noexcept
        {
            if (countdown - static_cast<double> (samples) > 0.0)
            {
                countDown (samples);
                return;
            }

            // Over one whole period from a count within it, the one evaluation on the way finds
            // the inputs unchanged and the count ends where it started.
            if (static_cast<double> (samples) == updateInterval && countdown >= 1.0 && takesUnchanged (frequency, q, highestFrequency))
                return;

            advanceThroughEvaluation (samples, frequency, q, highestFrequency);
        }

        /** advanceBy for a count that reaches an evaluation; kept out of line. */
        void advanceThroughEvaluation (size_t samples, double frequency, double q, double highestFrequency) noexcept;

        /** Whether the coefficients turn silence into exact zeros: all finite, b0 at least +0. */
        bool keepsSilence() const noexcept;

        int type = 0;
        double updateInterval = 0.0;
        double countdown = 0.0;
        double minimumQ = 1e-9;
        // The biquad's b2 equals b0 in both forms, so b0 stands for both.
        double b0 = 0.0;
        double b1 = 0.0;
        double a1 = 0.0;
        double a2 = 0.0;
        double lastFrequency = -1.0;
        double lastQ = -1.0;
        int lastType = 0;
        bool forceUpdate = true;
        double angleFactor = 0.0;
    };

    /** The memory of one biquad on one channel. */
    struct BiquadSection
    {
        /** Ends a decayed tail at exact silence before it can reach the subnormal range. */
        void settle() noexcept;

        /** Whether all four values are zeros (either sign); false for one that is not a number. */
        bool isSilent() const noexcept  { return x1 == 0.0 && x2 == 0.0 && y1 == 0.0 && y2 == 0.0; }

        double x1 = 0.0;
        double x2 = 0.0;
        double y1 = 0.0;
        double y2 = 0.0;
    };

    /** The cut-offs in Hz at the end of the last block, or as the last control value set them. */
    double getLowPassCutoff() const noexcept   { return lowPassRamp.getHeldValue(); }
    double getHighPassCutoff() const noexcept  { return highPassRamp.getHeldValue(); }

    /** The coefficients each stage works with now. */
    const CoefficientStage& getLowPassStage() const noexcept   { return lowPassStage; }
    const CoefficientStage& getHighPassStage() const noexcept  { return highPassStage; }

    /** The memory of each stage on each channel. */
    enum class Section { lowPassLeft, lowPassRight, highPassRight, highPassLeft };
    const BiquadSection& getSection (Section section) const noexcept;

private:
    /** Reports a cut-off as "monitor" when it changed, at most once per 100 ms. */
    struct CutoffMonitor
    {
        void setUp (double rate) noexcept;
        void watch (GroupFilter& filter, double cutoff, size_t frames);

        const char* text = nullptr;
        MessageTag objectId = 0;
        int64_t reportInterval = 0;
        int64_t countdown = 0;
        double lastReported = 0.0;

        // What the monitor's own, unconnected signal output would carry.
        bool passThrough = false;
        double sigValue = 0.0;
    };

    CutoffMonitor* findMonitor (MessageTag objectId) noexcept;

    /** Takes down whether the sections' memories and the stages keep silence; they change only
        when a block runs or the stages are set up. */
    void updateSilentMemory() noexcept;

    /** Both stages and all four sections over the block, in runs between the stages'
        evaluations, in which the coefficients stay the same. */
    void filterBlock (const double* in1, const double* in2, double* out1, double* out2,
                      const double* lowPassCutoff, const double* highPassCutoff, size_t frames) noexcept;

    /** A block fed silence while at rest: the monitors and stages count on as they would, and
        the sections end where running them and settling would leave them, at +0. */
    void countThroughSilence (size_t frames);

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

    double qValue = 0.0;

    CoefficientStage lowPassStage;
    CoefficientStage highPassStage { 1 };
    BiquadSection lowPassLeft;
    BiquadSection lowPassRight;
    BiquadSection highPassRight;
    BiquadSection highPassLeft;
    CutoffMonitor lowPassMonitor;
    CutoffMonitor highPassMonitor;

    /** Samples processed in earlier blocks; the cut-off ramps count on it. */
    uint64_t sampleCounter = 0;

    bool setUpDone = false;
    bool silentMemory = false;

    // The one-value lists the control inlet and the monitors hand on.
    list rampInput;
    list reportList;

    enum Signal : size_t { lowPassCutoffSignal, highPassCutoffSignal, zeroSignal, keptInputSignal1, keptInputSignal2 };
    WorkSignals<5> workSignals;
};

//==============================================================================
/** The filter of group 1. */
class KestrivelPatch::Subpatcher_517 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_517() noexcept : GroupFilter ("p_obj-151", "p_obj-151/number~_obj-139", "p_obj-151/number~_obj-140") {}
};

/** The filter of group 2. */
class KestrivelPatch::Subpatcher_520 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_520() noexcept : GroupFilter ("p_obj-75", "p_obj-75/number~_obj-139", "p_obj-75/number~_obj-140") {}
};

/** The filter of group 3. */
class KestrivelPatch::Subpatcher_523 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_523() noexcept : GroupFilter ("p_obj-85", "p_obj-85/number~_obj-139", "p_obj-85/number~_obj-140") {}
};

/** The filter of group 4. */
class KestrivelPatch::Subpatcher_526 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_526() noexcept : GroupFilter ("p_obj-117", "p_obj-117/number~_obj-139", "p_obj-117/number~_obj-140") {}
};

/** The filter of group 5. */
class KestrivelPatch::Subpatcher_530 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_530() noexcept : GroupFilter ("p_obj-136", "p_obj-136/number~_obj-139", "p_obj-136/number~_obj-140") {}
};

/** The filter of group 6. */
class KestrivelPatch::Subpatcher_533 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_533() noexcept : GroupFilter ("p_obj-155", "p_obj-155/number~_obj-139", "p_obj-155/number~_obj-140") {}
};

/** The filter of group 7. */
class KestrivelPatch::Subpatcher_536 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_536() noexcept : GroupFilter ("p_obj-172", "p_obj-172/number~_obj-139", "p_obj-172/number~_obj-140") {}
};

/** The filter of group 8. */
class KestrivelPatch::Subpatcher_539 final : public KestrivelPatch::GroupFilter
{
public:
    Subpatcher_539() noexcept : GroupFilter ("p_obj-192", "p_obj-192/number~_obj-139", "p_obj-192/number~_obj-140") {}
};

} // namespace Tessera
