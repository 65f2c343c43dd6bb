#pragma once

#include "FixedBlockAudioProcessor.h"
#include "TesseraAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json.hpp>

#include <atomic>

/**
    The plug-in's processor: runs the Kestrivel patch in fixed 32-sample chunks, with no audio
    input, a stereo output and MIDI in and out, and offers the patch's parameters to the host.
*/
class CustomAudioProcessor  : public TesseraAudioProcessor,
                              private FixedBlockAudioProcessor<float>,
                              private FixedBlockAudioProcessor<double>
{
public:
    static constexpr int chunkSize = 32;

    /** The description is read only for the buses; nothing keeps it. */
    explicit CustomAudioProcessor (const nlohmann::json& patcherDescriptionToUse);
    ~CustomAudioProcessor() override;

    /** Whether the host transport played at the last block; any thread may ask. */
    bool isHostPlaying() const noexcept  { return playing.load(); }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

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

    /** One host parameter per visible patch parameter, in the patch's order, then the eight
        quantise switches.
    */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (Tessera::CoreObject& core);

    void updatePlayingFlag();

    void processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi) override;
    void processChunk (juce::AudioBuffer<double>& chunk, juce::MidiBuffer& midi) override;

    // Declared before the parameter state, which is handed its address.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameterState;
    std::atomic<bool> playing { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomAudioProcessor)
};
