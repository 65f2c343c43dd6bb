/*
 * Checks that a fixed-block adapter hands its subclass chunks of exactly 32 samples whatever block
 * sizes the host uses, at the price of one chunk of delay for audio and MIDI. playBlocks() feeds
 * an EchoingChunker a numbered input stream and collects what comes back in a HostRecording. The
 * parameterised tests compare one such recording per block sequence with positions worked out by
 * arithmetic. The plain tests cover a second prepare(), an empty block, heap use while processing
 * and MIDI beyond the available room. In each of them prepare() has to come before the first
 * block.
 */
#include "HeapAllocationCounter.h"
#include "FixedBlockAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
    constexpr int chunkLength = 32;
    constexpr int maximumBlockSize = 512;
    constexpr int numChannels = 2;
    constexpr int inputChannel = 1;
    constexpr int markerChannel = 16;

    // A distinct, exactly representable input value for every sample of the stream.
    float inputSample (int channel, juce::int64 streamPosition)
    {
        // Values run from 1 to 8192 and are never zero, so real input cannot be mistaken for the
        // silence of the first chunk. The opposite sign on the second channel exposes swapped
        // channels.
        const auto value = (float) (streamPosition % 8192 + 1);
        return channel == 0 ? value : -value;
    }

    // Spreads the id over note number and velocity: id 300 becomes note 44 with velocity 3.
    // Velocity starts at 1 because a note-on with velocity 0 counts as a note-off, and its limit
    // of 127 keeps usable ids below 16256.
    juce::MidiMessage makeInputEvent (int id)
    {
        return juce::MidiMessage::noteOn (inputChannel, id % 128, (juce::uint8) (1 + id / 128));
    }

    // Inverse of makeInputEvent(): note 44 with velocity 3 gives 44 + 128 * 2 = 300.
    int getInputEventId (const juce::MidiMessage& message)
    {
        return message.getNoteNumber() + 128 * (message.getVelocity() - 1);
    }

    // Real marker positions start at 0, so a negative value cannot be confused with one.
    constexpr int noMarker = -1;

    /** Passes each chunk's audio and MIDI straight through and adds one marker note per chunk at
        a fixed chunk position, which may lie beyond the end of the chunk.
    */
    class EchoingChunker  : public FixedBlockAudioProcessor<float>
    {
    public:
        explicit EchoingChunker (int markerPositionToUse)
            : FixedBlockAudioProcessor<float> (chunkLength),
              markerPosition (markerPositionToUse)
        {
        }

        int numChunks = 0;
        // Counted here and checked by the test afterwards, so that one bad chunk does not stop the
        // run.
        int numMisshapenChunks = 0;

    private:
        void processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi) override
        {
            if (chunk.getNumSamples() != chunkLength || chunk.getNumChannels() != numChannels)
                ++numMisshapenChunks;

            // The echo needs no code, since audio and MIDI left untouched in the buffers are the
            // chunk's output. The marker goes in beside them, and the modulo keeps its note number
            // valid after 128 chunks.
            if (markerPosition != noMarker)
                midi.addEvent (juce::MidiMessage::noteOn (markerChannel, numChunks % 128, (juce::uint8) 1), markerPosition);

            ++numChunks;
        }

        const int markerPosition;
    };

    // What the host got back over a run of blocks, on one timeline from the first sample after
    // prepare().
    struct HostRecording
    {
        juce::int64 numSamples = 0;
        std::vector<float> output[numChannels];
        // Keyed by event id, so an echo that is lost, moved or unexpected shows up as a difference
        // between this map and echoPositions.
        std::map<int, juce::int64> expectedEchoPositions;
        std::map<int, juce::int64> echoPositions;
        std::vector<juce::int64> markerPositions;
        int numEventsOutsideTheirBlock = 0;
        int numRepeatedEchoes = 0;
    };

    // Plays host blocks of the given sizes, each with input MIDI at every fifth sample and at its
    // last one.
    HostRecording playBlocks (EchoingChunker& chunker, const std::vector<int>& blockSizes)
    {
        HostRecording recording;
        int nextEventId = 0;

        for (const auto blockSize : blockSizes)
        {
            // Position of the block's first sample on the recording's timeline. numSamples grows
            // only at the end of the loop body, so this stays right for input and output alike.
            const auto blockStart = recording.numSamples;
            juce::AudioBuffer<float> buffer (numChannels, blockSize);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, inputSample (channel, blockStart + i));

            juce::MidiBuffer midi;

            const auto addInputEvent = [&] (int position)
            {
                const auto id = nextEventId++;
                midi.addEvent (makeInputEvent (id), position);
                // An event at position 0 of the second block, after a first block of 45 samples,
                // is due at 45 + 0 + 32 = 77.
                recording.expectedEchoPositions[id] = blockStart + position + chunkLength;
            };

            for (int position = 0; position < blockSize; position += 5)
                addInputEvent (position);

            // Adds the last sample only when the loop above missed it. A block of 32 gets 0, 5,
            // ... 30 and then 31; in a block of 31 the loop already ends on 30. Empty blocks get
            // no events but are still processed.
            if (blockSize > 0 && (blockSize - 1) % 5 != 0)
                addInputEvent (blockSize - 1);

            chunker.processBlock (buffer, midi);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    recording.output[channel].push_back (buffer.getSample (channel, i));

            // After processBlock() the same buffer holds the output, with positions relative to
            // this block.
            for (const auto event : midi)
            {
                if (event.samplePosition < 0 || event.samplePosition >= blockSize)
                    ++recording.numEventsOutsideTheirBlock;

                const auto message = event.getMessage();
                const auto streamPosition = blockStart + event.samplePosition;

                // The channel tells markers from echoes. emplace() refuses an id that is already
                // present, so a repeated echo is counted and the first position stays.
                if (message.getChannel() == markerChannel)
                    recording.markerPositions.push_back (streamPosition);
                else if (! recording.echoPositions.emplace (getInputEventId (message), streamPosition).second)
                    ++recording.numRepeatedEchoes;
            }

            recording.numSamples += blockSize;
        }

        return recording;
    }

    struct BlockSequence
    {
        std::string name;
        std::vector<int> blockSizes;
        int markerPosition;
    };

    void PrintTo (const BlockSequence& sequence, std::ostream* stream)
    {
        *stream << sequence.name;
    }

    std::vector<int> repeated (int blockSize, int count)
    {
        return std::vector<int> ((size_t) count, blockSize);
    }

    class FixedBlockSequenceTest  : public testing::TestWithParam<BlockSequence>
    {
    protected:
        void SetUp() override
        {
            // prepare() must come before the blocks are played. Each test of the suite gets a new
            // fixture and so its own fresh run.
            chunker.prepare (maximumBlockSize, numChannels);
            recording = playBlocks (chunker, GetParam().blockSizes);
        }

        EchoingChunker chunker { GetParam().markerPosition };
        HostRecording recording;
    };

    // A chunk runs once its last input sample has arrived, and not before.
    TEST_P (FixedBlockSequenceTest, ProcessesEveryCompleteChunkOnce)
    {
        // Five blocks of 33 make 165 samples: 5 chunks have run and 5 samples are pending.
        EXPECT_EQ (chunker.numChunks, recording.numSamples / chunkLength);
        EXPECT_EQ (chunker.numMisshapenChunks, 0);
        EXPECT_EQ (chunker.getNumPendingSamples(), recording.numSamples % chunkLength);
    }

    TEST_P (FixedBlockSequenceTest, DelaysAudioByExactlyOneChunk)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            // A fatal check, because the loop below indexes the output up to numSamples.
            ASSERT_EQ ((juce::int64) recording.output[channel].size(), recording.numSamples);

            for (juce::int64 i = 0; i < recording.numSamples; ++i)
            {
                // Sample 32 of the output must be sample 0 of the input, and everything before it
                // silence.
                const auto expected = i < chunkLength ? 0.0f : inputSample (channel, i - chunkLength);
                ASSERT_EQ (recording.output[channel][(size_t) i], expected) << "channel " << channel << ", sample " << i;
            }
        }
    }

    // Each event reaches the chunk that covers it, at its own position there, whichever blocks
    // brought the chunk's samples: the echo then leaves exactly one chunk after the event.
    TEST_P (FixedBlockSequenceTest, DelaysInputMidiByExactlyOneChunk)
    {
        // Echoes due after the last block are still waiting in the adapter.
        std::map<int, juce::int64> expectedEchoes;

        // With 70 samples played, an event at 37 is due at 69 and must be there, while one at 38
        // is due at 70 and must not.
        for (const auto& [id, position] : recording.expectedEchoPositions)
            if (position < recording.numSamples)
                expectedEchoes.emplace (id, position);

        EXPECT_EQ (recording.numRepeatedEchoes, 0);
        EXPECT_EQ (recording.echoPositions, expectedEchoes);
    }

    TEST_P (FixedBlockSequenceTest, DelaysOutputMidiByExactlyOneChunkAndCarriesItPastTheBlock)
    {
        std::vector<juce::int64> expectedMarkers;

        // Four blocks of 32 with the marker at 31 give 63, 95 and 127; the fourth marker would be
        // due at 159, after the end. A marker position of 40 puts the first one at 72, inside the
        // time of the following chunk's output.
        for (juce::int64 chunkStart = 0; chunkStart + chunkLength + GetParam().markerPosition < recording.numSamples; chunkStart += chunkLength)
            expectedMarkers.push_back (chunkStart + chunkLength + GetParam().markerPosition);

        EXPECT_EQ (recording.numEventsOutsideTheirBlock, 0);
        EXPECT_EQ (recording.markerPositions, expectedMarkers);
    }

    // The sizes lie below, at and above the chunk length and the prepared maximum of 512. In the
    // last sequence the first marker is due at 127, many one-sample blocks after its chunk ran.
    // The names become part of the test names, so they must be unique and free of spaces and
    // punctuation.
    INSTANTIATE_TEST_SUITE_P (HostBlockSizes,
                              FixedBlockSequenceTest,
                              testing::Values (BlockSequence { "SingleSamples", repeated (1, 70), 31 },
                                               BlockSequence { "OneShortOfAChunk", repeated (31, 5), 0 },
                                               BlockSequence { "ExactChunks", repeated (32, 4), 31 },
                                               BlockSequence { "OnePastAChunk", repeated (33, 5), 31 },
                                               BlockSequence { "HundredSamples", repeated (100, 4), 5 },
                                               BlockSequence { "PreparedMaximum", repeated (512, 3), 40 },
                                               BlockSequence { "LongerThanPreparedMaximum", { 1500, 2000, 7, 1300 }, 40 },
                                               BlockSequence { "MixedWithEmptyBlocks", { 0, 1, 31, 32, 0, 33, 100, 512, 1500, 0, 1, 33 }, 40 },
                                               BlockSequence { "MarkerSeveralBlocksAhead", repeated (1, 200), 95 }),
                              [] (const testing::TestParamInfo<BlockSequence>& info) { return info.param.name; });

    TEST (FixedBlockAudioProcessor, PrepareStartsOverWithOneChunkOfSilence)
    {
        EchoingChunker chunker { 0 };
        chunker.prepare (maximumBlockSize, numChannels);
        // Stops after 48 samples, 16 into the second chunk, so that there is a partly filled chunk
        // for the next prepare() to discard.
        playBlocks (chunker, { 45, 3 });

        chunker.prepare (maximumBlockSize, numChannels);
        const auto recording = playBlocks (chunker, { 64 });

        for (int channel = 0; channel < numChannels; ++channel)
        {
            for (int i = 0; i < chunkLength; ++i)
                EXPECT_EQ (recording.output[channel][(size_t) i], 0.0f) << "sample " << i;

            for (int i = chunkLength; i < 64; ++i)
                EXPECT_EQ (recording.output[channel][(size_t) i], inputSample (channel, i - chunkLength)) << "sample " << i;
        }
    }

    TEST (FixedBlockAudioProcessor, KeepsMidiOfAnEmptyBlockForTheNextBlock)
    {
        EchoingChunker chunker { 0 };
        chunker.prepare (maximumBlockSize, numChannels);

        juce::AudioBuffer<float> empty (numChannels, 0);
        juce::MidiBuffer midi;
        // No sample arrives with this event, so position 0 is also the first sample of the next
        // block, and its echo is due at 32 there.
        midi.addEvent (makeInputEvent (7), 0);
        chunker.processBlock (empty, midi);

        EXPECT_TRUE (midi.isEmpty());
        EXPECT_EQ (chunker.numChunks, 0);

        juce::AudioBuffer<float> block (numChannels, 2 * chunkLength);
        block.clear();
        chunker.processBlock (block, midi);

        std::vector<std::pair<int, int>> echoes;

        // The marker of the first chunk comes out at 32 as well, so only the input channel is
        // looked at.
        for (const auto event : midi)
            if (event.getMessage().getChannel() == inputChannel)
                echoes.emplace_back (getInputEventId (event.getMessage()), event.samplePosition);

        EXPECT_EQ (echoes, (std::vector<std::pair<int, int>> { { 7, chunkLength } }));
    }

    TEST (FixedBlockAudioProcessor, AllocatesNothingWhileProcessing)
    {
        if (! ScopedHeapAllocationCounter::isAvailable())
            GTEST_SKIP() << "allocations cannot be counted with this C library";

        EchoingChunker chunker { 40 };
        chunker.prepare (maximumBlockSize, numChannels);

        const std::vector<int> blockSizes { 1, 0, 31, 32, 33, 100, 512, 1500, 1, 4000 };
        std::vector<juce::AudioBuffer<float>> buffers;
        std::vector<juce::MidiBuffer> midiBuffers (blockSizes.size());

        for (size_t i = 0; i < blockSizes.size(); ++i)
        {
            buffers.emplace_back (numChannels, blockSizes[i]);
            buffers.back().clear();
            // Room is reserved and events are added before the counter exists, so that growth of
            // the test's own buffers is not counted.
            midiBuffers[i].ensureSize (16384);

            for (int position = 0; position < blockSizes[i]; position += 7)
                midiBuffers[i].addEvent (makeInputEvent (position % 128), position);
        }

        ScopedHeapAllocationCounter counter;

        for (size_t i = 0; i < blockSizes.size(); ++i)
            chunker.processBlock (buffers[i], midiBuffers[i]);

        EXPECT_EQ (counter.getNumAllocations(), 0);
    }

    // More MIDI than a block has room for must not make the audio thread allocate: what does not
    // fit is lost, counted, and what fits still arrives where it belongs.
    TEST (FixedBlockAudioProcessor, DropsAndCountsMidiBeyondItsRoom)
    {
        if (! ScopedHeapAllocationCounter::isAvailable())
            GTEST_SKIP() << "allocations cannot be counted with this C library";

        // Markers would take up room too and upset the exact count of dropped messages.
        EchoingChunker chunker { noMarker };
        chunker.prepare (maximumBlockSize, numChannels);

        const auto room = FixedBlockAudioProcessor<float>::midiMessagesReserved + maximumBlockSize + 2 * chunkLength;
        const auto numSent = room + 500;

        juce::AudioBuffer<float> block (numChannels, chunkLength);
        block.clear();
        juce::MidiBuffer midi;
        midi.ensureSize (65536);

        // The integer division spreads the ids over positions 0 to 31 without ever going
        // backwards, so the order in the buffer is the order of the ids.
        for (int id = 0; id < numSent; ++id)
            midi.addEvent (makeInputEvent (id), id * chunkLength / numSent);

        // The first block completes a chunk, but its output is due one chunk later. This second
        // block is there to collect it.
        juce::AudioBuffer<float> next (numChannels, chunkLength);
        next.clear();
        juce::MidiBuffer nextMidi;
        nextMidi.ensureSize (65536);

        {
            // The inner scope limits the counter to the two calls and their check.
            ScopedHeapAllocationCounter counter;
            chunker.processBlock (block, midi);
            chunker.processBlock (next, nextMidi);
            EXPECT_EQ (counter.getNumAllocations(), 0);
        }

        // Taking the count also resets it, hence 500 first and then 0.
        EXPECT_EQ (chunker.takeNumDroppedMidiMessages(), numSent - room);
        EXPECT_EQ (chunker.takeNumDroppedMidiMessages(), 0);

        ASSERT_EQ (nextMidi.getNumEvents(), room);
        auto id = 0;

        // The messages that fit are the earliest ones, so the ids run from 0 without a gap.
        // Positions match those sent because the delay is exactly one block.
        for (const auto event : nextMidi)
        {
            ASSERT_EQ (getInputEventId (event.getMessage()), id);
            EXPECT_EQ (event.samplePosition, id * chunkLength / numSent);
            ++id;
        }
    }
} // namespace
