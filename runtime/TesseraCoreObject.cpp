/*
 * Joins the engine to callers that work in 32-bit float. Parameter names, ids and descriptions are
 * read from the engine, while values, conversions and scheduled events go through the one
 * parameter interface made in the constructor. For audio, process cuts a block into pieces that
 * fit the scratch channels, and processPiece widens the inputs to double, runs the engine and has
 * copyOutputs narrow the result. prepareToProcess sizes the scratch channels beforehand; without
 * it, process grows them itself.
 */
#include "TesseraCoreObject.h"

#include <algorithm>

namespace Tessera
{

// The members are built in the order they are declared, so the engine already exists when it is
// asked for the interface. The scratch channels start with no room at all.
CoreObject::CoreObject (EventHandler* handler)
    : engine (std::make_unique<Engine>()),
      parameterInterface (engine->createParameterInterface (ParameterEventInterface::MultiProducer, handler))
{
}

// The scratch buffers go first, then the interface, which withdraws from the still living
// engine, and last the engine with its patcher: the reverse of the members' order.
CoreObject::~CoreObject() = default;

//==============================================================================
ParameterIndex CoreObject::getNumParameters() const                                  { return engine->getNumParameters(); }
const char* CoreObject::getParameterName (ParameterIndex index) const                { return engine->getParameterName (index); }
const char* CoreObject::getParameterId (ParameterIndex index) const                  { return engine->getParameterId (index); }
void CoreObject::getParameterInfo (ParameterIndex index, ParameterInfo* info) const  { engine->getParameterInfo (index, info); }
ParameterValue CoreObject::getParameterValue (ParameterIndex index)                  { return parameterInterface->getParameterValue (index); }

void CoreObject::setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    parameterInterface->setParameterValue (index, value, time);
}

void CoreObject::setNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time)
{
    parameterInterface->setNormalizedParameterValue (index, normalizedValue, time);
}

ParameterValue CoreObject::convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const
{
    return parameterInterface->convertToNormalizedParameterValue (index, value);
}

ParameterValue CoreObject::convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const
{
    return parameterInterface->convertFromNormalizedParameterValue (index, normalizedValue);
}

ParameterValue CoreObject::constrainParameterValue (ParameterIndex index, ParameterValue value) const
{
    return parameterInterface->constrainParameterValue (index, value);
}

size_t CoreObject::getNumMidiInputPorts() const   { return engine->getPatcher().getNumMidiInputPorts(); }
size_t CoreObject::getNumMidiOutputPorts() const  { return engine->getPatcher().getNumMidiOutputPorts(); }
size_t CoreObject::getNumInputChannels() const    { return engine->getPatcher().getNumInputChannels(); }
size_t CoreObject::getNumOutputChannels() const   { return engine->getPatcher().getNumOutputChannels(); }

void* CoreObject::getProbe()
{
    return engine->getProbe();
}

//==============================================================================
bool CoreObject::prepareToProcess (double sampleRate, size_t maxBlockSize, size_t maxInputs, size_t maxOutputs)
{
    // At least one frame, so that a maximum block size of 0 still leaves room for a sample.
    const auto frames = std::max<size_t> (1, maxBlockSize);
    inputBuffers.makeRoomFor (maxInputs, frames);
    outputBuffers.makeRoomFor (maxOutputs, frames);
    // Set only after both allocations succeeded: if the first preparation throws, process still
    // grows the channels itself.
    prepared = true;

    return engine->prepareToProcess (sampleRate, maxBlockSize, false);
}

void CoreObject::process (const float* const* inputs, size_t numInputs,
                          float* const* outputs, size_t numOutputs,
                          size_t frames,
                          const MidiEventList* midiInput, MidiEventList* midiOutput)
{
    if (! prepared)
    {
        inputBuffers.makeRoomFor (numInputs, frames);
        outputBuffers.makeRoomFor (numOutputs, frames);
    }

    // The shorter scratch set decides, because a piece has to fit both. With room for 512 frames,
    // a block of 1200 runs as 512, 512 and 176. The lower limit of 1 keeps done moving forward
    // when there is no room, so the loop ends.
    const auto pieceLength = std::max<size_t> (1, std::min (inputBuffers.getNumFrames(), outputBuffers.getNumFrames()));
    size_t done = 0;

    // The MIDI goes in with the first piece: the engine keeps each event until the piece that
    // holds its time.
    do
    {
        // The loop tests its condition after the piece, so a block of 0 frames still makes one
        // engine call with length 0 and hands over its MIDI.
        const auto length = std::min (pieceLength, frames - done);
        processPiece (inputs, numInputs, outputs, numOutputs, done, length, done == 0 ? midiInput : nullptr, midiOutput);
        done += length;
    }
    while (done < frames);
}

