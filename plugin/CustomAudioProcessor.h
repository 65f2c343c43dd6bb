#pragma once

#include "FaderLooper.h"
#include "FixedBlockAudioProcessor.h"
#include "KitManager.h"
#include "MidiCcMapper.h"
#include "PresetUiController.h"
#include "SettingsStore.h"
#include "TesseraAudioProcessor.h"
#include "UpdateNotice.h"
#include "VersionChecker.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <optional>

/**
    The plug-in's processor: runs the Kestrivel patch in fixed 32-sample chunks, with no audio
    input, a stereo output and MIDI in and out, and builds and owns everything around it: the
    host parameters and their state, presets, kits, CC mappings, the update check and the settings.
*/
class CustomAudioProcessor  : public TesseraAudioProcessor,
                              public PresetUiController,
                              private FixedBlockAudioProcessor<float>,
                              private FixedBlockAudioProcessor<double>,
                              private juce::AudioProcessorValueTreeState::Listener,
                              private juce::Timer
{
public:
    static constexpr int chunkSize = 32;

    /** The kit every new instance asks for. */
    static constexpr const char* defaultKitProvider = "Pellwick";
    static constexpr const char* defaultKitIdentifier = "Kit01";

    /** The description is read only for the buses; nothing keeps it. */
    explicit CustomAudioProcessor (const nlohmann::json& patcherDescriptionToUse);

    /** Waits at most VersionChecker::stopTimeoutMs and then KitManager::stopTimeoutMs for the two
        background threads; a state restore still waiting for the message thread is dropped.
    */
    ~CustomAudioProcessor() override;

    /** Whether the host transport played at the last block; any thread may ask. */
    bool isHostPlaying() const noexcept  { return playing.load(); }

    /** Whether a kit that was asked for is not installed; once set, it stays set. */
    bool hasMissingAssets() const noexcept  { return missingAssets.load(); }

    juce::AudioProcessorValueTreeState& getParameterState() noexcept    { return parameterState; }
    KitManager& getKitManager() noexcept                                { return kitManager; }
    MidiCcMapper& getCcMapper() noexcept                                { return ccMapper; }

    //==============================================================================
    /** The state a preset holds: the parameters (without "Fader" and "Looper Clear") and the kit
        that last loaded. Any thread.
    */
    juce::ValueTree getState() override;

    /** Asks for the state's kit and applies its parameters; a tree that is no state changes
        nothing. Message thread.
    */
    void setState (const juce::ValueTree& state) override;

    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Restores the CC mappings at once and the kit and parameters soon after, on the message
        thread. Data that is no state changes nothing.
    */
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

private:
    using FloatChunker = FixedBlockAudioProcessor<float>;
    using DoubleChunker = FixedBlockAudioProcessor<double>;

    /** Answers with the host position of the block being processed, so that nothing in the
        block asks the host's play head a second time.
    */
    class BlockPlayHead  : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override   { return position; }

        juce::Optional<PositionInfo> position;
    };

    /** The update notice's view of the shared settings tree. */
    class SettingsAccess  : public UpdateNotice::Settings
    {
    public:
        explicit SettingsAccess (juce::ValueTree& treeToUse) : tree (treeToUse) {}

        juce::var getProperty (const juce::Identifier& key) const override                 { return tree.getProperty (key); }
        void setProperty (const juce::Identifier& key, const juce::var& value) override    { tree.setProperty (key, value, nullptr); }

    private:
        juce::ValueTree& tree;
    };

    /** One host parameter per visible patch parameter, in the patch's order, then the eight
        quantise switches.
    */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (Tessera::CoreObject& core,
                                                                                       const ParameterChangeTime& changeTime);

    /** Every parameter whose changes mark the current preset modified: all but "Fader" and
        "Looper Clear", which belong to the performance.
    */
    juce::StringArray getListenedParameterIds() const;

    void requestDefaultKit();
    void requestKit (const juce::String& provider, const juce::String& kitIdentifier);
    void sendNoteTable();

    /** The parameter's value in its own range, as the parameter state last saw it; nothing for
        an identifier that names no parameter.
    */
    std::optional<float> getLiveValue (const juce::Identifier& parameterId) const;

    template <typename SampleType>
    void processHostBlock (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi);

    template <typename SampleType>
    void processEngineChunk (juce::AudioBuffer<SampleType>& chunk, juce::MidiBuffer& midi);

    void mapControlChanges (const juce::MidiBuffer& midi);

    void processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi) override;
    void processChunk (juce::AudioBuffer<double>& chunk, juce::MidiBuffer& midi) override;

    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void timerCallback() override;

    // Declared before the parameter state, which is handed its address.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameterState;
    const juce::StringArray listenedParameterIds { getListenedParameterIds() };
    KitManager kitManager;
    std::atomic<bool> playing { false };
    VersionChecker versionChecker;
    std::atomic<bool> missingAssets { false };
    MidiCcMapper ccMapper;
    const juce::MidiBuffer noMidi;
    juce::MidiBuffer oneControlChange;
    BlockPlayHead blockPlayHead;
    FaderLooper faderLooper;
    juce::SharedResourcePointer<SettingsStore> settings;
    SettingsAccess settingsAccess { settings->tree };
    UpdateNotice updateNotice;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CustomAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomAudioProcessor)
};
