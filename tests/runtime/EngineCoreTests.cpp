/*
 * Exercises a Tessera Engine block by block, checking which events reach which target, in what
 * order and at what time, and how the engine behaves while patchers and presets are swapped. Tests
 * schedule events, call processBlock and compare what a ProbePatcher logged; hooks on the probe
 * let a test call back into the engine from within its own dispatch, processing or installation.
 * The engine owns an installed probe, so tests keep a raw pointer for reading it. A test that
 * registers a RecordingInterface empties the interface list before it returns, because the
 * recorder lives on its stack. Event times are in milliseconds.
 */
#include "AllocationCounter.h"
#include "ProbePatcher.h"
#include "RecordingInterface.h"
#include "TesseraEngine.h"
#include "TesseraPatcherState.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <limits>

using namespace Tessera;

namespace
{
    /** An engine at 48 kHz with 32-sample blocks and a probe patcher installed. */
    class EngineFixture : public ::testing::Test
    {
    protected:
        static constexpr double sampleRate = 48000.0;
        static constexpr size_t blockSize = 32;
        // 32 samples at 48 kHz last 32 * 1000 / 48000 = 0.6667 ms. The literal event times in the
        // tests depend on this: 0.1 to 0.6 fall into the first block, while 1.0 and 5.0 belong to
        // later ones.
        static constexpr double blockMs = blockSize * 1000.0 / sampleRate;

        void SetUp() override
        {
            // The raw pointer has to be taken before the move, which leaves owned empty. It can be
            // used for as long as the engine keeps this patcher.
            auto owned = std::make_unique<ProbePatcher>();
            probe = owned.get();
            engine.setPatcher (std::move (owned));
            engine.prepareToProcess (sampleRate, blockSize, false);
        }

        // Runs one block without audio inputs. The frame count must not exceed the 4096 samples
        // that a channel of outputs holds; zero is a valid count and makes a block without
        // duration.
        bool runBlock (size_t frames = blockSize, const MidiEventList* midiIn = nullptr, MidiEventList* midiOut = nullptr)
        {
            return engine.processBlock (nullptr, 0, outputPointers.data(), outputPointers.size(), frames, midiIn, midiOut);
        }

        void fillOutputs (double value)
        {
            for (auto& channel : outputs)
                channel.fill (value);
        }

        Engine engine;
        ProbePatcher* probe = nullptr;
        std::array<std::array<SampleValue, 4096>, 2> outputs {};
        std::array<SampleValue*, 2> outputPointers { outputs[0].data(), outputs[1].data() };
    };

    // Builds a clock that carries no value. With the default null target it goes to the installed
    // patcher; with a target given, it goes to that object instead, whether or not the engine has
    // it installed.
    ClockEvent clockAt (ClockId id, MillisecondTime time, EventTarget* target = nullptr)
    {
        return ClockEvent { id, time, 0.0, false, target };
    }
}

//==============================================================================
TEST (EngineSilence, NullPatcherRunsSilentBlocksOnSchedule)
{
    // There is no setPatcher call here, so the blocks are rendered by what a new engine holds by
    // itself.
    Engine engine;
    ASSERT_TRUE (engine.prepareToProcess (48000.0, 32, false));

    std::array<std::array<SampleValue, 32>, 2> outputs;
    std::array<SampleValue*, 2> pointers { outputs[0].data(), outputs[1].data() };

    // 1500 blocks of 32 samples are 48000 samples, exactly one second at this rate, hence the 1000
    // ms expected at the end.
    for (int block = 1; block <= 1500; ++block)
    {
        // NaN compares unequal to everything, so a sample that the engine failed to write cannot
        // pass for silence left over from the previous block.
        for (auto& channel : outputs)
            channel.fill (std::numeric_limits<double>::quiet_NaN());

        ASSERT_TRUE (engine.processBlock (nullptr, 0, pointers.data(), 2, 32, nullptr, nullptr));

        for (auto& channel : outputs)
            for (auto sample : channel)
                ASSERT_EQ (sample, 0.0) << "block " << block;

        // The expected time is computed afresh from the block number, so rounding errors that pile
        // up from block to block would show against the tight tolerance.
        ASSERT_NEAR (engine.getCurrentTime(), block * 32 * 1000.0 / 48000.0, 1e-9);
    }

    EXPECT_NEAR (engine.getCurrentTime(), 1000.0, 1e-6);
}

