#include "TesseraCoreObject.h"

#include <algorithm>

namespace Tessera
{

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
void CoreObject::process (const float* const* inputs, size_t numInputs,
                          float* const* outputs, size_t numOutputs,
                          size_t frames,
                          const MidiEventList* midiInput, MidiEventList* midiOutput)
{
    inputBuffers.fit (numInputs, frames);

    for (size_t channel = 0; channel < numInputs; ++channel)
        std::copy (inputs[channel], inputs[channel] + frames, inputBuffers.getChannel (channel));

    outputBuffers.fit (numOutputs, frames);

    auto ran = false;

    try
    {
        ran = engine->processBlock (inputBuffers.getChannels(), numInputs,
                                    outputBuffers.getChannels(), numOutputs,
                                    frames, midiInput, midiOutput);
    }
    catch (...)
    {
        copyOutputs (outputs, numOutputs, frames);
        throw;
    }

    // A block skipped while the patcher is swapped must not repeat the previous block's audio.
    if (! ran)
        outputBuffers.clear();

    copyOutputs (outputs, numOutputs, frames);
}

void CoreObject::scheduleEvent (const EventVariant& event)
{
    parameterInterface->scheduleEvent (event);
}

OutgoingEventCounts CoreObject::getOutgoingEventCounts() const
{
    return parameterInterface->getOutgoingEventCounts();
}

void CoreObject::copyOutputs (float* const* outputs, size_t numOutputs, size_t frames) noexcept
{
    for (size_t channel = 0; channel < numOutputs; ++channel)
    {
        const auto* source = outputBuffers.getChannel (channel);
        std::transform (source, source + frames, outputs[channel], [] (SampleValue sample) { return static_cast<float> (sample); });
    }
}

//==============================================================================
void CoreObject::ScratchBuffers::fit (size_t numChannelsNeeded, size_t numFramesNeeded)
{
    if (numChannelsNeeded == numChannels && numFramesNeeded == numFrames)
        return;

    // Forget the old shape first, so that a failed allocation is retried by the next block.
    numChannels = 0;
    numFrames = 0;
    pointers.clear();
    channels.clear();

    channels.assign (numChannelsNeeded, std::vector<SampleValue> (numFramesNeeded, 0.0));

    for (auto& channel : channels)
        pointers.push_back (channel.data());

    numChannels = numChannelsNeeded;
    numFrames = numFramesNeeded;
}

void CoreObject::ScratchBuffers::clear() noexcept
{
    for (auto& channel : channels)
        std::fill (channel.begin(), channel.end(), 0.0);
}

} // namespace Tessera
