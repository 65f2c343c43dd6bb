#pragma once

#include "FixedBlockAudioProcessor.h"
#include "PatcherDescription.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json.hpp>

/**
    The plug-in's processor: no audio input, a stereo output and MIDI in and out, processed in
    fixed 32-sample chunks. Until the Tessera bridge runs the patch, every chunk is silent and
    sends no MIDI.
*/
class CustomAudioProcessor  : public juce::AudioProcessor,
                              private FixedBlockAudioProcessor<float>,
                              private FixedBlockAudioProcessor<double>
{
public:
    static constexpr int chunkSize = 32;

    // The patch's own channel counts, used for the buses when the description cannot be read.
    static constexpr int numPatchInputChannels = 0;
    static constexpr int numPatchOutputChannels = 2;

    /** The description is read only for the buses; nothing keeps it. */
    explicit CustomAudioProcessor (const nlohmann::json& patcherDescriptionToUse);
    ~CustomAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    const juce::String getName() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    double getTailLengthSeconds() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    using FloatChunker = FixedBlockAudioProcessor<float>;
    using DoubleChunker = FixedBlockAudioProcessor<double>;

    static BusesProperties toBusesProperties (const PatcherDescription::Buses& buses);

    void processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi) override;
    void processChunk (juce::AudioBuffer<double>& chunk, juce::MidiBuffer& midi) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomAudioProcessor)
};
