/*
 * Tests the looper that replays the controller messages of a MIDI recording onto a fader
 * parameter, over and over, at the host's tempo. A test loads a recording, usually one written in
 * memory, arms the looper and processes blocks; the fader records each value it is given, and run
 * turns those values into the times of the blocks in which they came. The play head supplies the
 * tempo and counts how often it is asked. A last group checks the conversion from ticks to seconds
 * by itself, since the timing of events and the loop length rest on such a conversion.
 */
#include "FaderLooper.h"
#include "FakePlayHead.h"

#include <EmbeddedResources.h>

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
    using testing::ElementsAre;
    using testing::IsEmpty;

    /** The fader parameter, recording every value the looper gives it. */
    class RecordingFader  : public juce::AudioParameterFloat,
                            private juce::AudioProcessorParameter::Listener
    {
    public:
        RecordingFader()
            : juce::AudioParameterFloat (juce::ParameterID { "Fader", 1 }, "Fader", 0.0f, 1.0f, 0.5f)
        {
            // The parameter listens to itself, so a value reaches the vector only when the looper
            // changes the fader in a way that notifies listeners.
            addListener (this);
        }

        ~RecordingFader() override
        {
            // Done here because the listener part and the parameter part both still exist in this
            // destructor's body, which is no longer so once the base classes are being destroyed.
            removeListener (this);
        }

        std::vector<float> values;

    private:
        // The value arrives normalised to 0 to 1. As the range of the fader is also 0 to 1, it
        // equals the fader's own value, and controller value 127 shows up as 1.0.
        void parameterValueChanged (int, float newValue) override   { values.push_back (newValue); }
        void parameterGestureChanged (int, bool) override           {}
    };

    /** A play head that counts how often it is asked. */
    class CountingPlayHead  : public FakePlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            ++numQueries;
            return FakePlayHead::getPosition();
        }

        // Shows whether the looper asked at all, which the tempo alone could not tell. It is
        // mutable because getPosition is const.
        mutable int numQueries = 0;
    };

    juce::MemoryBlock writeMidiFile (const std::vector<juce::MidiMessageSequence>& tracks, int timeFormat = 96)
    {
        juce::MidiFile file;

        if (timeFormat > 0)
            file.setTicksPerQuarterNote (timeFormat);
        else
            file.setSmpteTimeFormat (-(timeFormat >> 8), timeFormat & 0xff);

        for (const auto& track : tracks)
            file.addTrack (track);

        // The sequences go through real file bytes, so each test also takes the looper's way of
        // reading a file. Type 1 is the MIDI file format for several tracks that run side by side,
        // which the test with a second track needs.
        juce::MemoryOutputStream out;
        file.writeTo (out, 1);
        return out.getMemoryBlock();
    }

    /** One track: a controller 10 message of each value at its tick, ending at endTick. */
    juce::MidiMessageSequence controllerTrack (const std::vector<std::pair<double, int>>& ticksAndValues, double endTick)
    {
        juce::MidiMessageSequence track;

        for (const auto& [tick, value] : ticksAndValues)
            track.addEvent (juce::MidiMessage::controllerEvent (1, 10, value), tick);

        // The end marker fixes the length of the loop. Without it the last controller message
        // would end the recording, and there would be no quiet stretch after it.
        track.addEvent (juce::MidiMessage::endOfTrack(), endTick);
        track.updateMatchedPairs();
        return track;
    }

    class FaderLooperTest  : public testing::Test
    {
    protected:
        static constexpr double sampleRate = 48000.0;

        // Returns void because GoogleTest's fatal assertions can only be used in functions that
        // do.
        void load (const juce::MemoryBlock& data)
        {
            ASSERT_TRUE (looper.loadRecording (data.getData(), data.getSize()));
        }

        /** Runs blocks of blockSize samples for the given seconds; returns the time of each block
            in which the fader moved. The default block lasts 2^-7 seconds, so that block times
            add up without rounding.
        */
        std::vector<double> run (double seconds, int blockSize = 375)
        {
            std::vector<double> moves;

            // The small margin absorbs rounding. Blocks of 4800 samples last 0.1 s, and a hundred
            // of them add up to slightly less than 10, so a plain comparison would let one block
            // too many run.
            for (double time = 0.0; time < seconds - 1.0e-9; time += blockSize / sampleRate)
            {
                const auto numBefore = fader.values.size();
                looper.processBlock (blockSize, sampleRate, &playHead);

                // The time noted is the start of the block, and several values within one block
                // give one entry. An event that falls exactly on a block boundary belongs to the
                // block beginning there.
                if (fader.values.size() > numBefore)
                    moves.push_back (time);
            }

            return moves;
        }

        // Declared before the looper, which is constructed with a reference to it; members are
        // built in this order and destroyed in reverse.
        RecordingFader fader;
        CountingPlayHead playHead;
        FaderLooper looper { fader };
    };

    //==============================================================================
    TEST (FaderLooperRecording, IsTheEmbeddedFaderPerformance)
    {
        RecordingFader fader;
        FaderLooper looper (fader);
        ASSERT_EQ (EmbeddedResources::onboardingLoop_midSize, 401302);
        ASSERT_TRUE (looper.loadRecording (EmbeddedResources::onboardingLoop_mid, (size_t) EmbeddedResources::onboardingLoop_midSize));

        const auto& recording = looper.getRecording();
        EXPECT_EQ (recording.getNumTracks(), 1);
        EXPECT_EQ (recording.getTimeFormat(), 96);
        EXPECT_EQ (recording.getLastTimestamp(), 73720.0);

        // The start values of lowest and highest are the opposite ends of the controller range, so
        // the first message replaces them. The -1 in first marks that no controller has been seen
        // yet, which works because ticks are not negative.
        int numControllers = 0, numTimeSignatures = 0, numOthers = 0, lowest = 127, highest = 0;
        double first = -1.0, last = -1.0;

        for (const auto* event : looper.getSequence())
        {
            const auto& message = event->message;

            if (message.isController())
            {
                ++numControllers;
                EXPECT_EQ (message.getChannel(), 1);
                EXPECT_EQ (message.getControllerNumber(), 10);
                lowest = juce::jmin (lowest, message.getControllerValue());
                highest = juce::jmax (highest, message.getControllerValue());
                first = first < 0.0 ? message.getTimeStamp() : first;
                last = message.getTimeStamp();
            }
            else if (message.isTimeSignatureMetaEvent())
            {
                int numerator = 0, denominator = 0;
                message.getTimeSignatureInfo (numerator, denominator);
                EXPECT_EQ (numerator, 4);
                EXPECT_EQ (denominator, 4);
                ++numTimeSignatures;
            }
            else if (! message.isEndOfTrackMetaEvent())
            {
                // Notes, tempo changes and text would all be counted here. The zero expected below
                // therefore also says that the sequence brings no tempo of its own.
                ++numOthers;
            }
        }

        EXPECT_EQ (numControllers, 100312);
        EXPECT_EQ (numTimeSignatures, 2);
        EXPECT_EQ (numOthers, 0);
        EXPECT_EQ (lowest, 0);
        EXPECT_EQ (highest, 127);
        EXPECT_EQ (first, 54.0);
        EXPECT_EQ (last, 73720.0);
    }

    TEST_F (FaderLooperTest, WithTheGateClosedLeavesTheFaderAndTheHostTempoAlone)
    {
        // With the gate open the message at tick 0 would fire in the very first block. The looper
        // is never armed here, and the host's 90 differs from the initial 120, so a tempo taken
        // over by mistake would show.
        load (writeMidiFile ({ controllerTrack ({ { 0.0, 127 }, { 10.0, 3 } }, 96.0) }));
        playHead.position = HostPosition { 90.0, std::nullopt, 0.0, true };

        for (const auto blockSize : { 1, 32, 480, 48000, 1000000 })
            looper.processBlock (blockSize, sampleRate, &playHead);

        EXPECT_THAT (fader.values, IsEmpty());
        EXPECT_EQ (playHead.numQueries, 0);
        EXPECT_EQ (looper.getTempo(), 120.0);
        EXPECT_EQ (looper.getPosition(), 0.0);
    }

    TEST_F (FaderLooperTest, FirstOpenBlockStartsAtZeroAndFiresAnEventAtTickZero)
    {
        load (writeMidiFile ({ controllerTrack ({ { 0.0, 127 } }, 384.0) }));
        looper.setArmed (true);

        // Without a play head the tempo stays at 120, and the loop of 384 ticks lasts two seconds,
        // far longer than this block of 32 samples. The position afterwards is the end of the
        // block in seconds.
        looper.processBlock (32, sampleRate, nullptr);

        EXPECT_THAT (fader.values, ElementsAre (1.0f));
        EXPECT_DOUBLE_EQ (looper.getPosition(), 32.0 / sampleRate);
    }

    // Without a host tempo the play head is left with no position to report, which is a different
    // case from a position whose tempo is unusable.
    struct TimingCase
    {
        std::string name;
        std::optional<double> hostTempo;
        std::vector<double> expectedMoves;
    };

    void PrintTo (const TimingCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    // Adds only the parameter interface, because FaderLooperTest already derives from
    // testing::Test and TestWithParam would bring in a second copy of that base.
    class FaderLooperTimingTest  : public FaderLooperTest,
                                   public testing::WithParamInterface<TimingCase> {};

    // One controller message a quarter note in, in a loop of two quarter notes.
    TEST_P (FaderLooperTimingTest, FiresEachEventOncePerLoopAtTheHostTempo)
    {
        load (writeMidiFile ({ controllerTrack ({ { 96.0, 64 } }, 192.0) }));
        looper.setArmed (true);

        if (GetParam().hostTempo.has_value())
            playHead.position = HostPosition { *GetParam().hostTempo, std::pair { 4, 4 }, 0.0, true };

        // At 120 the message lies at 0.5 s in a loop of 1 s; at 60 it lies at 1 s in a loop of 2
        // s, and at 240 at 0.25 s in a loop of 0.5 s. It carries the value 64 each time round, so
        // the later moves appear only if the looper notifies the fader even when the value is
        // unchanged.
        EXPECT_EQ (run (4.0), GetParam().expectedMoves);
    }

    INSTANTIATE_TEST_SUITE_P (
        FaderLooper,
        FaderLooperTimingTest,
        testing::Values (TimingCase { "NoHostTempoMeans120", std::nullopt, { 0.5, 1.5, 2.5, 3.5 } },
                         TimingCase { "Host60", 60.0, { 1.0, 3.0 } },
                         TimingCase { "Host240", 240.0, { 0.25, 0.75, 1.25, 1.75, 2.25, 2.75, 3.25, 3.75 } },
                         TimingCase { "ZeroTempoIsIgnored", 0.0, { 0.5, 1.5, 2.5, 3.5 } },
                         TimingCase { "NegativeTempoIsIgnored", -60.0, { 0.5, 1.5, 2.5, 3.5 } },
                         TimingCase { "NaNTempoIsIgnored", std::numeric_limits<double>::quiet_NaN(), { 0.5, 1.5, 2.5, 3.5 } },
                         TimingCase { "InfiniteTempoIsIgnored", std::numeric_limits<double>::infinity(), { 0.5, 1.5, 2.5, 3.5 } }),
        [] (const testing::TestParamInfo<TimingCase>& info) { return info.param.name; });

    TEST_F (FaderLooperTest, KeepsTheLastUsableHostTempo)
    {
        load (writeMidiFile ({ controllerTrack ({ { 96.0, 64 } }, 192.0) }));
        looper.setArmed (true);

        // The tempo is 60 so that keeping it can be told from falling back to the initial 120.
        playHead.position = HostPosition { 60.0, std::nullopt, 0.0, true };
        looper.processBlock (32, sampleRate, &playHead);

        for (const auto tempo : { 0.0, std::numeric_limits<double>::quiet_NaN(), -1.0 })
        {
            playHead.position = HostPosition { tempo, std::nullopt, 0.0, true };
            looper.processBlock (32, sampleRate, &playHead);
            EXPECT_EQ (looper.getTempo(), 60.0);
        }
    }

    TEST_F (FaderLooperTest, MovesTheFaderOnlyForControllerMessagesOfAnyNumber)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0.0);
        track.addEvent (juce::MidiMessage::textMetaEvent (1, "fader"), 0.0);
        track.addEvent (juce::MidiMessage::pitchWheel (1, 0), 0.0);
        // Neither the channel nor the controller number matters: 16 and 74 differ from the 1 and
        // 10 of the other recordings. The events before it share its tick, so any of them that
        // moved the fader would add a value.
        track.addEvent (juce::MidiMessage::controllerEvent (16, 74, 127), 0.0);
        track.addEvent (juce::MidiMessage::endOfTrack(), 960.0);

        load (writeMidiFile ({ track }));
        looper.setArmed (true);
        looper.processBlock (32, sampleRate, nullptr);

        EXPECT_THAT (fader.values, ElementsAre (1.0f));
    }

    TEST_F (FaderLooperTest, LaterTracksOnlyLengthenTheLoop)
    {
        // The first track would give a loop of one second by itself. The message of the second
        // track lies at tick 0, so replaying it would show as an additional move at 0.0.
        load (writeMidiFile ({ controllerTrack ({ { 96.0, 64 } }, 192.0), controllerTrack ({ { 0.0, 127 } }, 384.0) }));
        looper.setArmed (true);

        // The second track's events are not replayed, but its end makes the loop two seconds long.
        EXPECT_EQ (run (4.0), (std::vector<double> { 0.5, 2.5 }));
    }

    //==============================================================================
    TEST_F (FaderLooperTest, RecordingWithoutLengthFiresNothingAndDoesNotHang)
    {
        // A loop of length zero can neither be wrapped by subtracting its length nor hold an
        // event, although two are stored at tick 0. The position simply keeps growing, to 10
        // seconds after 100 blocks of 0.1 s.
        load (writeMidiFile ({ controllerTrack ({ { 0.0, 10 }, { 0.0, 20 } }, 0.0) }));
        looper.setArmed (true);

        run (10.0, 4800);

        EXPECT_THAT (fader.values, IsEmpty());
        EXPECT_NEAR (looper.getPosition(), 10.0, 1.0e-9);
    }

    // Holds a function instead of the data, so that the bytes are made inside the running test and
    // not while the cases are being set up.
    struct UnusableRecordingCase
    {
        std::string name;
        std::function<juce::MemoryBlock()> makeData;
    };

    void PrintTo (const UnusableRecordingCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class UnusableRecordingTest  : public FaderLooperTest,
                                   public testing::WithParamInterface<UnusableRecordingCase> {};

    TEST_P (UnusableRecordingTest, LeavesNothingToReplay)
    {
        const auto data = GetParam().makeData();
        EXPECT_FALSE (looper.loadRecording (data.getData(), data.getSize()));
        EXPECT_EQ (looper.getSequence().getNumEvents(), 0);

        // A refused recording must not make the looper unusable: it can still be armed and run,
        // and just has nothing to fire.
        looper.setArmed (true);
        run (1.0);
        EXPECT_THAT (fader.values, IsEmpty());
    }

    // The cases fail at different points: a proper file header with no tracks behind it, sixteen
    // bytes that do not begin with the MIDI header, and no bytes at all.
    INSTANTIATE_TEST_SUITE_P (
        FaderLooper,
        UnusableRecordingTest,
        testing::Values (UnusableRecordingCase { "NoTrack", [] { return writeMidiFile ({}); } },
                         UnusableRecordingCase { "NoMidiFile", [] { return juce::MemoryBlock ("RIFF....WAVEfmt ", 16); } },
                         UnusableRecordingCase { "Empty", [] { return juce::MemoryBlock(); } }),
        [] (const testing::TestParamInfo<UnusableRecordingCase>& info) { return info.param.name; });

    TEST_F (FaderLooperTest, BlocksBeforePreparationAdvanceNothing)
    {
        load (writeMidiFile ({ controllerTrack ({ { 0.0, 127 } }, 96.0) }));
        looper.setArmed (true);

        // A block length divided by a rate of zero is infinite, and by NaN it is NaN; either would
        // spoil the position for every later block. NaN also fails every ordered comparison, so it
        // needs a case of its own beside zero.
        looper.processBlock (512, 0.0, nullptr);
        looper.processBlock (512, std::numeric_limits<double>::quiet_NaN(), nullptr);

        EXPECT_EQ (looper.getPosition(), 0.0);
    }

    //==============================================================================
    struct TicksCase
    {
        std::string name;
        std::vector<std::pair<double, int>> tempoEvents; // tick and microseconds per quarter note
        // Positive values are ticks per quarter note. Negative ones are the SMPTE form, with the
        // negated frame rate in the high byte and the ticks per frame in the low byte.
        int timeFormat;
        double ticks;
        double seconds;
    };

    void PrintTo (const TicksCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class TicksToSecondsTest  : public testing::TestWithParam<TicksCase> {};

    TEST_P (TicksToSecondsTest, FollowsTheMidiFileRule)
    {
        juce::MidiMessageSequence tempoMap;

        for (const auto& [tick, microseconds] : GetParam().tempoEvents)
            tempoMap.addEvent (juce::MidiMessage::tempoMetaEvent (microseconds), tick);

        // Each stretch between tempo events counts at its own tempo: ticks 0 to 96 at 500000
        // microseconds give 0.5 s and ticks 96 to 192 at 1000000 give 1 s, together 1.5 s. A
        // change exactly at the tick asked for adds nothing.
        EXPECT_NEAR (FaderLooper::ticksToSeconds (tempoMap, GetParam().timeFormat, GetParam().ticks), GetParam().seconds, 1.0e-9);
    }

    // The embedded loop is 73720 / 96, about 767.917 quarter notes, or 383.958 s at 120. For
    // SMPTE, 25 frames of 40 ticks make 1000 ticks a second without regard to tempo. Where the
    // format gives zero ticks per frame or per quarter note the result is 0, not a division by
    // zero.
    INSTANTIATE_TEST_SUITE_P (
        FaderLooper,
        TicksToSecondsTest,
        testing::Values (TicksCase { "NoTempoMeans120", {}, 96, 96.0, 0.5 },
                         TicksCase { "TickZero", { { 0.0, 500000 } }, 96, 0.0, 0.0 },
                         TicksCase { "At60", { { 0.0, 1000000 } }, 96, 96.0, 1.0 },
                         TicksCase { "TheWholeEmbeddedLoopAt120", { { 0.0, 500000 } }, 96, 73720.0, 383.958333333 },
                         TicksCase { "TheWholeEmbeddedLoopAt60", { { 0.0, 1000000 } }, 96, 73720.0, 767.916666667 },
                         TicksCase { "TempoChangeOnTheWay", { { 0.0, 500000 }, { 96.0, 1000000 } }, 96, 192.0, 1.5 },
                         TicksCase { "TempoChangeAfterwardsDoesNotCount", { { 0.0, 500000 }, { 192.0, 1000000 } }, 96, 192.0, 1.0 },
                         TicksCase { "Smpte25FramesOf40Ticks", {}, -25 * 256 + 40, 1000.0, 1.0 },
                         TicksCase { "SmpteWithoutTicksPerFrame", {}, -25 * 256, 1000.0, 0.0 },
                         TicksCase { "NoTicksPerQuarterNote", {}, 0, 1000.0, 0.0 }),
        [] (const testing::TestParamInfo<TicksCase>& info) { return info.param.name; });
} // namespace