TEST (EngineSilence, BlockBeforePrepareKeepsTimeFinite)
{
    Engine engine;
    std::array<SampleValue, 64> left {}, right {};
    std::array<SampleValue*, 2> pointers { left.data(), right.data() };

    // Without a preparation the engine must still have a usable sample rate, or the division by it
    // would make the time infinite or NaN. The expected value shows that rate to be 44100 Hz: 64
    // samples advance the time by about 1.451 ms.
    engine.processBlock (nullptr, 0, pointers.data(), 2, 64, nullptr, nullptr);

    EXPECT_TRUE (std::isfinite (engine.getCurrentTime()));
    EXPECT_NEAR (engine.getCurrentTime(), 64 * 1000.0 / 44100.0, 1e-9);
}

//==============================================================================
TEST_F (EngineFixture, MidiInputReachesItsSampleOffset)
{
    // Ten blocks bring the time to about 6.667 ms, so the late event below, 5 ms earlier, still
    // has a positive time and is late only in relation to the block.
    for (int i = 0; i < 10; ++i)
        runBlock();

    const auto now = engine.getCurrentTime();
    const auto msPerSample = 1000.0 / sampleRate;

    struct Case { MillisecondTime time; long long expectedOffset; };

    const Case cases[] = {
        { now + 0 * msPerSample, 0 },
        { now + 1 * msPerSample, 1 },
        { now + 15 * msPerSample, 15 },
        { now + 31 * msPerSample, 31 },
        { now - 5.0, 0 },                   // late: delivered as happening now
        { now + blockMs, 31 },              // exactly at the block's end still belongs to it
    };

    MidiEventList input;

    for (const auto& c : cases)
    {
        MidiEvent midi;
        midi.time = c.time;
        midi.length = 3;
        midi.data = { 0x90, 60, 100 };
        input.push_back (midi);
    }

    // The cases are listed by meaning, not by time. Sorting moves the late event to the front, so
    // the block receives its input in time order.
    std::stable_sort (input.begin(), input.end(), [] (const MidiEvent& a, const MidiEvent& b) { return a.time < b.time; });
    runBlock (blockSize, &input);

    // The expected offsets are collected in the sorted order by looking each time up among the
    // cases. The case times are distinct, so every input matches one case, which gives 0, 0, 1,
    // 15, 31, 31.
    std::vector<long long> expected;

    for (const auto& midi : input)
        for (const auto& c : cases)
            if (c.time == midi.time)
                expected.push_back (c.expectedOffset);

    EXPECT_EQ (probe->midiOffsets, expected);
}

//==============================================================================
namespace
{
    // One scheduling rule: arrange sets up events and hooks on a fresh engine before its first
    // block, and expected is the probe's complete log after that single block.
    struct RuleCase
    {
        const char* name;
        std::function<void (Engine&, ProbePatcher&)> arrange;
        std::vector<std::string> expected;
    };

    std::string clockLog (ClockId id, double time)  { return ProbePatcher::entry ("clock", id, time); }
}

