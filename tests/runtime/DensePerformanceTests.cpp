/*
 * Runs a CoreObject through several thousand blocks under heavy load and counts the allocations
 * made inside its process call. The patcher answers each block with lists, numbers, MIDI,
 * parameter changes and clocks that re-arm themselves, while a listener gets the messages when the
 * test drains them. Draining goes from regular to none and back, so pending messages have to be
 * replaced or merged to keep from piling up. The patcher's running counter feeds the values it
 * sends, which lets the test check that the listener ends on the newest ones.
 */
#include "TesseraCoreObject.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace Tessera;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr size_t blockSize = 256;
    constexpr ParameterIndex numParameters = 8;

    constexpr MessageTag levelsTag = 101;
    constexpr MessageTag pointsTag = 102;
    constexpr MessageTag scopeTag = 103;
    constexpr MessageTag hitTag = 104;
    constexpr MessageTag faderTag = 105;

    /** Plays like a busy patch: every block it reports levels, trigger points and a long scope
        list, fires hits that each report one light, sends MIDI and numbers, moves its own
        parameters and keeps eight clocks running that re-arm themselves. */
    class DensePatcher : public PatcherInterfaceImpl
    {
    public:
        ParameterIndex getNumParameters() const override                       { return numParameters; }
        // Name and id are the same for all parameters; this test tells them apart by index alone.
        const char* getParameterName (ParameterIndex) const override          { return "p"; }
        const char* getParameterId (ParameterIndex) const override            { return "p"; }
        ParameterValue getParameterValue (ParameterIndex index) override      { return isKnown (index) ? values[static_cast<size_t> (index)] : 0.0; }
        ParameterValue constrainParameterValue (ParameterIndex, ParameterValue v) const override  { return v; }
        size_t getNumOutputChannels() const override                          { return 2; }

        // Changes from the host and the patcher's own moves both come through here. The value is
        // stored before the engine is notified, and an index outside the table is ignored.
        void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime) override
        {
            if (! isKnown (index))
                return;

            values[static_cast<size_t> (index)] = value;
            getEngine()->notifyParameterValueChanged (index, value, false);
        }

        void processParameterEvent (ParameterIndex index, ParameterValue value, MillisecondTime time) override
        {
            setParameterValue (index, value, time);
        }

        void initialize() override
        {
            // The lists get their final lengths here, so that process and fireHit just overwrite
            // elements and need no memory while audio runs.
            levels.resize (9);
            points.resize (8);
            scope.resize (128);
            hit.resize (2);

            for (ClockId clock = 0; clock < 8; ++clock)
                getEngine()->scheduleClockEvent (this, clock, getEngine()->getCurrentTime());
        }

        void prepareToProcess (double newSampleRate, size_t newMaxBlockSize, bool) override
        {
            preparedSampleRate = newSampleRate;
            preparedBlockSize = newMaxBlockSize;
        }

        double getSampleRate() const override    { return preparedSampleRate; }
        size_t getMaxBlockSize() const override  { return preparedBlockSize; }

        // Takes the event as a three-byte note: key 36 with velocity 100 fires hit 36 % 28 = 8 at
        // 100 / 127, about 0.79.
        void processMidiEvent (MillisecondTime time, int, const uint8_t* data, size_t) override
        {
            // Every note in fires a hit, as the patch's trigger notes do.
            fireHit (data[1] % 28, data[2] / 127.0, time);
        }

        void processClockEvent (MillisecondTime time, ClockId clock, bool, ParameterValue) override
        {
            auto* engine = getEngine();
            // The counter moves the hits on from block to block: clock 2 at counter 30 gives (6 +
            // 30) % 28 = 8.
            fireHit (static_cast<double> ((clock * 3 + counter) % 28), 0.5, time);
            engine->sendMidiEvent (0, 0x90, 36 + static_cast<int> (clock), 100, time);
            engine->sendMidiEvent (0, 0x80, 36 + static_cast<int> (clock), 0, time + 1.0);
            // Periods run from 0.7 ms for clock 0 to 1.4 ms for clock 7, so within a block of
            // about 5.33 ms each clock comes due several times. Without this call a clock would
            // fire once and stop.
            engine->scheduleClockEvent (this, clock, time + 0.7 + 0.1 * static_cast<double> (clock));
        }

        void process (const SampleValue* const*, size_t, SampleValue* const* outputs, size_t numOutputs, size_t frames) override
        {
            auto* engine = getEngine();
            const auto now = engine->getCurrentTime();
            // Raised before the lists are filled, so after a block levels[0] equals counter % 100,
            // which the test relies on at the end.
            ++counter;

            for (size_t i = 0; i < levels.size(); ++i)
                levels[i] = static_cast<double> ((counter + i) % 100);

            // Yields fractions from 0 to 0.999: at counter 500 the third point is 1500 % 1000 /
            // 1000 = 0.5.
            for (size_t i = 0; i < points.size(); ++i)
                points[i] = static_cast<double> ((counter * (i + 1)) % 1000) / 1000.0;

            for (size_t i = 0; i < scope.size(); ++i)
                scope[i] = static_cast<double> (counter % 7) - 3.0;

            engine->sendListMessage (levelsTag, 0, levels, now);
            engine->sendListMessage (pointsTag, 1, points, now);
            engine->sendListMessage (pointsTag, 2, points, now);

            // Eight lists of 128 values under one tag in each block, told apart by their second
            // argument.
            for (MessageTag meter = 0; meter < 8; ++meter)
                engine->sendListMessage (scopeTag, meter, scope, now);

            for (int i = 0; i < 4; ++i)
                engine->sendNumberMessage (faderTag, 0, static_cast<double> (counter), now);

            // The flag sits in the loop condition, so clearing it skips the loop altogether.
            // Parameters 0 and 1 are left to the host.
            for (ParameterIndex index = 2; moving && index < numParameters; ++index)
                setParameterValue (index, static_cast<double> (counter + index), now);

            for (size_t c = 0; c < numOutputs; ++c)
                for (size_t i = 0; i < frames; ++i)
                    outputs[c][i] = 0.0;
        }

        uint64_t counter = 0;
        bool moving = true;

    private:
        bool isKnown (ParameterIndex index) const noexcept  { return index >= 0 && index < numParameters; }

        // Reuses the one list sized in initialize, so a hit builds no new list here.
        void fireHit (double index, double velocity, MillisecondTime time)
        {
            hit[0] = index;
            hit[1] = velocity;
            getEngine()->sendListMessage (hitTag, 0, hit, time);
        }

        std::array<double, numParameters> values {};
        list levels, points, scope, hit;
        double preparedSampleRate = 0.0;
        size_t preparedBlockSize = 0;
    };

    /** What a host's user interface keeps of what the engine sends out. */
    class Listener : public EventHandler
    {
    public:
        // Copies the values out, so they can be read after the message is gone. Later lists
        // overwrite earlier ones, which leaves the last one delivered.
        void handleMessageEvent (const MessageEvent& message) override
        {
            ++messages;

            if (message.tag == levelsTag && message.list != nullptr)
                lastLevels.assign (message.list->begin(), message.list->end());
        }

        uint64_t messages = 0;
        std::vector<double> lastLevels;
    };
}

