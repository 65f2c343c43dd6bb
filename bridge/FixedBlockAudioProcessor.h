#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <initializer_list>

/**
    Cuts host blocks of any length into chunks of exactly chunkSize samples for a processing step
    that needs a fixed block length, at the price of one chunk of delay on the audio input.

    Host audio goes through a ring that starts with one chunk of silence; each chunk's output is
    written back into the host block, and the part of the last chunk that overhangs the block is
    played at the start of the next one. Host MIDI is not delayed: each event enters the chunk that
    covers its position, and the MIDI the chunks produce replaces the host's input MIDI. MIDI that
    lands past the end of a host block, in either direction, is carried into the next block.

    Everything is sized in prepare(), so processBlock() neither allocates nor reallocates.
*/
template <typename SampleType>
class FixedBlockAudioProcessor
{
public:
    explicit FixedBlockAudioProcessor (int samplesPerChunk)
        : chunkSize (samplesPerChunk)
    {
        jassert (chunkSize > 0);
    }

    int getChunkSize() const noexcept                           { return chunkSize; }

    /** Sizes every buffer for host blocks of up to maximumBlockSize samples (longer ones are
        processed in slices of that size) and numChannels channels, and starts over with one
        chunk of silence ahead of the input. Not for the audio thread.

        MIDI still waiting for a chunk or for a host block is kept, so that no note-off is lost.
    */
    void prepare (int maximumBlockSize, int numChannels)
    {
        preparedBlockSize = juce::jmax (1, maximumBlockSize);
        const auto channels = juce::jmax (0, numChannels);

        inputFifo.setSize (channels, preparedBlockSize + chunkSize);
        inputFifo.clear();
        fifoReadPosition = 0;
        fifoFill = chunkSize; // the cleared ring already holds the chunk of silence

        chunkBuffer.setSize (channels, chunkSize);
        chunkBuffer.clear();

        carryOver.setSize (channels, chunkSize);
        carryOver.clear();
        carryOverStart = 0;
        carryOverLength = 0;

        for (auto* midi : { &chunkMidi, &outputMidi, &blockInputMidi, &carriedInputMidi, &carriedOutputMidi, &spareMidi })
            midi->ensureSize (midiBytesReserved);
    }

    /** Processes one host block in place: on return buffer holds the output audio and midi the
        output MIDI. The host's input MIDI is consumed.
    */
    void processBlock (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi)
    {
        const auto numSamples = buffer.getNumSamples();

        if (inputFifo.getNumSamples() == 0)
        {
            jassertfalse; // prepare() was never called
            buffer.clear();
            midi.clear();
            return;
        }

        // Host channels beyond the prepared ones carry no output.
        for (int channel = inputFifo.getNumChannels(); channel < buffer.getNumChannels(); ++channel)
            buffer.clear (channel, 0, numSamples);

        takeBlockInput (midi, numSamples);
        takeCarriedOutput (numSamples);

        auto nextInput = blockInputMidi.cbegin();

        for (int start = 0; start < numSamples; start += preparedBlockSize)
            processSlice (buffer, start, juce::jmin (preparedBlockSize, numSamples - start), numSamples, nextInput);

        midi.clear();
        midi.addEvents (outputMidi, 0, -1, 0);
        outputMidi.clear();
        blockInputMidi.clear();
    }

protected:
    ~FixedBlockAudioProcessor() = default;

    /** Processes one chunk of exactly getChunkSize() samples in place. On entry midi holds the
        chunk's input MIDI, positioned relative to the chunk's first sample; whatever it holds on
        return is the chunk's output MIDI, positioned the same way.
    */
    virtual void processChunk (juce::AudioBuffer<SampleType>&, juce::MidiBuffer&) {}

private:
    static constexpr size_t midiBytesReserved = 16384;

    static void addToBlockOrLater (const juce::MidiMessageMetadata& event,
                                   int position,
                                   int blockLength,
                                   juce::MidiBuffer& inThisBlock,
                                   juce::MidiBuffer& inNextBlock)
    {
        if (position < blockLength)
            inThisBlock.addEvent (event.data, event.numBytes, position);
        else
            inNextBlock.addEvent (event.data, event.numBytes, position - blockLength);
    }

    int numSharedChannels (const juce::AudioBuffer<SampleType>& buffer) const noexcept
    {
        return juce::jmin (buffer.getNumChannels(), inputFifo.getNumChannels());
    }

    void takeBlockInput (const juce::MidiBuffer& hostMidi, int blockLength)
    {
        blockInputMidi.clear();
        spareMidi.clear();

        // Events a previous block could not take go first, ahead of this block's own.
        for (const auto event : carriedInputMidi)
            addToBlockOrLater (event, event.samplePosition, blockLength, blockInputMidi, spareMidi);

        for (const auto event : hostMidi)
            addToBlockOrLater (event, juce::jmax (0, event.samplePosition), blockLength, blockInputMidi, spareMidi);

        carriedInputMidi.swapWith (spareMidi);
    }

    void takeCarriedOutput (int blockLength)
    {
        spareMidi.clear();

        for (const auto event : carriedOutputMidi)
            addToBlockOrLater (event, event.samplePosition, blockLength, outputMidi, spareMidi);

        carriedOutputMidi.swapWith (spareMidi);
    }

