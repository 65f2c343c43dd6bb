#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <initializer_list>

/**
    Cuts host blocks of any length into chunks of exactly chunkSize samples for a processing step
    that needs a fixed block length, and delays everything by exactly one chunk whatever the host's
    block lengths: audio and MIDI that arrive at host position s have their effect at output
    position s + chunkSize, which makes a reported latency of one chunk true.

    The input of the chunk being filled is collected with its MIDI across as many host blocks as
    it takes; the chunk runs once its last sample has arrived, so it always sees all of its MIDI.
    Its audio and MIDI then wait in an output queue, which starts with one chunk of silence, until
    the host reaches them. MIDI that lands past the end of a host block, in either direction, is
    carried into the next.

    Everything is sized in prepare(), so processBlock() never allocates: a block or a chunk with
    more MIDI than there is room for loses the excess, which is counted.
*/
template <typename SampleType>
class FixedBlockAudioProcessor
{
public:
    /** Room prepared for the MIDI of one host block or chunk: this many messages of up to three
        bytes, and one more for every sample of the longest host block.
    */
    static constexpr int midiMessagesReserved = 256;

    explicit FixedBlockAudioProcessor (int samplesPerChunk)
        : chunkSize (samplesPerChunk)
    {
        jassert (chunkSize > 0);
    }

    int getChunkSize() const noexcept                           { return chunkSize; }

    /** How many input samples of the next chunk have arrived: the position within its chunk of
        the first sample of the next host block.
    */
    int getNumPendingSamples() const noexcept                   { return pendingLength; }

    /** MIDI messages lost for want of room since the last call. Any thread. */
    int takeNumDroppedMidiMessages() noexcept                   { return numDroppedMidiMessages.exchange (0); }

    /** Sizes every buffer for host blocks of up to maximumBlockSize samples (longer ones are
        processed in slices of that size) and numChannels channels, and starts over with one
        chunk of silence in the output queue and no input collected. Not for the audio thread.

        MIDI still waiting for a chunk or for a host block is kept, so that no note-off is lost.
    */
    void prepare (int maximumBlockSize, int numChannels)
    {
        preparedBlockSize = juce::jmax (1, maximumBlockSize);
        const auto channels = juce::jmax (0, numChannels);

        pendingChunk.setSize (channels, chunkSize);
        pendingChunk.clear();
        pendingLength = 0;

        outputQueue.setSize (channels, preparedBlockSize + 2 * chunkSize);
        outputQueue.clear();
        queueReadPosition = 0;
        queueFill = chunkSize; // the cleared queue already holds the chunk of silence

        midiBytesReserved = (midiMessagesReserved + preparedBlockSize + 2 * chunkSize) * bytesPerShortMessage;

        for (auto* midi : { &pendingMidi, &blockInputMidi, &carriedInputMidi, &queuedOutputMidi, &spareMidi })
            midi->ensureSize ((size_t) midiBytesReserved);
    }

    /** Processes one host block in place: on return buffer holds the output audio and midi the
        output MIDI. The host's input MIDI is consumed.
    */
    void processBlock (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi)
    {
        const auto numSamples = buffer.getNumSamples();

        if (outputQueue.getNumSamples() == 0)
        {
            jassertfalse; // prepare() was never called
            buffer.clear();
            midi.clear();
            return;
        }

        takeBlockInput (midi, numSamples);
        auto nextInput = blockInputMidi.cbegin();

        for (int start = 0; start < numSamples; start += preparedBlockSize)
            processSlice (buffer, start, juce::jmin (preparedBlockSize, numSamples - start), nextInput);

        // Host channels beyond the prepared ones carry no output.
        for (int channel = outputQueue.getNumChannels(); channel < buffer.getNumChannels(); ++channel)
            buffer.clear (channel, 0, numSamples);

        blockInputMidi.clear();
        midi.clear();
        giveBlockOutput (midi, numSamples);
    }

protected:
    ~FixedBlockAudioProcessor() = default;

