// The plug-in's timing as a host sees it, at every block size a host may use: whatever comes in
// at host sample s has its effect at output sample s + 32, which is the latency it reports.

#include "ProcessorTestHost.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
    constexpr int latency = CustomAudioProcessor::chunkSize;

    /** Host blocks of the given lengths, over and over. */
    struct BlockPattern
    {
        std::string name;
        std::vector<int> lengths;

        int getMaximum() const  { return *std::max_element (lengths.begin(), lengths.end()); }
    };

    struct TimingCase
    {
        double sampleRate;
        BlockPattern blocks;
    };

    void PrintTo (const TimingCase& testCase, std::ostream* stream)
    {
        *stream << testCase.blocks.name << " at " << testCase.sampleRate << " Hz";
    }

    /** What came out of a run, on one timeline from the first sample after prepareToPlay. */
    struct HostOutput
    {
        std::vector<float> left, right;
        std::multimap<juce::int64, juce::MidiMessage> midi;
        std::vector<juce::int64> blockStarts;
        int latencySamples = -1;

        bool isSilentAt (juce::int64 sample) const  { return left[(size_t) sample] == 0.0f && right[(size_t) sample] == 0.0f; }

        /** The first sample at or after from that is not silent, or -1. */
        juce::int64 findSound (juce::int64 from) const
        {
            for (auto i = from; i < (juce::int64) left.size(); ++i)
                if (! isSilentAt (i))
                    return i;

            return -1;
        }

        std::vector<juce::int64> getNoteOnPositions() const
        {
            std::vector<juce::int64> positions;

            for (const auto& [position, message] : midi)
                if (message.isNoteOn())
                    positions.push_back (position);

            return positions;
        }
    };

    /**
        The plug-in made through the entry point, with the default kit loaded before its first
        block, played in host blocks of a repeating pattern, with the transport stopped unless
        the test says otherwise. Before each block, the host sets the parameter moves due at or
        before the block's first sample.
    */
    class TimingHost
    {
    public:
        using Moves = std::multimap<juce::int64, std::pair<juce::String, float>>;

        explicit TimingHost (const TimingCase& testCase)
            : sampleRate (testCase.sampleRate),
              lengths (testCase.blocks.lengths)
        {
            processor->setPlayHead (&playHead);
            playHead.position = HostPosition { 120.0, std::pair { 4, 4 }, 0.0, false };
            processor->setRateAndBufferSizeDetails (sampleRate, testCase.blocks.getMaximum());
            processor->prepareToPlay (sampleRate, testCase.blocks.getMaximum());
            blockData.setSize (2, testCase.blocks.getMaximum());
            midi.ensureSize (65536);
        }

        /** Waits, without playing a block, until the default kit is loaded. */
        bool waitForKit()
        {
            auto& processor = getProcessor();
            const auto giveUp = juce::Time::getMillisecondCounter() + 20000;

            while (processor.getKitManager().getState() != KitManager::State::loaded)
            {
                if (juce::Time::getMillisecondCounter() > giveUp)
                    return false;

                dispatchPendingMessages();
                juce::Thread::sleep (2);
            }

            return true;
        }

        HostOutput play (juce::int64 numSamples, const std::multimap<juce::int64, juce::MidiMessage>& input, const Moves& moves = {})
        {
            HostOutput output;
            output.left.reserve ((size_t) numSamples);
            output.right.reserve ((size_t) numSamples);

            auto nextMove = moves.begin();
            size_t blockIndex = 0;

            for (juce::int64 start = 0; start < numSamples; ++blockIndex)
            {
                const auto length = (int) std::min<juce::int64> (lengths[blockIndex % lengths.size()], numSamples - start);

                for (; nextMove != moves.end() && nextMove->first <= start; ++nextMove)
                {
                    auto* parameter = getProcessor().getParameterState().getParameter (nextMove->second.first);
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 (nextMove->second.second));
                }

                if (transport)
                    playHead.position = transport (start);

                juce::AudioBuffer<float> buffer (blockData.getArrayOfWritePointers(), 2, length);
                buffer.clear();
                midi.clear();

                for (auto it = input.lower_bound (start); it != input.end() && it->first < start + length; ++it)
                    midi.addEvent (it->second, (int) (it->first - start));

                output.blockStarts.push_back (start);
                processor->processBlock (buffer, midi);

                output.left.insert (output.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
                output.right.insert (output.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + length);

                for (const auto event : midi)
                    output.midi.emplace (start + event.samplePosition, event.getMessage());

                getProcessor().drainEngineEvents();
                start += length;
            }

            output.latencySamples = processor->getLatencySamples();
            return output;
        }

        CustomAudioProcessor& getProcessor()  { return dynamic_cast<CustomAudioProcessor&> (*processor); }

        const double sampleRate;

        /** What the play head says for the block starting at a sample; called for every block in order. */
        std::function<std::optional<HostPosition> (juce::int64)> transport;

    private:
        const std::vector<int> lengths;
        std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
        FakePlayHead playHead;
        juce::AudioBuffer<float> blockData;
        juce::MidiBuffer midi;
    };

    /** Notes of the default kit whose sounds start with their first sample at both rates (some
        others start two samples in at 44.1 kHz) and die away to digital silence within 0.7 s.
    */
    constexpr int shortNotes[] = { 40, 39, 46, 37, 49 };
    constexpr double noteSpacingSeconds = 0.75;

    class HostTimingTest  : public testing::TestWithParam<TimingCase>
    {
    protected:
        juce::int64 at (double seconds, int offset) const
        {
            return (juce::int64) (GetParam().sampleRate * seconds) + offset;
        }

        /** Each short note once, at scattered sample positions, with the transport stopped. */
        std::multimap<juce::int64, juce::MidiMessage> makeNotes() const
        {
            std::multimap<juce::int64, juce::MidiMessage> notes;

            for (int k = 0; k < (int) std::size (shortNotes); ++k)
            {
                const auto position = at (0.05 + noteSpacingSeconds * k, 13 * k + 5);
                notes.emplace (position, juce::MidiMessage::noteOn (1 + k, shortNotes[k], (juce::uint8) (60 + 8 * k)));
                notes.emplace (position + 1000, juce::MidiMessage::noteOff (1 + k, shortNotes[k]));
            }

            return notes;
        }

        HostOutput playNotes (const BlockPattern& blocks)
        {
            TimingHost host ({ GetParam().sampleRate, blocks });
            EXPECT_TRUE (host.waitForKit()) << "the default kit did not load";
            return host.play (at (noteSpacingSeconds * (double) std::size (shortNotes), 0), makeNotes());
        }

        ProcessorDataFolders folders;
    };

    TEST_P (HostTimingTest, ReportsOneChunkOfLatency)
    {
        TimingHost host (GetParam());
        EXPECT_EQ (host.play (at (0.1, 0), {}).latencySamples, latency);
    }

    TEST_P (HostTimingTest, ANoteSoundsFirstOneChunkAfterItArrives)
    {
        const auto output = playNotes (GetParam().blocks);

        for (const auto& [position, message] : makeNotes())
        {
            if (message.isNoteOn())
            {
                EXPECT_EQ (output.findSound (position - 2000), position + latency) << "the note at " << position;
            }
        }
    }

    // With MIDI alone nothing depends on where the host's blocks start and end.
    TEST_P (HostTimingTest, PlaysTheSameAudioAsInBlocksOfOneChunk)
    {
        const auto output = playNotes (GetParam().blocks);
        const auto reference = playNotes ({ "Chunks", { latency } });

        ASSERT_EQ (output.left.size(), reference.left.size());
        ASSERT_GT (std::count_if (output.left.begin(), output.left.end(), [] (float sample) { return sample != 0.0f; }), 1000);

        for (size_t i = 0; i < output.left.size(); ++i)
        {
            ASSERT_EQ (output.left[i], reference.left[i]) << "left, sample " << i;
            ASSERT_EQ (output.right[i], reference.right[i]) << "right, sample " << i;
        }
    }

    // The host delivers a parameter change between blocks, so it belongs to the first sample of
    // the block that follows. With the transport stopped the hits a fader move fires pass at once;
    // with "Quantize" at "Ext" they wait for a note, which then sends them.
    TEST_P (HostTimingTest, MovesAndTheNotesReleasingHeldHitsSendOneChunkLater)
    {
        TimingHost host (GetParam());
        ASSERT_TRUE (host.waitForKit());

        const auto fader = [] (float value) { return std::pair { juce::String ("Fader"), value }; };
        const TimingHost::Moves moves { { at (0.3, 17), fader (1.0f) },
                                        { at (0.6, 3), fader (0.0f) },
                                        { at (0.9, 301), fader (0.5f) },
                                        { at (1.2, 0), { "Quantize", 0.0f } },
                                        { at (1.3, 29), fader (1.0f) } };

        const auto releasingNote = at (1.6, 45);
        const std::multimap<juce::int64, juce::MidiMessage> notes { { releasingNote, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100) },
                                                                    { releasingNote + 100, juce::MidiMessage::noteOff (1, 36) } };

        const auto output = host.play (at (1.8, 0), notes, moves);

        const auto deliveredAt = [&] (juce::int64 move)
        {
            return *std::lower_bound (output.blockStarts.begin(), output.blockStarts.end(), move);
        };

        std::map<juce::int64, int> expected, sent;

        for (const auto position : output.getNoteOnPositions())
            ++sent[position];

        for (const auto& [position, move] : moves)
            if (move.first == "Fader" && position < at (1.2, 0))
                expected[deliveredAt (position) + latency] = sent[deliveredAt (position) + latency];

        expected[releasingNote + latency] = sent[releasingNote + latency];

        EXPECT_EQ (sent, expected);

        for (const auto& [position, count] : expected)
            EXPECT_GT (count, 0) << "no note-on at " << position;
    }

    //==============================================================================
    /** How a host tells its position: in every block or only when the transport changes (as
        some LV2 hosts do), with its beat or with its time alone (the plug-in framework reads no
        beat from an LV2 host that sends its bar and beat within the bar instead).
    */
    struct PositionStyle
    {
        const char* name;
        bool everyBlock;
        bool withBeat;
    };

    const PositionStyle positionStyles[] { { "a position with its beat every block", true, true },
                                           { "a position with its beat at each change", false, true },
                                           { "a position with its time alone every block", true, false },
                                           { "a position with its time alone at each change", false, false } };

    /**
        The host's transport at 120 bpm in two rolls: the first from the start for three seconds,
        a stop, a locate to 0 while stopped, and the second roll. Transport changes take effect at
        the first block that starts at or after their time, as in a host.
    */
    class TwoRolls
    {
    public:
        static constexpr double bpm = 120.0;
        static constexpr double firstRollSeconds = 3.0;

        TwoRolls (double sampleRateToUse, PositionStyle styleToUse)
            : sampleRate (sampleRateToUse),
              style (styleToUse)
        {
        }

        std::optional<HostPosition> operator() (juce::int64 blockStart)
        {
            const auto seconds = (double) blockStart / sampleRate;
            const auto wanted = seconds < firstRollSeconds ? Phase::firstRoll
                              : seconds < firstRollSeconds + 0.3 ? Phase::stopped
                              : seconds < firstRollSeconds + 0.6 ? Phase::located
                                                                 : Phase::secondRoll;
            const auto changed = wanted != phase || blockStart == 0;

            if (changed && wanted == Phase::secondRoll)
                secondRollStart = blockStart;

            if (changed && wanted == Phase::stopped)
                stoppedAt = blockStart;

            phase = wanted;

            if (! changed && ! style.everyBlock)
                return std::nullopt;

            const auto timelineSeconds = (double) getTimeline (blockStart) / sampleRate;
            HostPosition position { bpm, std::pair { 4, 4 }, {}, phase == Phase::firstRoll || phase == Phase::secondRoll };

            if (style.withBeat)
                position.ppq = timelineSeconds * bpm / 60.0;
            else
                position.seconds = timelineSeconds;

            return position;
        }

        /** Where on the host's timeline the sample lies; call it once the block holding it is played. */
        juce::int64 getTimeline (juce::int64 sample) const
        {
            switch (phase)
            {
                case Phase::firstRoll:   return sample;
                case Phase::stopped:     return stoppedAt;
                case Phase::located:     return 0;
                case Phase::secondRoll:  return sample - secondRollStart;
            }

            return 0;
        }

        juce::int64 getSecondRollStart() const  { return secondRollStart; }

    private:
        enum class Phase { firstRoll, stopped, located, secondRoll };

        const double sampleRate;
        const PositionStyle style;
        Phase phase = Phase::firstRoll;
        juce::int64 stoppedAt = 0, secondRollStart = -1;
    };

    // The quantiser holds each hit for the next 16th; the engine, which runs one chunk ahead of
    // what the host hears, sends it where the grid line is heard. Each move lies 10 ms after a
    // line, so that even the latest block that can deliver it ends well before the next one.
    TEST_P (HostTimingTest, QuantisedHitsLeaveOnTheGridLinesOfTheHostsTimelineInBothRolls)
    {
        const auto sixteenth = GetParam().sampleRate * 60.0 / TwoRolls::bpm / 4.0;
        const double moveSeconds[] = { 4 * 0.125 + 0.01, 10 * 0.125 + 0.01, 16 * 0.125 + 0.01, 21 * 0.125 + 0.01 };
        const float moveValues[] = { 1.0f, 0.0f, 0.6f, 0.0f };
        const auto secondRollFrom = at (TwoRolls::firstRollSeconds + 0.6, 0);

        for (const auto& style : positionStyles)
        {
            SCOPED_TRACE (style.name);

            TimingHost host (GetParam());
            ASSERT_TRUE (host.waitForKit());

            TwoRolls rolls (GetParam().sampleRate, style);
            host.transport = std::ref (rolls);

            TimingHost::Moves moves;

            for (size_t i = 0; i < std::size (moveSeconds); ++i)
            {
                moves.emplace (at (moveSeconds[i], 0), std::pair { juce::String ("Fader"), moveValues[i] });
                moves.emplace (secondRollFrom + at (moveSeconds[i], 0), std::pair { juce::String ("Fader"), moveValues[i] });
            }

            const auto output = host.play (secondRollFrom + at (TwoRolls::firstRollSeconds, 0), {}, moves);
            const auto secondRollStart = rolls.getSecondRollStart();
            ASSERT_GE (secondRollStart, secondRollFrom);

            // A move delivered at timeline position t reaches the engine at the host's time
            // t + 32; its hits leave on the first grid line after that.
            std::vector<double> expectedLines;

            for (const auto& move : moves)
            {
                const auto delivered = *std::lower_bound (output.blockStarts.begin(), output.blockStarts.end(), move.first);
                const auto rollStart = delivered >= secondRollStart ? secondRollStart : 0;
                const auto line = std::floor ((double) (delivered - rollStart + latency) / sixteenth) + 1.0;
                expectedLines.push_back ((double) rollStart + line * sixteenth);
            }

            const auto isNear = [] (double line, juce::int64 position) { return std::abs ((double) position - line) <= 0.5; };
            const auto noteOns = output.getNoteOnPositions();

            for (const auto position : noteOns)
                EXPECT_TRUE (std::any_of (expectedLines.begin(), expectedLines.end(), [&] (double line) { return isNear (line, position); }))
                    << "a hit at " << position << " lies on no expected grid line";

            for (const auto line : expectedLines)
                EXPECT_TRUE (std::any_of (noteOns.begin(), noteOns.end(), [&] (juce::int64 position) { return isNear (line, position); }))
                    << "no hit on the grid line at " << line;
        }
    }

    const std::vector<BlockPattern> blockPatterns {
        { "Blocks1", { 1 } },
        { "Blocks31", { 31 } },
        { "Blocks32", { 32 } },
        { "Blocks33", { 33 } },
        { "Blocks100", { 100 } },
        { "Blocks512", { 512 } },
        { "Blocks4096", { 4096 } },
        { "VaryingBlocks", { 1, 100, 31, 4096, 7, 32, 33, 0, 512, 250, 2, 1000 } },
    };

    std::vector<TimingCase> allCases()
    {
        std::vector<TimingCase> cases;

        for (const auto rate : { 44100.0, 48000.0 })
            for (const auto& pattern : blockPatterns)
                cases.push_back ({ rate, pattern });

        return cases;
    }

    INSTANTIATE_TEST_SUITE_P (CustomAudioProcessor,
                              HostTimingTest,
                              testing::ValuesIn (allCases()),
                              [] (const testing::TestParamInfo<TimingCase>& info)
                              {
                                  return info.param.blocks.name + "At" + juce::String ((int) info.param.sampleRate).toStdString();
                              });
} // namespace