//==============================================================================
TEST (EngineRealtime, ADensePerformanceAllocatesNothingOnTheAudioThreadHoweverRarelyTheMessageThreadDrains)
{
    // Declared ahead of the core, which is given its address, so it is destroyed after it.
    Listener listener;
    CoreObject core (&listener);
    auto& engine = core.getEngine();

    auto made = std::make_unique<DensePatcher>();
    auto* patcher = made.get();
    engine.setPatcher (std::move (made));
    // Just the hits get this policy. The other lists keep the default, so the run can produce both
    // merged and replaced lists for the checks at the end.
    engine.setListMessagePolicy (hitTag, ListMessagePolicy::mergeIndices);

    // As the plug-in does: a synchronous interface whose handler ignores what it gets.
    EventHandler ignoring;
    auto synchronous = engine.createParameterInterface (ParameterEventInterface::Synchronous, &ignoring);

    core.prepareToProcess (sampleRate, blockSize, 0, 2);

    std::array<std::array<float, blockSize>, 2> outputs {};
    float* outputChannels[] = { outputs[0].data(), outputs[1].data() };
    MidiEventList midiIn, midiOut;
    // Reserved because midiOut is filled inside the counted call. The clocks fire about 43 times
    // per block with two MIDI events each, about 86 in all, well within 256.
    midiIn.reserve (64);
    midiOut.reserve (256);

    uint64_t allocations = 0;
    const auto msPerBlock = blockSize * 1000.0 / sampleRate;

    auto runBlock = [&] (int block)
    {
        // The host moves two parameters every block and plays a few notes.
        core.setParameterValue (0, block % 100, 0.0);
        core.setParameterValue (1, (block * 7) % 100, 0.0);

        midiIn.clear();

        for (int note = 0; note < 4; ++note)
        {
            MidiEvent midi;
            // Spreads the four notes over the block at 0, 1.33, 2.67 and 4 ms from its start, all
            // before its end at 5.33 ms.
            midi.time = engine.getCurrentTime() + note * msPerBlock / 4.0;
            midi.length = 3;
            midi.data = { 0x90, static_cast<uint8_t> (36 + (block + note) % 28), 100 };
            midiIn.push_back (midi);
        }

        midiOut.clear();

        // Opened after the host's own work, so just what process allocates is added up.
        AllocationCounter::Scope scope;
        core.process (nullptr, 0, outputChannels, 2, blockSize, &midiIn, &midiOut);
        allocations += scope.getCount();
    };

    // Shared by the loops below, so the numbering runs on from one stretch to the next.
    int block = 0;

    // The message thread drains every 16 blocks, then not at all for a long stretch, then again.
    for (; block < 1600; ++block)
    {
        runBlock (block);

        if (block % 16 == 15)
            listener.boundInterface->drainEvents();
    }

    // 2400 blocks, or 12.8 seconds of audio, without a single drain.
    for (; block < 4000; ++block)
        runBlock (block);

    for (; block < 4400; ++block)
    {
        runBlock (block);

        if (block % 16 == 15)
            listener.boundInterface->drainEvents();
    }

    // Once the patch holds its parameters still, the last of their changes is swept out.
    patcher->moving = false;

    // The block number stays the same, so the host repeats its two values and its parameters rest
    // as well. The counter runs on, and with it the levels.
    for (int quiet = 0; quiet < 8; ++quiet)
        runBlock (block);

    listener.boundInterface->drainEvents();

    EXPECT_EQ (allocations, 0u);
    // Shows, with the check below, that the load was real: a run that sent nothing would allocate
    // nothing either.
    EXPECT_FALSE (midiOut.empty());
    EXPECT_GT (listener.messages, 0u);

    // Lists were replaced and hits merged rather than queued without end, and the listener
    // still ends on the newest levels.
    const auto counts = core.getOutgoingEventCounts();
    EXPECT_GT (counts.replacedLists, 0u);
    EXPECT_GT (counts.mergedLists, 0u);
    ASSERT_EQ (listener.lastLevels.size(), 9u);
    // The counter has its value from the very last block, so a listener stuck on an older list
    // would fail here.
    EXPECT_EQ (listener.lastLevels[0], static_cast<double> (patcher->counter % 100));

    // The host's shadow of a parameter the patch sets follows the patch.
    EXPECT_EQ (core.getParameterValue (5), patcher->getParameterValue (5));
}
