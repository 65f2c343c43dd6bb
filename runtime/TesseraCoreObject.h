#pragma once

#include "TesseraEngine.h"

#include <memory>
#include <vector>

namespace Tessera
{

/** What the plug-in holds of the runtime: it owns the engine and the engine's multi-producer
    parameter interface, presents the patcher's parameters to any thread, and runs blocks given
    as 32-bit float channels. */
class CoreObject : public BaseInterface,
                   public ProbingInterface
{
public:
    /** The handler receives what the engine sends out through the core object's interface. */
    explicit CoreObject (EventHandler* handler);
    ~CoreObject() override;

    CoreObject (const CoreObject&) = delete;
    CoreObject& operator= (const CoreObject&) = delete;

    ParameterIndex getNumParameters() const override;
    const char* getParameterName (ParameterIndex index) const override;
    const char* getParameterId (ParameterIndex index) const override;
    void getParameterInfo (ParameterIndex index, ParameterInfo* info) const override;
    ParameterValue getParameterValue (ParameterIndex index) override;
    void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    void setNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue, MillisecondTime time) override;
    ParameterValue convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const override;
    ParameterValue convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const override;
    ParameterValue constrainParameterValue (ParameterIndex index, ParameterValue value) const override;

    void initialize() override {}
    size_t getNumMidiInputPorts() const override;
    size_t getNumMidiOutputPorts() const override;
    size_t getNumInputChannels() const override;
    size_t getNumOutputChannels() const override;

    void* getProbe() override;

    /** Prepares the engine, and makes the scratch channels for blocks of at most maxBlockSize
        frames with at most the given channel counts, so that no block allocates. Not on the
        audio thread, and not while a block runs. */
    bool prepareToProcess (double sampleRate, size_t maxBlockSize, size_t maxInputs, size_t maxOutputs);

    /** Runs one engine block on float channels. When the engine skips the block, the outputs are
        silent rather than a repeat of the previous block. Once prepared, nothing here grows: a
        longer block runs as several engine blocks, and channels beyond the prepared ones are
        left out (inputs) or silent (outputs). Before any preparation the scratch channels grow
        to fit the block. */
    void process (const float* const* inputs, size_t numInputs,
                  float* const* outputs, size_t numOutputs,
                  size_t frames,
                  const MidiEventList* midiInput, MidiEventList* midiOutput);

    /** Hands an event to the engine for its next block; any thread may call this. */
    void scheduleEvent (const EventVariant& event);

    /** What the core object's interface lost or folded together on the way to the handler. */
    OutgoingEventCounts getOutgoingEventCounts() const;

    Engine& getEngine() noexcept  { return *engine; }

private:
    /** Double channels the engine works on, made for a number of channels and frames and used
        for any block within that. */
    class ScratchBuffers
    {
    public:
        /** Re-makes the channels when they are fewer or shorter than asked for. */
        void makeRoomFor (size_t numChannelsNeeded, size_t numFramesNeeded);
        void clear (size_t numChannelsToClear, size_t frames) noexcept;

        size_t getNumChannels() const noexcept  { return numChannels; }
        size_t getNumFrames() const noexcept    { return numFrames; }

        SampleValue* const* getChannels() noexcept  { return pointers.data(); }
        SampleValue* getChannel (size_t channel) noexcept  { return channels[channel].data(); }

    private:
        size_t numChannels = 0;
        size_t numFrames = 0;
        std::vector<std::vector<SampleValue>> channels;
        std::vector<SampleValue*> pointers;
    };

    void processPiece (const float* const* inputs, size_t numInputs,
                       float* const* outputs, size_t numOutputs,
                       size_t offset, size_t frames,
                       const MidiEventList* midiInput, MidiEventList* midiOutput);

    void copyOutputs (float* const* outputs, size_t numOutputs, size_t numEngineOutputs, size_t offset, size_t frames) noexcept;

    std::unique_ptr<Engine> engine;
    std::unique_ptr<ParameterEventInterface> parameterInterface;
    ScratchBuffers inputBuffers;
    ScratchBuffers outputBuffers;
    bool prepared = false;
};

/** A base for the processor, so that the core object is built before the processor's other bases. */
class CoreObjectHolder
{
public:
    explicit CoreObjectHolder (EventHandler* handler) : coreObject (handler) {}

    CoreObject& getCoreObject() noexcept  { return coreObject; }

protected:
    CoreObject coreObject;
};

} // namespace Tessera
