#pragma once

#include "FaderLooper.h"
#include "FixedBlockAudioProcessor.h"
#include "KitManager.h"
#include "MidiCcMapper.h"
#include "PresetUiController.h"
#include "ProcessorState.h"
#include "SettingsStore.h"
#include "TesseraAudioProcessor.h"
#include "UpdateNotice.h"
#include "VersionChecker.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <mutex>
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
        background threads; what a restore left for the message thread is dropped.
    */
    ~CustomAudioProcessor() override;

    /** Whether the host transport played at the last block; any thread may ask. */
    bool isHostPlaying() const noexcept  { return playing.load(); }

    /** Whether a kit that was asked for is not installed and no editor has said so yet. */
    bool hasMissingAssets() const noexcept  { return missingAssets.load(); }

    /** Answers whether a kit was missing and clears the mark: the editor that shows the
        missing-assets window takes it, so the window opens once for each missing kit rather than
        at every opening of the editor.
    */
    bool takeMissingAssets() noexcept       { return missingAssets.exchange (false); }

    juce::AudioProcessorValueTreeState& getParameterState() noexcept    { return parameterState; }
    KitManager& getKitManager() noexcept                                { return kitManager; }
    MidiCcMapper& getCcMapper() noexcept                                { return ccMapper; }
    const VersionChecker& getVersionChecker() const noexcept            { return versionChecker; }

    //==============================================================================
    /** The state a preset holds: the parameters (without "Fader" and "Looper Clear") and the kit
        the project asked for last: the loaded one, or the one still loading or not installed (at
        first the default kit). Any thread but the audio thread.
    */
    juce::ValueTree getState() override;

    /** Asks for the state's kit and sets its parameters before it returns; a tree that is no
        state changes nothing. Any thread but the audio thread: the parameter state tree and the
        undo history, which belong to the message thread, are brought up to date there.
    */
    void setState (const juce::ValueTree& state) override;

    void getStateInformation (juce::MemoryBlock& destData) override;

    /** The plug-in's own editor, made by the editor's library. */
    juce::AudioProcessorEditor* createEditor() override;

    /** Restores the CC mappings, the kit request and the parameters before it returns, on the
        calling thread, so a save right after gives the restored state. The current preset is
        forgotten on the message thread, at once when this runs there. Data that is no state
        changes nothing.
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

    juce::StringArray getParameterIds() const;

    /** Every parameter whose changes mark the current preset modified: all but "Fader" and
        "Looper Clear", which belong to the performance.
    */
    juce::StringArray getListenedParameterIds() const;

    void requestDefaultKit();
    void requestKit (const ProcessorState::KitRequest& request);
    void sendNoteTable();

    /** The kit the last request named, whether or not it is installed or has loaded. */
    ProcessorState::KitRequest getRequestedKit() const;

    /** The parameter's value in its own range, as the parameter state last saw it; nothing for
        a text that names no parameter.
    */
    std::optional<float> getLiveValue (const juce::String& parameterId) const;

    /** Requests the state's kit and sets every parameter it names; false when it is no state. */
    bool applyState (const juce::ValueTree& state);

    /** What a restore leaves to the message thread: the parameter state tree takes the new
        values and the undo history is cleared, then the current preset is forgotten when asked.
        Done at once on the message thread, otherwise posted there.
    */
    void finishRestore (bool forgetPreset);

    /** Message thread: an open editor shows a kit that a restore found missing. */
    void showMissingAssetsInOpenEditor();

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

    // The parameters in the order of the parameter state tree, which a restore never replaces.
    const juce::StringArray parameterIds { getParameterIds() };
    const juce::StringArray listenedParameterIds { getListenedParameterIds() };

    KitManager kitManager;
    std::atomic<bool> playing { false };

    // Before the update checker, which reads its address from the settings: a holder made just
    // for that would be the process's first, and would read and write settings.xml on its own.
    juce::SharedResourcePointer<SettingsStore> settings;
    VersionChecker versionChecker;
    std::atomic<bool> missingAssets { false };
    MidiCcMapper ccMapper;
    const juce::MidiBuffer noMidi;
    juce::MidiBuffer oneControlChange;
    BlockPlayHead blockPlayHead;
    FaderLooper faderLooper;
    SettingsAccess settingsAccess { settings->tree };

    // Restores may come from the host's threads and the message thread at once; one at a time
    // sets the parameters and asks for a kit.
    juce::CriticalSection restoreLock;
    mutable std::mutex requestedKitLock;
    ProcessorState::KitRequest requestedKit;
    UpdateNotice updateNotice;

    // The patch lets go of the note table on the audio thread once it has taken it, so the
    // instance holds on to it for its life, and the list is never freed there.
    std::shared_ptr<const Tessera::listbase<double>> noteTable;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CustomAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomAudioProcessor)
};
