// The plug-in's timing as a host sees it, at every block size a host may use: whatever comes in
// at host sample s has its effect at output sample s + 32, which is the latency it reports.

#include "ProcessorTestHost.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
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
        block, played in host blocks of a repeating pattern with the transport stopped. Before
        each block, the host sets the parameter moves due at or before the block's first sample.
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