    // One slice of a host block, at most preparedBlockSize samples long, starting at offset.
    // nextInput is the first of the block's input events that no chunk has taken yet; a chunk that
    // overhangs the slice takes the events of the next slice that it covers.
    void processSlice (juce::AudioBuffer<SampleType>& buffer,
                       int offset,
                       int length,
                       int blockLength,
                       juce::MidiBufferIterator& nextInput)
    {
        pushInput (buffer, offset, length);

        const auto addInputBefore = [&] (int end, int chunkStart)
        {
            for (; nextInput != blockInputMidi.cend() && (*nextInput).samplePosition < offset + end; ++nextInput)
            {
                const auto event = *nextInput;
                chunkMidi.addEvent (event.data, event.numBytes, juce::jmax (0, event.samplePosition - offset - chunkStart));
            }
        };

        int position = 0;

        if (carryOverLength > 0)
        {
            // The audio of these samples was settled by the previous chunk, so MIDI on them goes
            // to the first sample that is still open: the start of the next chunk.
            const auto numOwed = juce::jmin (length, carryOverLength);
            addInputBefore (numOwed, numOwed);

            for (int channel = 0; channel < numSharedChannels (buffer); ++channel)
                buffer.copyFrom (channel, offset, carryOver, channel, carryOverStart, numOwed);

            carryOverStart += numOwed;
            carryOverLength -= numOwed;
            position = numOwed;
        }

        while (position < length)
        {
            addInputBefore (position + chunkSize, position);
            readChunkFromFifo (position);

            processChunk (chunkBuffer, chunkMidi);

            for (const auto event : chunkMidi)
                addToBlockOrLater (event,
                                   juce::jmax (0, offset + position + event.samplePosition),
                                   blockLength,
                                   outputMidi,
                                   carriedOutputMidi);

            chunkMidi.clear();
            writeChunkToBlock (buffer, offset + position, juce::jmin (chunkSize, length - position));
            position += chunkSize;
        }

        const auto ringLength = inputFifo.getNumSamples();
        fifoReadPosition = (fifoReadPosition + length) % ringLength;
        fifoFill -= length;
    }

    void pushInput (const juce::AudioBuffer<SampleType>& block, int offset, int numSamples)
    {
        const auto ringLength = inputFifo.getNumSamples();
        jassert (fifoFill + numSamples <= ringLength);

        const auto writePosition = (fifoReadPosition + fifoFill) % ringLength;
        const auto numBeforeWrap = juce::jmin (numSamples, ringLength - writePosition);
        const auto numAfterWrap = numSamples - numBeforeWrap;

        for (int channel = 0; channel < inputFifo.getNumChannels(); ++channel)
        {
            if (channel < block.getNumChannels())
            {
                inputFifo.copyFrom (channel, writePosition, block, channel, offset, numBeforeWrap);
                inputFifo.copyFrom (channel, 0, block, channel, offset + numBeforeWrap, numAfterWrap);
            }
            else
            {
                inputFifo.clear (channel, writePosition, numBeforeWrap);
                inputFifo.clear (channel, 0, numAfterWrap);
            }
        }

        fifoFill += numSamples;
    }

    // The chunk written at host position p reads the input of positions p - chunkSize to p - 1.
    void readChunkFromFifo (int position)
    {
        const auto ringLength = inputFifo.getNumSamples();
        const auto readPosition = (fifoReadPosition + position) % ringLength;
        const auto numBeforeWrap = juce::jmin (chunkSize, ringLength - readPosition);

        for (int channel = 0; channel < chunkBuffer.getNumChannels(); ++channel)
        {
            chunkBuffer.copyFrom (channel, 0, inputFifo, channel, readPosition, numBeforeWrap);
            chunkBuffer.copyFrom (channel, numBeforeWrap, inputFifo, channel, 0, chunkSize - numBeforeWrap);
        }
    }

    // The part of the chunk beyond numInBlock is owed to whatever comes next.
    void writeChunkToBlock (juce::AudioBuffer<SampleType>& buffer, int blockPosition, int numInBlock)
    {
        const auto numOwed = chunkSize - numInBlock;

        for (int channel = 0; channel < numSharedChannels (buffer); ++channel)
            buffer.copyFrom (channel, blockPosition, chunkBuffer, channel, 0, numInBlock);

        for (int channel = 0; channel < carryOver.getNumChannels(); ++channel)
            carryOver.copyFrom (channel, 0, chunkBuffer, channel, numInBlock, numOwed);

        carryOverStart = 0;
        carryOverLength = numOwed;
    }

    const int chunkSize;
    int preparedBlockSize = 0;

    juce::AudioBuffer<SampleType> inputFifo;
    int fifoReadPosition = 0;
    int fifoFill = 0;

    juce::AudioBuffer<SampleType> chunkBuffer;

    juce::AudioBuffer<SampleType> carryOver;
    int carryOverStart = 0;
    int carryOverLength = 0;

    juce::MidiBuffer chunkMidi;
    juce::MidiBuffer outputMidi;
    juce::MidiBuffer blockInputMidi;
    juce::MidiBuffer carriedInputMidi;
    juce::MidiBuffer carriedOutputMidi;
    juce::MidiBuffer spareMidi;

    JUCE_DECLARE_NON_COPYABLE (FixedBlockAudioProcessor)
};