    /** Processes one chunk of exactly getChunkSize() samples in place. On entry midi holds the
        chunk's input MIDI, positioned relative to the chunk's first sample; whatever it holds on
        return is the chunk's output MIDI, positioned the same way.
    */
    virtual void processChunk (juce::AudioBuffer<SampleType>&, juce::MidiBuffer&) {}

private:
    // What a MidiBuffer stores for a message of three bytes: a sample position, a length and the
    // bytes themselves.
    static constexpr int messageHeaderBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16));
    static constexpr int bytesPerShortMessage = messageHeaderBytes + 3;

    /** Adds the message unless that would take the buffer past the room prepared for it, in
        which case it is lost and counted.
    */
    void addIfRoom (juce::MidiBuffer& destination, const juce::uint8* data, int numBytes, int position) noexcept
    {
        if (destination.data.size() + messageHeaderBytes + numBytes > midiBytesReserved)
        {
            numDroppedMidiMessages.fetch_add (1);
            return;
        }

        destination.addEvent (data, numBytes, position);
    }

    void addToBlockOrLater (const juce::MidiMessageMetadata& event,
                            int position,
                            int blockLength,
                            juce::MidiBuffer& inThisBlock,
                            juce::MidiBuffer& inNextBlock) noexcept
    {
        if (position < blockLength)
            addIfRoom (inThisBlock, event.data, event.numBytes, position);
        else
            addIfRoom (inNextBlock, event.data, event.numBytes, position - blockLength);
    }

    void takeBlockInput (const juce::MidiBuffer& hostMidi, int blockLength) noexcept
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

    // Output MIDI due in this block goes to the host; the rest waits, positioned from the start
    // of the next block.
    void giveBlockOutput (juce::MidiBuffer& hostMidi, int blockLength) noexcept
    {
        spareMidi.clear();

        for (const auto event : queuedOutputMidi)
        {
            if (event.samplePosition < blockLength)
                hostMidi.addEvent (event.data, event.numBytes, event.samplePosition);
            else
                addIfRoom (spareMidi, event.data, event.numBytes, event.samplePosition - blockLength);
        }

        queuedOutputMidi.swapWith (spareMidi);
        spareMidi.clear();
    }

    // One slice of a host block, at most preparedBlockSize samples long, starting at offset: its
    // input completes as many chunks as it can, and then its output is taken from the queue.
    // nextInput is the first of the block's input events that no chunk has taken yet.
    void processSlice (juce::AudioBuffer<SampleType>& buffer, int offset, int length, juce::MidiBufferIterator& nextInput)
    {
        for (int position = 0; position < length;)
        {
            const auto numTaken = juce::jmin (chunkSize - pendingLength, length - position);
            const auto blockPosition = offset + position;

            collectInput (buffer, blockPosition, numTaken);

            for (; nextInput != blockInputMidi.cend() && (*nextInput).samplePosition < blockPosition + numTaken; ++nextInput)
            {
                const auto event = *nextInput;
                addIfRoom (pendingMidi, event.data, event.numBytes, pendingLength + event.samplePosition - blockPosition);
            }

            pendingLength += numTaken;
            position += numTaken;

            if (pendingLength == chunkSize)
            {
                processChunk (pendingChunk, pendingMidi);

                // The chunk's first input sample arrived one chunk before the host position just
                // reached, which is therefore where its first output sample plays.
                queueChunkOutput (offset + position);
                pendingLength = 0;
            }
        }

        playFromQueue (buffer, offset, length);
    }

    void collectInput (const juce::AudioBuffer<SampleType>& buffer, int blockPosition, int numSamples)
    {
        for (int channel = 0; channel < pendingChunk.getNumChannels(); ++channel)
        {
            if (channel < buffer.getNumChannels())
                pendingChunk.copyFrom (channel, pendingLength, buffer, channel, blockPosition, numSamples);
            else
                pendingChunk.clear (channel, pendingLength, numSamples);
        }
    }

    void queueChunkOutput (int blockPosition)
    {
        const auto queueLength = outputQueue.getNumSamples();
        jassert (queueFill + chunkSize <= queueLength);

        const auto writePosition = (queueReadPosition + queueFill) % queueLength;
        const auto numBeforeWrap = juce::jmin (chunkSize, queueLength - writePosition);

        for (int channel = 0; channel < outputQueue.getNumChannels(); ++channel)
        {
            outputQueue.copyFrom (channel, writePosition, pendingChunk, channel, 0, numBeforeWrap);
            outputQueue.copyFrom (channel, 0, pendingChunk, channel, numBeforeWrap, chunkSize - numBeforeWrap);
        }

        queueFill += chunkSize;

        for (const auto event : pendingMidi)
            addIfRoom (queuedOutputMidi, event.data, event.numBytes, blockPosition + juce::jmax (0, event.samplePosition));

        pendingMidi.clear();
    }

    void playFromQueue (juce::AudioBuffer<SampleType>& buffer, int offset, int numSamples)
    {
        const auto queueLength = outputQueue.getNumSamples();
        jassert (numSamples <= queueFill);

        const auto numBeforeWrap = juce::jmin (numSamples, queueLength - queueReadPosition);
        const auto numShared = juce::jmin (buffer.getNumChannels(), outputQueue.getNumChannels());

        for (int channel = 0; channel < numShared; ++channel)
        {
            buffer.copyFrom (channel, offset, outputQueue, channel, queueReadPosition, numBeforeWrap);
            buffer.copyFrom (channel, offset + numBeforeWrap, outputQueue, channel, 0, numSamples - numBeforeWrap);
        }

        queueReadPosition = (queueReadPosition + numSamples) % queueLength;
        queueFill -= numSamples;
    }

    const int chunkSize;
    int preparedBlockSize = 0;
    int midiBytesReserved = 0; // every MIDI buffer below has at least this much room

    // The chunk being filled; once full, it is processed in place.
    juce::AudioBuffer<SampleType> pendingChunk;
    int pendingLength = 0;
    juce::MidiBuffer pendingMidi;

    // Output not yet played: a ring of queueFill samples from queueReadPosition on, which is
    // where the next host block's output starts.
    juce::AudioBuffer<SampleType> outputQueue;
    int queueReadPosition = 0;
    int queueFill = 0;

    juce::MidiBuffer blockInputMidi;
    juce::MidiBuffer carriedInputMidi;
    juce::MidiBuffer queuedOutputMidi; // positioned from the start of the current block
    juce::MidiBuffer spareMidi;

    std::atomic<int> numDroppedMidiMessages { 0 };

    JUCE_DECLARE_NON_COPYABLE (FixedBlockAudioProcessor)
};