TEST_F (EngineFixture, DispatchRules)
{
    const RuleCase cases[] = {
        { "equal times keep insertion order",
          [] (Engine& e, ProbePatcher&)
          {
              e.scheduleEvent (clockAt (1, 0.5));
              e.scheduleEvent (clockAt (2, 0.5));
          },
          { clockLog (1, 0.5), clockLog (2, 0.5) } },

        { "an event inserted during dispatch at the same time runs right after it",
          [] (Engine& e, ProbePatcher& p)
          {
              e.scheduleEvent (clockAt (1, 0.2));
              e.scheduleEvent (clockAt (2, 0.3));
              // The id test ends the chain: without it clock 3 would schedule another clock 3 at
              // its own time, and since such an event runs in the same pass, the pass would not
              // finish.
              p.onClock = [&e] (ProbePatcher&, ClockId id, MillisecondTime t) { if (id == 1) e.scheduleEvent (clockAt (3, t)); };
          },
          { clockLog (1, 0.2), clockLog (3, 0.2), clockLog (2, 0.3) } },

        { "an event scheduled during dispatch past the block waits for its block",
          [] (Engine& e, ProbePatcher& p)
          {
              e.scheduleEvent (clockAt (1, 0.1));
              // 1.0 ms lies past the block's end at 0.6667 ms, so clock 4 stays pending and must
              // not show up in the log.
              p.onClock = [&e] (ProbePatcher&, ClockId id, MillisecondTime) { if (id == 1) e.scheduleEvent (clockAt (4, 1.0)); };
          },
          { clockLog (1, 0.1) } },

        { "an earlier event scheduled during dispatch runs next, exactly once",
          [] (Engine& e, ProbePatcher& p)
          {
              e.scheduleEvent (clockAt (1, 0.5));
              e.scheduleEvent (clockAt (2, 0.6));
              // Clock 5 is due before the clock being dispatched but after the block's start. It
              // runs next and keeps its own time, so the logged times step back from 0.5 to 0.3.
              p.onClock = [&e] (ProbePatcher&, ClockId id, MillisecondTime) { if (id == 1) e.scheduleEvent (clockAt (5, 0.3)); };
          },
          { clockLog (1, 0.5), clockLog (5, 0.3), clockLog (2, 0.6) } },

        { "earlier events scheduled during dispatch run next in time order, each once",
          [] (Engine& e, ProbePatcher& p)
          {
              e.scheduleEvent (clockAt (1, 0.5));
              e.scheduleEvent (clockAt (2, 0.6));
              p.onClock = [&e] (ProbePatcher&, ClockId id, MillisecondTime)
              {
                  // The three new clocks are sorted among themselves and against what is pending:
                  // 6 at 0.2, 5 at 0.3, 7 at 0.5, and then the waiting clock 2 at 0.6.
                  if (id == 1)
                  {
                      e.scheduleEvent (clockAt (5, 0.3));
                      e.scheduleEvent (clockAt (6, 0.2));
                      e.scheduleEvent (clockAt (7, 0.5));
                  }
              };
          },
          { clockLog (1, 0.5), clockLog (6, 0.2), clockLog (5, 0.3), clockLog (7, 0.5), clockLog (2, 0.6) } },

        { "a flush without execution drops the clock",
          [] (Engine& e, ProbePatcher& p)
          {
              e.scheduleEvent (clockAt (1, 0.1, &p));
              e.scheduleEvent (clockAt (7, 0.5, &p));
              // Clock 7 is due in this same block, so a flush that reached only events of later
              // blocks would let it through. The clocks are given &p as target because the flush
              // looks for the target it is passed.
              p.onClock = [&e] (ProbePatcher& self, ClockId id, MillisecondTime) { if (id == 1) e.flushClockEvents (&self, 7, false); };
          },
          { clockLog (1, 0.1) } },

        { "a flush with execution runs the clock at once",
          [] (Engine& e, ProbePatcher& p)
          {
              e.scheduleEvent (clockAt (1, 0.1, &p));
              e.scheduleEvent (clockAt (7, 0.5, &p));
              e.scheduleEvent (clockAt (2, 0.2, &p));
              // The flush runs clock 7 from inside clock 1's callback, ahead of clock 2 although
              // that one is due earlier. The clock still reports its scheduled 0.5, not the time
              // of the flush.
              p.onClock = [&e] (ProbePatcher& self, ClockId id, MillisecondTime) { if (id == 1) e.flushClockEvents (&self, 7, true); };
          },
          { clockLog (1, 0.1), clockLog (7, 0.5), clockLog (2, 0.2) } },

        { "a flush matches target and clock only",
          [] (Engine& e, ProbePatcher& p)
          {
              // Clocks 7 and 8 have the same time and target and differ in their id alone, so the
              // flush must tell them apart by it.
              e.scheduleEvent (clockAt (7, 0.4, &p));
              e.scheduleEvent (clockAt (8, 0.4, &p));
              e.flushClockEvents (&p, 7, false);
          },
          { clockLog (8, 0.4) } },

        { "events with a non-finite time are refused and block nothing",
          [] (Engine& e, ProbePatcher&)
          {
              // A NaN has no place in a time order, and minus infinity would sort ahead of
              // everything. Clock 4 shows that the refused events neither run nor hold up a valid
              // one.
              e.scheduleEvent (clockAt (1, std::numeric_limits<double>::quiet_NaN()));
              e.scheduleEvent (clockAt (2, -std::numeric_limits<double>::infinity()));
              e.scheduleEvent (clockAt (3, std::numeric_limits<double>::infinity()));
              e.scheduleEvent (clockAt (4, 0.25));
          },
          { clockLog (4, 0.25) } },

        { "an event in the past runs in the next block at the current time",
          [] (Engine& e, ProbePatcher&)
          {
              // Both clocks are logged at 0.0: a time before the block's start is raised to that
              // start on delivery, while the order still follows the scheduled times.
              e.scheduleEvent (clockAt (6, -1000.0));
              e.scheduleEvent (clockAt (5, 0.0));
          },
          { clockLog (6, 0.0), clockLog (5, 0.0) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new engine and probe for every case keep pending events and hooks of one rule from
        // leaking into the next. The hooks capture this engine by reference, which holds because
        // both live until the end of the iteration.
        Engine e;
        auto owned = std::make_unique<ProbePatcher>();
        auto& p = *owned;
        e.setPatcher (std::move (owned));
        e.prepareToProcess (sampleRate, blockSize, false);

        c.arrange (e, p);
        e.processBlock (nullptr, 0, outputPointers.data(), 2, blockSize, nullptr, nullptr);

        EXPECT_EQ (p.log, c.expected);
    }
}

TEST_F (EngineFixture, ZeroDelayClockRearmsOneSamplePeriodLater)
{
    const auto msPerSample = 1000.0 / sampleRate;
    std::vector<MillisecondTime> times;

    probe->onClock = [&] (ProbePatcher& self, ClockId, MillisecondTime time)
    {
        times.push_back (time);

        // The clock asks to run again at the very time it is running. The limit of 100 ends the
        // test even if time failed to advance; one block needs 33 runs at most.
        if (times.size() < 100)
            engine.scheduleClockEvent (&self, 9, time);
    };

    engine.scheduleClockEvent (probe, 9, 0.0);
    runBlock();

    // Starting at 0 and moving by one sample period, the 33rd run lands at 32 / 48 ms, which is
    // the block's end. Rounding decides whether it counts as inside, so 32 and 33 runs are both
    // accepted.
    ASSERT_GE (times.size(), blockSize);
    ASSERT_LE (times.size(), blockSize + 1);

    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR (times[i] - times[i - 1], msPerSample, 1e-12);

    EXPECT_LE (times.back(), blockMs + 1e-12);
    // The last run has re-armed the clock past the block's end, so exactly one event must be left.
    // A larger number would mean that re-arming leaves earlier copies behind.
    EXPECT_EQ (engine.getNumScheduledEvents(), 1u);

    const auto firstBlockCount = times.size();
    runBlock();
    ASSERT_GT (times.size(), firstBlockCount);
    // The first run of the second block must continue from the first block's end. The small
    // allowance covers the run that may fall on either side of the boundary.
    EXPECT_GT (times[firstBlockCount], blockMs - 1e-12);
}

TEST_F (EngineFixture, FlushOutsideDispatchRunsDuringTheCall)
{
    engine.scheduleClockEvent (probe, 3, 5.0);
    // No block is running, yet the clock must fire before the call returns, with its own time of
    // 5.0 although the engine still stands at 0.
    engine.flushClockEvents (probe, 3, true);
    EXPECT_EQ (probe->log, std::vector<std::string> { clockLog (3, 5.0) });

    runBlock();
    EXPECT_EQ (probe->log.size(), 1u);
}

TEST_F (EngineFixture, ZeroFrameBlockDispatchesOnlyTheCurrentInstant)
{
    runBlock();
    const auto now = engine.getCurrentTime();

    engine.scheduleEvent (clockAt (1, now));
    engine.scheduleEvent (clockAt (2, now + 0.01));
    // With no frames the block begins and ends at now. Clock 1 is due exactly then and runs; clock
    // 2, 0.01 ms later, stays pending. The time is compared exactly because nothing may be added
    // to it.
    runBlock (0);

    EXPECT_EQ (probe->log, std::vector<std::string> { clockLog (1, now) });
    EXPECT_EQ (engine.getCurrentTime(), now);
}

TEST_F (EngineFixture, InactiveEngineLeavesOutputAndTimeAlone)
{
    runBlock();
    const auto now = engine.getCurrentTime();
    // Starts as true, so the final false can come only from the nested processBlock call. The
    // block run beforehand gives the engine a time other than zero, so a reset to zero would be
    // noticed as well.
    bool processed = true;

    // While a patcher is being installed the engine is held inactive: a block run from inside
    // the installation must be skipped.
    auto next = std::make_unique<ProbePatcher>();
    next->onInitialize = [&] (ProbePatcher&)
    {
        // Filled right before the nested call, so finding 7.0 afterwards proves that the skipped
        // block did not even clear the output.
        fillOutputs (7.0);
        processed = runBlock();
    };

    ASSERT_TRUE (engine.setPatcher (std::move (next)));
    EXPECT_FALSE (processed);
    EXPECT_EQ (engine.getCurrentTime(), now);

    for (auto& channel : outputs)
        EXPECT_EQ (channel[0], 7.0);
}

TEST_F (EngineFixture, OutputChannelsBeyondThePatchersAreZeroed)
{
    // The third channel has no counterpart among the patcher's two. It starts at 5.0, so the zeros
    // must have been written by the engine rather than left from before.
    std::array<SampleValue, blockSize> extra;
    extra.fill (5.0);
    std::array<SampleValue*, 3> pointers { outputs[0].data(), outputs[1].data(), extra.data() };
    probe->outputValue = 0.25;

    engine.processBlock (nullptr, 0, pointers.data(), 3, blockSize, nullptr, nullptr);

    EXPECT_EQ (outputs[0][5], 0.25);
    EXPECT_EQ (outputs[1][31], 0.25);

    for (auto sample : extra)
        EXPECT_EQ (sample, 0.0);
}

//==============================================================================
TEST (MidiEvent, LengthFollowsTheStatusByte)
{
    // Channel messages depend on the upper four bits alone, as 0xC5 and 0xDF with two bytes show,
    // whereas the system messages from 0xF0 up differ one by one. 0x40 lacks the top bit and is no
    // status byte; it yields 3.
    struct Case { uint8_t status; uint64_t length; };

    for (const auto& c : { Case { 0x90, 3 }, Case { 0x80, 3 }, Case { 0xB0, 3 }, Case { 0xC5, 2 }, Case { 0xDF, 2 },
                           Case { 0xE0, 3 }, Case { 0xF0, 3 }, Case { 0xF1, 2 }, Case { 0xF2, 3 }, Case { 0xF3, 2 },
                           Case { 0xF6, 1 }, Case { 0xF8, 1 }, Case { 0xFF, 1 }, Case { 0x40, 3 } })
        EXPECT_EQ (MidiEvent::lengthForStatus (c.status), c.length) << std::hex << int (c.status);
}

TEST_F (EngineFixture, MidiOutputIsSortedIntoTheBlockAndHandedToInterfaces)
{
    RecordingInterface recorder;
    engine.getRegisteredInterfaces().push_back (&recorder);

    MidiEventList out;

    probe->onProcess = [&] (ProbePatcher&)
    {
        list bytes;

        // The list is cut into messages by their status bytes: 144, 60, 100 is a complete note-on,
        // and 128, 60 is a note-off whose third byte is absent. The latter goes out with length 2
        // and a zero in the unused place.
        for (double b : { 144.0, 60.0, 100.0, 128.0, 60.0 })
            bytes.push (b);

        // The later message is sent first, at +0.5 against +0.1, so the expected output order can
        // come only from sorting. The empty list adds nothing, which leaves three events.
        engine.sendMidiEventList (0, bytes, engine.getCurrentTime() + 0.5);
        engine.sendMidiEvent (0, 0x90, 62, 90, engine.getCurrentTime() + 0.1);
        engine.sendMidiEventList (0, list(), engine.getCurrentTime());
    };

    runBlock (blockSize, nullptr, &out);

    ASSERT_EQ (out.size(), 3u);
    EXPECT_EQ (out[0].data, (std::array<uint8_t, 3> { 0x90, 62, 90 }));
    EXPECT_EQ (out[1].length, 3u);
    EXPECT_EQ (out[1].data, (std::array<uint8_t, 3> { 144, 60, 100 }));
    EXPECT_EQ (out[2].length, 2u);
    EXPECT_EQ (out[2].data, (std::array<uint8_t, 3> { 128, 60, 0 }));
    EXPECT_EQ (recorder.deliveredOfKind<MidiEvent>().size(), 3u);

    engine.getRegisteredInterfaces().clear();
}

//==============================================================================
TEST (EngineSetPatcher, InitialisationEventsComeFirstAndStaleEventsAreDropped)
{
    Engine engine;
    RecordingInterface recorder;
    engine.getRegisteredInterfaces().push_back (&recorder);

    auto first = std::make_unique<ProbePatcher>();
    auto* firstProbe = first.get();
    engine.setPatcher (std::move (first));
    engine.prepareToProcess (48000.0, 32, false);

    std::array<SampleValue, 32> left {}, right {};
    std::array<SampleValue*, 2> pointers { left.data(), right.data() };
    // Moves the time away from zero, so the events below are scheduled at a current time of about
    // 0.667 ms.
    engine.processBlock (nullptr, 0, pointers.data(), 2, 32, nullptr, nullptr);
    const auto now = engine.getCurrentTime();

    engine.scheduleEvent (clockAt (11, now, firstProbe));   // for an object that is about to go
    engine.scheduleEvent (TempoEvent { now, 133.0 });        // host-side: survives the change

    auto second = std::make_unique<ProbePatcher>();
    auto* secondProbe = second.get();
    // Clock 12 is scheduled while the patcher is being installed, and clock 13 after setPatcher
    // has returned. Both are due at the same time, so insertion order decides, behind the tempo
    // event that was queued before the change.
    second->onInitialize = [&engine] (ProbePatcher& self)
    {
        engine.scheduleClockEvent (&self, 12, engine.getCurrentTime());
    };
    secondProbe->onClock = [&engine] (ProbePatcher&, ClockId, MillisecondTime)
    {
        // Both clocks report a parameter change through this one hook, which makes the moment of
        // the report the difference between them.
        engine.notifyParameterValueChanged (0, 0.5, false);
    };

    ASSERT_TRUE (engine.setPatcher (std::move (second)));
    engine.scheduleEvent (clockAt (13, now));

    // Cleared after setPatcher has returned, so both phases found below must have been delivered
    // by the next processBlock and not by the installation.
    recorder.delivered.clear();
    engine.processBlock (nullptr, 0, pointers.data(), 2, 32, nullptr, nullptr);

    EXPECT_EQ (secondProbe->log, (std::vector<std::string> { ProbePatcher::entry ("tempo", 133, now),
                                                              clockLog (12, now),
                                                              clockLog (13, now) }));

    std::vector<int> order;

    for (const auto& e : recorder.delivered)
    {
        if (auto* init = std::get_if<PatcherInitEvent> (&e))
            order.push_back (init->phase);
        else if (std::holds_alternative<ParameterEvent> (e))
            order.push_back (100);
    }

    // The change reported during initialisation is delivered at once, between the two phases;
    // the one reported by the later clock is queued instead.
    EXPECT_EQ (order, (std::vector<int> { 0, 100, 1 }));
    EXPECT_EQ (recorder.queued.size(), 1u);
    // One refresh for each of the two installed patchers; running blocks adds none.
    EXPECT_EQ (recorder.refreshCount, 2);

    engine.getRegisteredInterfaces().clear();
}

TEST (EngineSetPatcher, SuccessorInheritsThePreparation)
{
    Engine prepared;
    // The preparation comes before any setPatcher call, so the engine has to remember both values
    // and hand them to the patcher that arrives later.
    prepared.prepareToProcess (48000.0, 512, false);
    auto a = std::make_unique<ProbePatcher>();
    auto* probeA = a.get();
    prepared.setPatcher (std::move (a));
    EXPECT_EQ (probeA->sampleRate, 48000.0);
    EXPECT_EQ (probeA->maxBlockSize, 512u);

    Engine fresh;
    auto b = std::make_unique<ProbePatcher>();
    auto* probeB = b.get();
    fresh.setPatcher (std::move (b));
    // An engine that was not prepared gives its patcher no rate or block size to work with, even
    // though its own time advances at 44100 Hz in that state.
    EXPECT_EQ (probeB->sampleRate, 0.0);
    EXPECT_EQ (probeB->maxBlockSize, 0u);
}

TEST (EngineSetPatcher, NoPatcherInstallsTheNullPatcher)
{
    Engine engine;
    engine.prepareToProcess (44100.0, 16, false);
    engine.setPatcher (std::make_unique<ProbePatcher>());

    // False does not mean here that the old patcher stays, as it does when the engine is busy: the
    // call takes effect and the engine goes on with two silent outputs.
    EXPECT_FALSE (engine.setPatcher (nullptr));
    EXPECT_EQ (engine.getPatcher().getNumOutputChannels(), 2u);

    std::array<SampleValue, 16> left, right;
    left.fill (1.0);
    right.fill (1.0);
    std::array<SampleValue*, 2> pointers { left.data(), right.data() };
    engine.processBlock (nullptr, 0, pointers.data(), 2, 16, nullptr, nullptr);

    EXPECT_EQ (left[3], 0.0);
    EXPECT_EQ (right[15], 0.0);
}

TEST (EngineSetPatcher, BusyEngineRefusesWithinTheTimeout)
{
    Engine engine;
    // The swap below can end only by running into this timeout, so a short one keeps the test
    // quick.
    engine.setPatcherTimeout (std::chrono::milliseconds (20));

    auto running = std::make_unique<ProbePatcher>();
    auto* runningProbe = running.get();
    engine.setPatcher (std::move (running));
    engine.prepareToProcess (48000.0, 32, false);

    bool accepted = true;
    bool tried = false;
    // Declared with the interface type so that std::move passes this very pointer. A pointer to
    // ProbePatcher would be converted into a temporary first, which would take the patcher away
    // even if the engine refused it.
    std::unique_ptr<PatcherInterface> replacement = std::make_unique<ProbePatcher>();

    // Swapping from inside a block finds the engine busy for as long as it waits.
    runningProbe->onProcess = [&] (ProbePatcher&)
    {
        // The block that holds the engine is the caller itself, so waiting cannot succeed. The
        // exchange limits the attempt to the first block; the second one then shows that the
        // engine still works after the refusal.
        if (! std::exchange (tried, true))
            accepted = engine.setPatcher (std::move (replacement));
    };

    std::array<SampleValue, 32> left {}, right {};
    std::array<SampleValue*, 2> pointers { left.data(), right.data() };
    engine.processBlock (nullptr, 0, pointers.data(), 2, 32, nullptr, nullptr);

    EXPECT_FALSE (accepted);
    EXPECT_NE (replacement, nullptr);
    EXPECT_EQ (&engine.getPatcher(), static_cast<PatcherInterface*> (runningProbe));
    EXPECT_TRUE (engine.processBlock (nullptr, 0, pointers.data(), 2, 32, nullptr, nullptr));
}

TEST (EngineRouting, TargetedEventsReachOnlyTheirTarget)
{
    Engine engine;
    auto owned = std::make_unique<ProbePatcher>();
    auto* installed = owned.get();
    engine.setPatcher (std::move (owned));
    engine.prepareToProcess (48000.0, 32, false);

    // Not installed anywhere; being named as the target is enough to receive clock 1. The
    // installed probe must see the untargeted clock and parameter but not that clock, and the data
    // reference leaves no entry in its log.
    ProbePatcher other;
    engine.scheduleEvent (clockAt (1, 0.0, &other));
    engine.scheduleEvent (clockAt (2, 0.0));
    engine.scheduleEvent (DataRefEvent { 4, 0.0, 0, nullptr });
    engine.scheduleEvent (ParameterEvent { 3, 0.0, 1.0, nullptr, nullptr });

    std::array<SampleValue, 32> left {}, right {};
    std::array<SampleValue*, 2> pointers { left.data(), right.data() };
    engine.processBlock (nullptr, 0, pointers.data(), 2, 32, nullptr, nullptr);

    EXPECT_EQ (other.log, std::vector<std::string> { clockLog (1, 0.0) });
    EXPECT_EQ (installed->log, (std::vector<std::string> { clockLog (2, 0.0), ProbePatcher::entry ("parameter", 3, 0.0) }));
}

TEST (EngineTargets, UpdateAndRemoveActOnPendingEventsOnce)
{
    Engine engine;
    engine.setPatcher (std::make_unique<ProbePatcher>());
    engine.prepareToProcess (48000.0, 32, false);

    std::array<SampleValue, 32> left {}, right {};
    std::array<SampleValue*, 2> pointers { left.data(), right.data() };
    engine.processBlock (nullptr, 0, pointers.data(), 2, 32, nullptr, nullptr);
    const auto now = engine.getCurrentTime();

    ProbePatcher oldTarget, newTarget, doomed;
    engine.scheduleEvent (ParameterEvent { 1, now + 0.1, 0.0, nullptr, &oldTarget });
    engine.scheduleEvent (ParameterEvent { 2, now + 0.2, 0.0, nullptr, &doomed });
    engine.scheduleEvent (ParameterEvent { 3, now + 0.3, 0.0, nullptr, &doomed });

    // Event 1 changes its target and keeps its time, while events 2 and 3 both go, which leaves
    // one of three. The logs then confirm that neither former target is called.
    engine.updateEventTarget (&oldTarget, &newTarget);
    engine.removeEventsForTarget (&doomed);
    EXPECT_EQ (engine.getNumScheduledEvents(), 1u);

    engine.processBlock (nullptr, 0, pointers.data(), 2, 32, nullptr, nullptr);

    EXPECT_TRUE (oldTarget.log.empty());
    EXPECT_TRUE (doomed.log.empty());
    EXPECT_EQ (newTarget.log, std::vector<std::string> { ProbePatcher::entry ("parameter", 1, now + 0.1) });
}

TEST (EngineTargets, UpdateAndRemoveDuringDispatchReachTheRestOfThePassAndLaterBlocksOnce)
{
    Engine engine;
    auto owned = std::make_unique<ProbePatcher>();
    auto* installed = owned.get();
    engine.setPatcher (std::move (owned));
    engine.prepareToProcess (48000.0, 32, false);

    ProbePatcher oldTarget, newTarget, doomed;

    // Clock 1 runs first and re-addresses or drops what is still pending: events due in the same
    // block and events of a later block alike.
    engine.scheduleEvent (clockAt (1, 0.1));
    engine.scheduleEvent (clockAt (2, 0.2, &oldTarget));
    engine.scheduleEvent (clockAt (3, 0.3, &doomed));
    engine.scheduleEvent (clockAt (4, 5.0, &oldTarget));
    engine.scheduleEvent (clockAt (5, 5.0, &doomed));

    installed->onClock = [&] (ProbePatcher&, ClockId id, MillisecondTime)
    {
        // Clock 1 has no target, so the installed probe receives it and performs both changes
        // once, in the middle of the pass that has clocks 2 and 3 still ahead.
        if (id != 1)
            return;

        engine.updateEventTarget (&oldTarget, &newTarget);
        engine.removeEventsForTarget (&doomed);
    };

    std::array<SampleValue, 32> left {}, right {};
    std::array<SampleValue*, 2> pointers { left.data(), right.data() };

    // Twelve blocks cover 8 ms, enough to pass the clocks due at 5.0 in the eighth block.
    // Comparing the whole log then shows that clock 4 arrived once at its new target.
    for (int block = 0; block < 12; ++block)
        engine.processBlock (nullptr, 0, pointers.data(), 2, 32, nullptr, nullptr);

    EXPECT_EQ (installed->log, std::vector<std::string> { clockLog (1, 0.1) });
    EXPECT_TRUE (oldTarget.log.empty());
    EXPECT_TRUE (doomed.log.empty());
    EXPECT_EQ (newTarget.log, (std::vector<std::string> { clockLog (2, 0.2), clockLog (4, 5.0) }));
    EXPECT_EQ (engine.getNumScheduledEvents(), 0u);
}

TEST_F (EngineFixture, ManyPendingEventsAreScheduledAndDispatchedWithoutAllocating)
{
    /** Counts its clocks and does nothing else, so that only the engine could allocate. */
    struct CountingTarget final : EventTarget
    {
        void processMidiEvent (MillisecondTime, int, const uint8_t*, size_t) override {}
        void processClockEvent (MillisecondTime, ClockId, bool, ParameterValue) override  { ++clocks; }

        uint64_t clocks = 0;
    };

    CountingTarget target;
    runBlock();

    // Up to three batches are pending at once: the one of the block before, and two new ones.
    constexpr int batch = 300;
    // 900 events can be pending together. Beyond the prepared capacity the list would have to
    // grow, and the count of zero below could not be expected.
    ASSERT_LE (3u * batch, Engine::preparedEventCapacity);

    AllocationCounter::Scope scope;

    for (int round = 0; round < 20; ++round)
    {
        const auto now = engine.getCurrentTime();

        // One batch due in the coming block, one in the block after, each inserted in reverse.
        for (int i = batch; --i >= 0;)
        {
            engine.scheduleEvent (clockAt (i, now + blockMs * i / batch, &target));
            // The half step keeps these times strictly inside the following block. With i = 0 and
            // no half step the event would fall exactly on the end of the coming block and still
            // run in it.
            engine.scheduleEvent (clockAt (i, now + blockMs * (1.0 + (i + 0.5) / batch), &target));
        }

        runBlock();
    }

    EXPECT_EQ (scope.getCount(), 0u);
    // Each of the 20 rounds schedules 600 clocks, but the second batch of the last round is still
    // waiting when the loop ends: 12000 - 300 = 11700.
    EXPECT_EQ (target.clocks, 20u * 2 * batch - batch);
}

//==============================================================================
namespace
{
    /** A probe patcher that counts the presets it is given. */
    class PresetProbe final : public ProbePatcher
    {
    public:
        void setPreset (MillisecondTime, PatcherStateInterface&) override  { ++presetsApplied; }

        int presetsApplied = 0;
    };
}

TEST (EnginePresets, ARefusedPresetStaysWithItsCaller)
{
    Engine engine;
    RecordingInterface recorder;
    engine.getRegisteredInterfaces().push_back (&recorder);
    engine.setPatcher (std::make_unique<ProbePatcher>());

    auto preset = std::make_unique<PatcherState>();
    preset->add ("value", 0.5);
    auto refused = true;

    // While a patcher is being installed the engine takes no preset.
    auto next = std::make_unique<PresetProbe>();
    auto* incoming = next.get();
    // std::move only offers the pointer; the engine empties it if it accepts the preset. The hook
    // runs inside the setPatcher call below, so the refusal is known once that returns.
    next->onInitialize = [&] (ProbePatcher&) { refused = ! engine.setPreset (std::move (preset)); };
    ASSERT_TRUE (engine.setPatcher (std::move (next)));

    EXPECT_TRUE (refused);
    ASSERT_NE (preset, nullptr);
    // The contents are checked along with the pointer, since a refused preset must be fit to be
    // offered again, as happens next.
    EXPECT_EQ (preset->getDouble ("value"), 0.5);
    EXPECT_EQ (incoming->presetsApplied, 0);
    EXPECT_TRUE (recorder.deliveredOfKind<PresetEvent>().empty());

    EXPECT_TRUE (engine.setPreset (std::move (preset)));
    EXPECT_EQ (preset, nullptr);
    // No block has run since the preset was accepted, so it must have been applied within the
    // setPreset call, between the begin and end events checked below.
    EXPECT_EQ (incoming->presetsApplied, 1);

    std::vector<int32_t> types;

    for (const auto& event : recorder.deliveredOfKind<PresetEvent>())
        types.push_back (event.type);

    EXPECT_EQ (types, (std::vector<int32_t> { PresetEvent::SettingBegin, PresetEvent::SettingEnd }));

    std::unique_ptr<PatcherState> none;
    // An empty pointer is turned down even though the engine would now take a preset.
    EXPECT_FALSE (engine.setPreset (std::move (none)));

    engine.getRegisteredInterfaces().clear();
}