void CoreObject::processPiece (const float* const* inputs, size_t numInputs,
                               float* const* outputs, size_t numOutputs,
                               size_t offset, size_t frames,
                               const MidiEventList* midiInput, MidiEventList* midiOutput)
{
    const auto numEngineInputs = std::min (numInputs, inputBuffers.getNumChannels());
    const auto numEngineOutputs = std::min (numOutputs, outputBuffers.getNumChannels());

    // All inputs of the piece are copied before any output is written, so the caller may pass the
    // same buffers for both.
    for (size_t channel = 0; channel < numEngineInputs; ++channel)
        std::copy (inputs[channel] + offset, inputs[channel] + offset + frames, inputBuffers.getChannel (channel));

    auto ran = false;

    try
    {
        ran = engine->processBlock (inputBuffers.getChannels(), numEngineInputs,
                                    outputBuffers.getChannels(), numEngineOutputs,
                                    frames, midiInput, midiOutput);
    }
    catch (...)
    {
        // The caller's buffers are filled from whatever the scratch channels hold at that moment
        // before the exception goes on. The pieces after this one are not run.
        copyOutputs (outputs, numOutputs, numEngineOutputs, offset, frames);
        throw;
    }

    // A block skipped while the patcher is swapped must not repeat the previous block's audio.
    if (! ran)
        outputBuffers.clear (numEngineOutputs, frames);

    copyOutputs (outputs, numOutputs, numEngineOutputs, offset, frames);
}

void CoreObject::scheduleEvent (const EventVariant& event)
{
    parameterInterface->scheduleEvent (event);
}

OutgoingEventCounts CoreObject::getOutgoingEventCounts() const
{
    return parameterInterface->getOutgoingEventCounts();
}

void CoreObject::copyOutputs (float* const* outputs, size_t numOutputs, size_t numEngineOutputs, size_t offset, size_t frames) noexcept
{
    for (size_t channel = 0; channel < numEngineOutputs; ++channel)
    {
        const auto* source = outputBuffers.getChannel (channel);
        std::transform (source, source + frames, outputs[channel] + offset, [] (SampleValue sample) { return static_cast<float> (sample); });
    }

    // With 4 outputs asked for and scratch room for 2, channels 2 and 3 get zeros for this piece,
    // since the engine wrote nothing for them.
    for (auto channel = numEngineOutputs; channel < numOutputs; ++channel)
        std::fill (outputs[channel] + offset, outputs[channel] + offset + frames, 0.0f);
}

//==============================================================================
void CoreObject::ScratchBuffers::makeRoomFor (size_t numChannelsNeeded, size_t numFramesNeeded)
{
    // Room never shrinks: a request that fits leaves the channels and the pointers to them as they
    // are, without allocating.
    if (numChannelsNeeded <= numChannels && numFramesNeeded <= numFrames)
        return;

    // Each dimension keeps its larger value: 2 channels of 512 frames asked to hold 1 of 1024
    // become 2 of 1024.
    const auto newNumChannels = std::max (numChannels, numChannelsNeeded);
    const auto newNumFrames = std::max (numFrames, numFramesNeeded);

    // Forget the old shape first, so that a failed allocation is retried by the next block.
    numChannels = 0;
    numFrames = 0;
    pointers.clear();
    channels.clear();

    channels.assign (newNumChannels, std::vector<SampleValue> (newNumFrames, 0.0));

    // The addresses are taken once all channels exist at full length. They stay good because the
    // channels are not resized until the next rebuild, which clears this list first.
    for (auto& channel : channels)
        pointers.push_back (channel.data());

    numChannels = newNumChannels;
    numFrames = newNumFrames;
}

// Checks no bounds: both counts must lie within the present room, as those processPiece passes do.
void CoreObject::ScratchBuffers::clear (size_t numChannelsToClear, size_t frames) noexcept
{
    for (size_t channel = 0; channel < numChannelsToClear; ++channel)
        std::fill (channels[channel].begin(), channels[channel].begin() + static_cast<std::ptrdiff_t> (frames), 0.0);
}

} // namespace Tessera
