/*
 * Tests what passes between a host and a patch through TesseraAudioProcessor: MIDI both ways,
 * transport, inport messages and the patch's own messages. Most tests queue input on the fixture's
 * patcher, play head or MIDI buffer, run processBlock, and then compare what the patcher recorded
 * or what the buffer holds. Messages from the patch and reports of lost MIDI take a second step,
 * since they come out when drainEngineEvents is called after the block. The last test replaces the
 * fixture's patcher with one that echoes notes, and counts heap allocations inside processBlock.
 */
#include "BridgeTestProcessor.h"
#include "CapturingLogger.h"
#include "HeapAllocationCounter.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
    using testing::ElementsAre;
    using testing::IsEmpty;

    //==============================================================================
    class MidiInputTest  : public BridgeFixture {};

    TEST_F (MidiInputTest, StampsEachMessageWithItsTimeInMilliseconds)
    {
        // An empty block first moves the engine's time on, so that the stamps must contain the
        // start of the current block and not just the offset within it.
        processBlock();
        const auto now = blockSize * msPerSample;

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 10);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 31);
        processBlock (midi);

        ASSERT_EQ (patcher->midiReceived.size(), 3u);
        EXPECT_NEAR (patcher->midiReceived[0].time, now, 1e-9);
        // Sample 10 at 48 kHz is 10 / 48 = 0.208333 ms into the block. The number is written out
        // so that one check does not rest on msPerSample.
        EXPECT_NEAR (patcher->midiReceived[1].time, now + 0.208333333, 1e-9);
        EXPECT_NEAR (patcher->midiReceived[2].time, now + 31 * msPerSample, 1e-9);
        EXPECT_EQ (patcher->midiReceived[1].bytes, (std::vector<uint8_t> { 0x90, 62, 100 }));
    }

    TEST_F (MidiInputTest, KeepsTheOrderOfMessagesAtTheSameSample)
    {
        juce::MidiBuffer midi;

        // All four share sample 5, so just the order in which they were added can tell them apart,
        // and the rising note numbers make that order visible.
        for (int note = 60; note < 64; ++note)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 5);

        processBlock (midi);

        ASSERT_EQ (patcher->midiReceived.size(), 4u);

        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ ((int) patcher->midiReceived[i].bytes[1], 60 + (int) i);
    }

    struct MessageLengthCase
    {
        std::string name;
        std::vector<uint8_t> message;
        bool reachesTheEngine;
    };

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
    // instead of its raw bytes.
    void PrintTo (const MessageLengthCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class MessageLengthTest  : public BridgeFixture,
                               public testing::WithParamInterface<MessageLengthCase> {};

    // Engine MIDI events hold three bytes; a longer message must not arrive cut to its first three.
    TEST_P (MessageLengthTest, PassesMessagesOfUpToThreeBytesWhole)
    {
        const auto& message = GetParam().message;

        juce::MidiBuffer midi;
        midi.addEvent (message.data(), (int) message.size(), 3);
        // A plain note follows the message under test in each case. It shows that a refused
        // message does not take later ones with it, and that the block did reach the engine.
        midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 4);
        processBlock (midi);

        std::vector<std::vector<uint8_t>> received;

        for (const auto& event : patcher->midiReceived)
            received.push_back (event.bytes);

        // Whole byte vectors are compared, so a two-byte program change that arrived padded to
        // three bytes would fail as well.
        const std::vector<uint8_t> note { 0x90, 64, 90 };

        if (GetParam().reachesTheEngine)
            EXPECT_THAT (received, ElementsAre (message, note));
        else
            EXPECT_THAT (received, ElementsAre (note));
    }

    // Length decides, not the kind of message: a SysEx of three bytes passes while one of five is
    // dropped, and messages of one and two bytes pass at their own length.
    INSTANTIATE_TEST_SUITE_P (
        AudioRoad,
        MessageLengthTest,
        testing::Values (MessageLengthCase { "NoteOn", { 0x91, 36, 127 }, true },
                         MessageLengthCase { "ProgramChange", { 0xc0, 5 }, true },
                         MessageLengthCase { "TimingClock", { 0xf8 }, true },
                         MessageLengthCase { "ShortestSysEx", { 0xf0, 0x7d, 0xf7 }, true },
                         MessageLengthCase { "FiveByteSysEx", { 0xf0, 0x7d, 0x01, 0x02, 0xf7 }, false },
                         MessageLengthCase { "LongSysEx", { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 }, false }),
        [] (const testing::TestParamInfo<MessageLengthCase>& info) { return info.param.name; });

    //==============================================================================
    struct MidiOutputCase
    {
        std::string name;
        double delayMs;
        int expectedPosition;
    };

    void PrintTo (const MidiOutputCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class MidiOutputTest  : public BridgeFixture,
                            public testing::WithParamInterface<MidiOutputCase> {};

    TEST_P (MidiOutputTest, PlacesEngineMidiAtTheNearestSample)
    {
        // With one block already played, the expected positions show that output is placed
        // relative to the current block's start and not to the time at which the engine began.
        processBlock();

        // Note 40 differs from the host's note 60 below, so the two cannot be confused in the
        // buffer that comes back.
        patcher->midiToSend.push_back ({ GetParam().delayMs, 0x90, 40, 100 });

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        processBlock (midi);

        // The host's input is consumed: only what the patch sent comes back.
        ASSERT_EQ (midi.getNumEvents(), 1);
        const auto event = *midi.cbegin();
        EXPECT_EQ (event.samplePosition, GetParam().expectedPosition);
        EXPECT_TRUE (event.getMessage().isNoteOn());
        EXPECT_EQ (event.getMessage().getNoteNumber(), 40);
    }

    // The case tables stand at namespace scope, where the fixture's member cannot be named without
    // its class.
    constexpr auto msPerSample = BridgeFixture::msPerSample;

    // The cases at 0.4 and 0.6 of a sample together rule out both rounding down and rounding up.
    // The last case lies one past the block's final sample, 31, and is expected at 32: neither
    // pulled back into the block nor held for the next one.
    INSTANTIATE_TEST_SUITE_P (
        AudioRoad,
        MidiOutputTest,
        testing::Values (MidiOutputCase { "AtTheBlockStart", 0.0, 0 },
                         MidiOutputCase { "FourTenthsOfASampleLater", 0.4 * msPerSample, 0 },
                         MidiOutputCase { "SixTenthsOfASampleLater", 0.6 * msPerSample, 1 },
                         MidiOutputCase { "TenSamplesLater", 10 * msPerSample, 10 },
                         MidiOutputCase { "OneBlockLater", 32 * msPerSample, 32 }),
        [] (const testing::TestParamInfo<MidiOutputCase>& info) { return info.param.name; });

    //==============================================================================
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    // An argument given as {} is a value the host leaves out of its position. That is a different
    // case from std::nullopt in the block list, where the host gives no position at all.
    HostPosition at (std::optional<double> bpm,
                     std::optional<std::pair<int, int>> signature,
                     std::optional<double> ppq,
                     bool playing,
                     std::optional<double> seconds = {})
    {
        return { bpm, signature, ppq, playing, seconds };
    }

    struct TransportCase
    {
        std::string name;
        std::vector<std::optional<HostPosition>> blocks;  // none: the host gives no position
        // The number is the index of the block, counted from 0, in which the event must be sent.
        std::vector<std::string> expected;                // "<block>: <event>"
        bool hasPlayHead = true;
    };

    void PrintTo (const TransportCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class TransportTest  : public BridgeFixture,
                           public testing::WithParamInterface<TransportCase> {};

    // Each entry of blocks gets exactly one processBlock call, so a value that stays the same from
    // entry to entry must leave no trace in the log after its first event. A transport that is
    // stopped from the beginning sends nothing either: it counts as stopped until the host first
    // reports it playing.
    TEST_P (TransportTest, SendsTransportOnlyWhenItChanges)
    {
        if (! GetParam().hasPlayHead)
            processor.setPlayHead (nullptr);

        for (const auto& block : GetParam().blocks)
        {
            playHead.position = block;
            processBlock();
        }

        EXPECT_EQ (patcher->transportLog, GetParam().expected);
    }

    const std::pair<int, int> fourFour { 4, 4 };

    // Within a block the order is tempo, time signature, beat, transport. A time without a beat is
    // converted at that block's tempo: 1.5 s at 120 bpm is 1.5 * 120 / 60 = beat 3, and 10 s at 90
    // bpm is beat 15. While playing, a block without a position adds its own length, so beat 3
    // becomes 3.001333. A host that then reports 0 again causes a new beat event, because the
    // carried beat had moved on. After an unusable tempo, 120 is not sent again, since it is still
    // the last one sent.
    INSTANTIATE_TEST_SUITE_P (
        AudioRoad,
        TransportTest,
        testing::Values (
            TransportCase { "FirstBlockSendsWhatTheHostReports",
                            { at (120.0, fourFour, 0.0, false) },
                            { "0: tempo 120", "0: timesig 4/4", "0: beat 0" } },
            TransportCase { "UnchangedValuesAreNotSentAgain",
                            { at (120.0, fourFour, 0.0, false), at (120.0, fourFour, 0.0, false), at (120.0, fourFour, 0.0, false) },
                            { "0: tempo 120", "0: timesig 4/4", "0: beat 0" } },
            TransportCase { "OnlyWhatChangedIsSent",
                            { at (120.0, fourFour, 0.0, false), at (90.0, fourFour, 0.0, false),
                              at (90.0, std::pair { 3, 4 }, 0.0, false), at (90.0, std::pair { 3, 4 }, 1.5, false) },
                            { "0: tempo 120", "0: timesig 4/4", "0: beat 0", "1: tempo 90", "2: timesig 3/4", "3: beat 1.5" } },
            TransportCase { "StartingAndStoppingTheTransport",
                            { at ({}, {}, {}, false), at ({}, {}, {}, true), at ({}, {}, {}, true), at ({}, {}, {}, false) },
                            { "1: transport 1", "3: transport 0" } },
            TransportCase { "AnUnreportedTimeSignatureCountsAsNone",
                            { at ({}, std::pair { 0, 0 }, {}, false) },
                            {} },
            TransportCase { "NoPositionSendsNothing",
                            { std::nullopt, std::nullopt },
                            {} },
            TransportCase { "NoPlayHeadSendsNothing",
                            { at (120.0, fourFour, 0.0, true) },
                            {},
                            false },
            // A block of 32 samples at 48 kHz is 1/750 of a beat at 120 bpm, 1/1000 at 90 bpm.
            TransportCase { "ABlockWithoutAPositionCarriesTheLastOneOnWhilePlaying",
                            { at (120.0, fourFour, 0.0, true), std::nullopt, std::nullopt, at (120.0, fourFour, 0.0, true) },
                            { "0: tempo 120", "0: timesig 4/4", "0: beat 0", "0: transport 1",
                              "1: beat 0.001333", "2: beat 0.002667", "3: beat 0" } },
            TransportCase { "CarriedOnAtTheLastTempoTheHostGave",
                            { at (140.0, {}, 8.0, true), at (90.0, {}, 1.0, true), std::nullopt, std::nullopt },
                            { "0: tempo 140", "0: beat 8", "0: transport 1", "1: tempo 90", "1: beat 1",
                              "2: beat 1.001", "3: beat 1.002" } },
            TransportCase { "AStoppedPositionStaysWhereItIs",
                            { at (120.0, fourFour, 2.0, false), std::nullopt, std::nullopt },
                            { "0: tempo 120", "0: timesig 4/4", "0: beat 2" } },
            TransportCase { "APositionWithoutABeatOrATimeCarriesNoBeat",
                            { at (120.0, {}, {}, true), std::nullopt },
                            { "0: tempo 120", "0: transport 1" } },
            TransportCase { "APositionWithATimeButNoBeatGetsTheBeatOfItsTimeAtItsTempo",
                            { at (120.0, {}, {}, true, 1.5), std::nullopt, at (90.0, {}, {}, true, 0.0), at (90.0, {}, {}, false, 10.0) },
                            { "0: tempo 120", "0: beat 3", "0: transport 1", "1: beat 3.001333",
                              "2: tempo 90", "2: beat 0", "3: beat 15", "3: transport 0" } },
            TransportCase { "ABeatTheHostGivesOutranksItsTime",
                            { at (120.0, {}, 7.0, false, 1.5) },
                            { "0: tempo 120", "0: beat 7" } },
            TransportCase { "UnusableTemposNeverReachTheEngine",
                            { at (nan, {}, {}, false), at (0.0, {}, {}, false), at (-120.0, {}, {}, false),
                              at (infinity, {}, {}, false), at (-infinity, {}, {}, false) },
                            {} },
            TransportCase { "AnUnusableTempoLeavesTheLastOneStanding",
                            { at (120.0, {}, {}, false), at (nan, {}, {}, false), at (120.0, {}, {}, false),
                              at (0.0, {}, {}, false), at (140.0, {}, {}, false) },
                            { "0: tempo 120", "4: tempo 140" } }),
        [] (const testing::TestParamInfo<TransportCase>& info) { return info.param.name; });

    class TransportTimeTest  : public BridgeFixture {};

    TEST_F (TransportTimeTest, StampsTransportWithTheStartOfTheBlock)
    {
        playHead.position = at (120.0, fourFour, 0.0, false);
        processBlock();
        processBlock();

        // Changes tempo, beat and transport but not the time signature, so this block adds three
        // events to the three of the first block. The block between them repeats the old position
        // and adds none.
        playHead.position = at (100.0, fourFour, 1.0, true);
        processBlock();

        ASSERT_EQ (patcher->transportTimes.size(), 6u);

        // Entries 3 to 5 belong to the third block, which starts after two whole blocks: 2 * 32 /
        // 48 = 1.333 ms.
        for (size_t i = 3; i < 6; ++i)
            EXPECT_NEAR (patcher->transportTimes[i], 2 * blockSize * msPerSample, 1e-9);
    }

    //==============================================================================
    class MidiRoomTest  : public BridgeFixture
    {
    protected:
        // How many MIDI events one block may hold in each direction: a fixed reserve and one more
        // for each sample of the block.
        static constexpr int room = (int) TesseraAudioProcessor::midiEventsReserved + blockSize;
    };

    // The engine's MIDI lists keep the room prepared for one block: what a block brings or makes
    // beyond it is lost, and the loss is logged later, from the message thread.
    TEST_F (MidiRoomTest, DropsWhatDoesNotFitAndReportsItFromTheMessageThread)
    {
        CapturingLogger logger;

        juce::MidiBuffer midi;
        midi.ensureSize (16384);

        // Note numbers repeat after 128 events, so the velocity goes up by one each time to keep
        // neighbouring rounds apart. It starts at 1 because a note-on with velocity 0 means
        // note-off.
        for (int i = 0; i < room + 10; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, i % 128, (juce::uint8) (1 + i / 128)), i % blockSize);

        // Sixteen messages fall on each sample and their times rise with i, so they are queued in
        // time order.
        for (int i = 0; i < room + 20; ++i)
            patcher->midiToSend.push_back ({ i * msPerSample / 16, 0x90, (uint8_t) (i % 128), 100 });

        processBlock (midi);

        EXPECT_EQ ((int) patcher->midiReceived.size(), room);
        EXPECT_EQ (midi.getNumEvents(), room);
        // Nothing may be logged yet: processBlock stands for the audio thread, which just counts
        // the loss.
        EXPECT_FALSE (logger.contains ("Dropped"));

        processor.drainEngineEvents();
        // Both directions go into one total: 10 events too many from the host and 20 too many from
        // the patch.
        EXPECT_TRUE (logger.contains ("Dropped 30 MIDI messages"));

        // A further block without losses must add no line, which shows that the count starts again
        // from zero once it has been reported.
        processBlock();
        processor.drainEngineEvents();
        EXPECT_EQ (logger.getLines().size(), 1);
    }

    // The room is taken when the processor is prepared, for the longest block it is prepared for.
    TEST_F (MidiRoomTest, GrowsWithTheBlocksItIsPreparedFor)
    {
        CapturingLogger logger;
        // Preparing for 128 samples in place of 32 adds 96 places by the sum that makes up room,
        // so the ten events that were too many before now fit.
        processor.prepareToPlay (sampleRate, 4 * blockSize);

        juce::MidiBuffer midi;
        midi.ensureSize (16384);

        for (int i = 0; i < room + 10; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, i % 128, (juce::uint8) (1 + i / 128)), i % blockSize);

        processBlock (midi);
        processor.drainEngineEvents();

        EXPECT_EQ ((int) patcher->midiReceived.size(), room + 10);
        EXPECT_FALSE (logger.contains ("Dropped"));
    }

    //==============================================================================
    class InportTest  : public BridgeFixture {};

    TEST_F (InportTest, SendsListsAndBangsToTheNamedInport)
    {
        const auto notesTag = Tessera::computeMessageTag ("midiNotes");
        const auto refreshTag = Tessera::computeMessageTag ("Refresh Trig Points");
        // The values are a whole number, a fraction and a negative one. Each is exact as a float,
        // so the comparison with doubles below needs no tolerance.
        const float notes[] = { 60.0f, 62.5f, -1.0f };

        processor.sendInportList (notesTag, notes, 3);
        // A list of length 0 must arrive as an empty list and not be left out, hence the two lists
        // expected below.
        processor.sendInportList (notesTag, notes, 0);
        processor.sendInportBang (refreshTag);
        processBlock();

        ASSERT_EQ (patcher->listsReceived.size(), 2u);
        EXPECT_EQ (patcher->listsReceived[0].tag, notesTag);
        EXPECT_EQ (patcher->listsReceived[0].values, (std::vector<double> { 60.0, 62.5, -1.0 }));
        EXPECT_THAT (patcher->listsReceived[1].values, IsEmpty());
        EXPECT_THAT (patcher->bangsReceived, ElementsAre (refreshTag));
    }

    //==============================================================================
    /** Remembers, in one log shared by all listeners, who got which message. */
    class LoggingListener  : public TesseraAudioProcessor::MessageListener
    {
    public:
        LoggingListener (std::string nameToUse, std::vector<std::string>& logToUse)
            : name (std::move (nameToUse)), log (logToUse) {}

        void handleMessage (const Tessera::MessageEvent& message) override
        {
            // The cast cuts the fraction off, so a message of 64.9 is logged as 64.
            log.push_back (name + " " + std::to_string ((int) message.number));

            // Runs after the entry is written, so a listener that removes itself here still shows
            // up for the message it was given.
            if (onMessage)
                onMessage();
        }

        std::function<void()> onMessage;

    private:
        const std::string name;
        std::vector<std::string>& log;
    };

    class MessageRelayTest  : public BridgeFixture
    {
    protected:
        // Takes one number the whole way: the patch sends it while the block is processed, and the
        // drain then hands it to the listeners on the calling thread. When this returns, the log
        // is complete.
        void sendFromPatch (Tessera::MessageTag tag, double value)
        {
            patcher->numbersToSend.push_back ({ tag, value });
            processBlock();
            processor.drainEngineEvents();
        }

        const Tessera::MessageTag trigTag = Tessera::computeMessageTag ("Trig");
        // Stands before the listeners because each keeps a reference to it; members are destroyed
        // in reverse order, so the log outlives them.
        std::vector<std::string> log;
        LoggingListener first { "first", log }, second { "second", log }, third { "third", log };
    };

    TEST_F (MessageRelayTest, CallsTheListenerAddedLastFirst)
    {
        processor.addMessageListener (&first);
        processor.addMessageListener (&second);
        // Added a second time on purpose: the listener must still be called just once for each
        // message.
        processor.addMessageListener (&second);

        sendFromPatch (trigTag, 3.0);

        EXPECT_THAT (log, ElementsAre ("second 3", "first 3"));
    }

    TEST_F (MessageRelayTest, ListenersRemovedDuringAPassAreNotCalledAndNoneIsCalledTwice)
    {
        processor.addMessageListener (&first);
        processor.addMessageListener (&second);
        processor.addMessageListener (&third);
        // The order of a pass is third, second, first. Third takes first out before its turn
        // comes, and second takes itself out after it has logged, so neither may upset the rest of
        // the pass. In the second pass third is alone, and removing first once more has no effect.
        third.onMessage = [this] { processor.removeMessageListener (&first); };
        second.onMessage = [this] { processor.removeMessageListener (&second); };

        sendFromPatch (trigTag, 1.0);
        sendFromPatch (trigTag, 2.0);

        EXPECT_THAT (log, ElementsAre ("third 1", "second 1", "third 2"));
    }

    TEST_F (MessageRelayTest, ANumberOnTheLatencyTagSetsTheLatencyAndStillReachesTheListeners)
    {
        processor.addMessageListener (&first);
        // A starting value other than the expected one, so that the check below proves a change.
        processor.setLatencySamples (32);

        // 64.9 must give 64 and not 65: the latency is cut to whole samples, not rounded.
        sendFromPatch (TesseraAudioProcessor::latencyMessageTag, 64.9);

        EXPECT_EQ (processor.getLatencySamples(), 64);
        EXPECT_THAT (log, ElementsAre ("first 64"));
    }

    TEST_F (MessageRelayTest, OtherMessagesLeaveTheLatencyAlone)
    {
        processor.setLatencySamples (32);

        // The same kind of number as in the latency test, sent on another tag, so the tag alone
        // makes the difference.
        sendFromPatch (trigTag, 64.0);

        EXPECT_EQ (processor.getLatencySamples(), 32);
    }

    //==============================================================================
    /** Sends every note it is given straight back, and a number from each block. */
    class EchoingPatcher  : public Tessera::PatcherInterfaceImpl
    {
    public:
        size_t getNumMidiInputPorts() const override   { return 1; }
        size_t getNumMidiOutputPorts() const override  { return 1; }
        size_t getNumOutputChannels() const override   { return 2; }
        double getSampleRate() const override          { return sampleRate; }

        void prepareToProcess (double newSampleRate, size_t, bool) override
        {
            sampleRate = newSampleRate;
        }

        void processMidiEvent (Tessera::MillisecondTime time, int, const uint8_t* data, size_t length) override
        {
            // The engine takes three bytes, so those a shorter message lacks are sent as 0.
            // Passing the time on unchanged puts the echo in the same block as the note.
            getEngine()->sendMidiEvent (0, data[0], length > 1 ? data[1] : 0, length > 2 ? data[2] : 0, time);
        }

        void process (const Tessera::SampleValue* const*, size_t,
                      Tessera::SampleValue* const* outputs, size_t numOutputs, size_t frames) override
        {
            // The output buffers may hold old samples, so a patch that makes no sound still has to
            // write zeros.
            for (size_t channel = 0; channel < numOutputs; ++channel)
                std::fill (outputs[channel], outputs[channel] + frames, 0.0);

            // One message from each block keeps the path to the listeners busy as well, so that
            // its allocations, if it made any, would be counted.
            getEngine()->sendNumberMessage (trigTag, 0, 1.0, getEngine()->getCurrentTime());
        }

    private:
        // Computed when the patcher is built, so this work stays outside the counted blocks.
        const Tessera::MessageTag trigTag = Tessera::computeMessageTag ("Trig");
        double sampleRate = 0.0;
    };

    TEST (AudioRoad, AllocatesNothingOnceRunning)
    {
        if (! ScopedHeapAllocationCounter::isAvailable())
            GTEST_SKIP() << "allocations cannot be counted with this C library";

        BridgeTestProcessor processor { new EchoingPatcher() };
        FakePlayHead playHead;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (BridgeFixture::sampleRate, BridgeFixture::blockSize);

        juce::AudioBuffer<float> buffer (2, BridgeFixture::blockSize);
        juce::MidiBuffer midi;
        // Reserved ahead of the count, so that the eight notes of a block and their echoes fit
        // without the buffer having to grow.
        midi.ensureSize (1024);
        int audioThreadAllocations = 0;

        // Every block brings new transport and a handful of notes; the drain between blocks is
        // the message thread's work.
        const auto playBlocks = [&] (int numBlocks, const ScopedHeapAllocationCounter* counter)
        {
            for (int block = 0; block < numBlocks; ++block)
            {
                // The remainders make the values change at different rates: the tempo runs through
                // 100 to 106, the signature alternates between 3/4 and 4/4, the beat moves in each
                // block, and the transport stops in one block of three. Blocks that change much
                // and blocks that change little are thus both measured.
                playHead.position = HostPosition { 100.0 + block % 7, std::pair { 3 + block % 2, 4 }, block * 0.05, block % 3 != 0 };
                midi.clear();

                // Eight notes at samples 0, 4, ... 28, all within the block of 32.
                for (int i = 0; i < 8; ++i)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 100), i * 4);

                // The count is read directly before and after processBlock, so allocations made by
                // filling the buffer above or by the drain below are left out.
                const auto before = counter != nullptr ? counter->getNumAllocations() : 0;
                processor.processBlock (buffer, midi);

                if (counter != nullptr)
                    audioThreadAllocations += counter->getNumAllocations() - before;

                processor.drainEngineEvents();
            }
        };

        // Uncounted blocks come first, so that whatever is set up once on first use is done before
        // measuring begins.
        playBlocks (100, nullptr);

        ScopedHeapAllocationCounter counter;
        playBlocks (1000, &counter);

        EXPECT_EQ (audioThreadAllocations, 0);
        // The eight echoes of the last block show that MIDI really went through the engine and
        // back; a processor that did nothing would also allocate nothing.
        EXPECT_EQ (midi.getNumEvents(), 8);
    }
} // namespace
