#pragma once

#include "WorkSignals.h"

#include "TesseraDataRef.h"
#include "TesseraDataViews.h"

namespace Tessera
{

class KestrivelPatch;

/** The patch's fader looper, a chain of per-sample steps at the start of every block. While the
    fader moves, and until the grace delay after its last move has run out, the smoothed fader is
    written into the "looper" buffer at the current loop position; otherwise the loop is only
    read. The loop position follows the host's bars: a 16-bar cycle of 44100 positions, of which
    "Looper Bars" uses the first 8, 4, 2, 1 or half a bar. The read-out is sampled every 5 ms and
    comes back to the fader road as a clock. */
class LoopRecorder
{
public:
    explicit LoopRecorder (KestrivelPatch& owner) noexcept : patch (owner) {}

    /** The clock that carries each looper sample into the next block's event handling. */
    static constexpr ClockId looperSampleClock = 1646922831;

    //==============================================================================
    /** The fader value the smoothing moves towards, kept by the "Fader" setter. */
    void setFaderTarget (double v) noexcept  { faderSmoothTarget = v; }

    /** "Looper Bars": the loop length, 2^(4 - bars) x 0.03125 of the cycle. */
    void setLooperBars (double bars);

    /** "Looper Clear": both choices fill the loop with -1, which plays back as no movement. */
    void clearLoop (double v);

    //==============================================================================
    /** Makes the four views on the looper buffer: the block's writer, the buffer object that
        sizes it, the block's reader and the "Looper Clear" filler. Done as the patch is built. */
    void bindViews (DataRef& looper);
    void releaseViews() noexcept;

    /** Points the four views at what the looper buffer holds now, after its block or its layout
        changed. The views stay the same objects, so that this allocates and frees nothing on the
        audio thread. */
    void repointViews (DataRef& looper) noexcept;

    /** Sizes the buffer as one channel of 64-bit samples, a second at the given rate. */
    void allocateBuffer (DataRef& looper, uint64_t bytes, double sampleRate);

    /** Grows the signals of the smoothed fader and of the read-out. */
    void prepareSignals (size_t ownerFrames, size_t newFrames)  { signals.grow (ownerFrames, newFrames); }

    /** The DSP set-up of the 16-bar cycle: it restarts from 0 at the bar phase it meets next. */
    void resetCycle() noexcept;
    bool isCycleSetUp() const noexcept  { return looperCycleSetUpDone; }

    //==============================================================================
    // The block steps, in the order they run

    /** Smooths the fader into the smoothed-fader signal and takes this block's record flag. */
    void smoothFaderTarget (size_t frames);

    /** Follows the bar phase and the 16-bar cycle to the loop position of every sample,
        records or keeps each position passed, and reads them into the read-out signal. */
    void recordAndReadLoop (size_t frames);

    /** Schedules a looper sample for every 5 ms point of the block's read-out. */
    void sampleLoopReadOut (size_t frames);

    /** The signals of the current block: the smoothed fader, half the record flag, the read-out.
        One that holds a single value throughout the block is handed over as that value. */
    SignalView getSmoothedFaderSignal() const noexcept;
    SignalView getRecordFlagSignal() const noexcept  { return SignalView::holding (looperRecordFlag * 0.5); }
    SignalView getLooperReadSignal() const noexcept;

    //==============================================================================
    double getLoopLength() const noexcept   { return loopLength; }
    double getFaderTarget() const noexcept  { return faderSmoothTarget; }
    double getCyclePhase() const noexcept   { return cyclePhase; }

    /** The writer's view: the buffer's size and samples as the block steps see them. */
    const Float64Buffer* getWriteView() const noexcept  { return looperWriteView.get(); }

    /** The four views, writer, sizer, reader and filler, in that order. */
    const Float64Buffer* getView (int which) const noexcept;

private:
    /** Follows the bar phase and the 16-bar cycle into the loop positions of the block. */
    void followLoopPositions (size_t frames);

    /** Records or keeps every position passed, then reads the positions into the read-out. */
    void writeAndReadLoop (size_t frames);

    /** The loop position of a phase of the cycle. */
    double positionInLoop (double phase) noexcept;

    KestrivelPatch& patch;

    using Float64View = DataViewRef<double, Float64Buffer>;
    Float64View looperWriteView;
    Float64View looperSetupView;
    Float64View looperReadView;
    Float64View looperClearView;

    // The record flag holds one value for the whole block and needs no signal of its own.
    enum Signal : size_t { smoothedFaderSignal, looperReadSignal };
    WorkSignals<2> signals;

    // Where, in the current block, the smoothed fader and the loop position start to hold one
    // value until its end, and those values. A signal that holds from its first sample on is
    // not written at all.
    size_t smoothedSteadyFrom = 0;
    double smoothedSteadyValue = 0.0;
    size_t positionSteadyFrom = 0;
    double positionSteadyValue = 0.0;
    size_t readOutSteadyFrom = 0;
    double readOutSteadyValue = 0.0;

    // The phase and loop length the last position was worked out for, and that position.
    double positionPhase = -1.0;
    double positionLoopLength = 0.0;
    double phasePosition = 0.0;

    double faderSmoothTarget = 0.0;
    double loopLength = 0.03125;

    /** The record flag: taken from the fader road's gate level once at the start of each block,
        so that a change by one of the block's events holds for the whole block. */
    double looperRecordFlag = 0.0;

    // The smoothing's last output, the bar phase held while the transport is stopped, the
    // 16-bar cycle, and where the 5 ms looper samples fall on the count of processed samples.
    double faderSmoothValue = 0.0;
    double faderSlideTimeMs = 2.0;
    double barPhaseLast = 0.0;
    double cyclePhase = 0.0;
    double cycleInputMemory = 0.0;
    double cycleStepFactor = 1.0;
    double cycleRateMarker = 1.0;
    bool looperCycleSetUpDone = false;
    double looperSampleIntervalMs = 5.0;
    double nextLooperCapture = 0.0;
    int64_t looperCaptureCounter = 0;
};

} // namespace Tessera
