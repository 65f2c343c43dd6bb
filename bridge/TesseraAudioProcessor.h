#pragma once

#include "HostPositionTracker.h"
#include "ParameterChangeTime.h"
#include "PatcherDescription.h"

#include "TesseraCoreObject.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/**
    Binds a Tessera engine and its patcher to the plug-in framework: it owns both, turns host
    transport and MIDI into engine events and engine MIDI back into host MIDI, and hands the
    patch's outport messages to listeners on the message thread.
*/
class TesseraAudioProcessor  : public Tessera::EventHandler,
                               public Tessera::CoreObjectHolder,
                               public juce::AudioProcessor
{
public:
    /** Receives the patch's outport messages, on the message thread. */
    class MessageListener
    {
    public:
        virtual void handleMessage (const Tessera::MessageEvent& message) = 0;

    protected:
        // Listeners are never deleted through this interface.
        ~MessageListener() = default;
    };

    /** A number message on this tag sets the latency the plug-in reports. */
    static constexpr Tessera::MessageTag latencyMessageTag = 0xF0EC649C;

    /** How often the message thread looks for what the engine sent out. */
    static constexpr int engineEventPollIntervalMs = 20;

    /** The least time between two reports of the patch's list messages that gave way to newer
        ones or were merged: between two polls of the message thread some always do.
    */
    static constexpr juce::uint32 listReportIntervalMs = 60000;

    /** Installs the patcher in a new engine. The description is read only for the buses, which
        fall back to the patcher's own channel counts when it cannot be read; nothing keeps it.
    */
    TesseraAudioProcessor (std::unique_ptr<Tessera::PatcherInterface> patcher,
                           const nlohmann::json& patcherDescriptionToUse);
    ~TesseraAudioProcessor() override;

    /** Sends a list of numbers to one of the patch's inports; any thread may call this. Answers
        the list sent: a caller that keeps it until it alone holds it makes sure that the list is
        not freed on the audio thread once the patch has taken it.
    */
    std::shared_ptr<const Tessera::listbase<double>> sendInportList (Tessera::MessageTag tag, const float* values, int count);

    /** Sends a bang to one of the patch's inports; any thread may call this. */
    void sendInportBang (Tessera::MessageTag tag);

    /** Listeners are called last-registered first. Message thread only. */
    void addMessageListener (MessageListener* listener);
    void removeMessageListener (MessageListener* listener);

    /** Hands what the engine sent out since the last call to this processor's handlers: parameter
        changes update the host parameters' values, outport messages reach the listeners; MIDI the
        audio thread had to drop is logged, and so, at most once every listReportIntervalMs, are
        the list messages that were replaced or merged before they were taken. A timer calls this
        on the message thread; the audio thread only raises a flag for it.
    */
    void drainEngineEvents();

    /** Runs one engine block through runEngineBlock: on entry midi holds the block's MIDI input,
        on return the MIDI the patch produced. MIDI beyond the room prepared for it is dropped and
        counted. Audio thread only.
    */
    void processWithEngine (juce::MidiBuffer& midi, const std::function<void()>& runEngineBlock);

    /** The time host parameters stamp their changes with. */
    ParameterChangeTime& getParameterChangeTime() noexcept  { return parameterChangeTime; }

    /** Room in the MIDI lists of one engine block: this many messages, and one more for every
        sample of the longest block prepared.
    */
    static constexpr size_t midiEventsReserved = 256;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    const juce::String getName() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    double getTailLengthSeconds() const override;

protected:
    /** Runs the engine in place over the buffer's channels, with the MIDI lists of the block
        that processWithEngine is running.
    */
    void runEngine (juce::AudioBuffer<float>& buffer);
    void runEngine (juce::AudioBuffer<double>& buffer);

    /** The host's position for a host block of numSamples samples, asked of the play head once;
        a block the host gives none for carries the last one on. Audio thread, once a block.
    */
    juce::Optional<juce::AudioPlayHead::PositionInfo> readHostPosition (int numSamples);

    /** Hands the engine whatever changed in the host's transport, stamped with the engine time of
        the host block's first sample, so that a locate or a tempo change inside one of the
        engine's blocks lands where the host made it. Audio thread.
    */
    void sendHostTransport (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, Tessera::MillisecondTime time);

    /** The engine time of the input sample that lies numSamples after the start of the engine's
        next block.
    */
    Tessera::MillisecondTime getEngineTimeAhead (int numSamples) noexcept;

    /** The sample rate the engine's times are worked out at. */
    double getEngineSampleRate() noexcept  { return 1000.0 / getEngineMsPerSample(); }

    /** Adds MIDI messages that the audio thread had no room for to the count the message thread
        reports. Audio thread.
    */
    void countDroppedMidiMessages (int numDropped) noexcept;

private:
    /** Polls, on the message thread, for what the engine sent out. */
    class EngineEventPoller  : private juce::Timer
    {
    public:
        explicit EngineEventPoller (TesseraAudioProcessor& ownerToUse);
        ~EngineEventPoller() override;

    private:
        void timerCallback() override;

        TesseraAudioProcessor& owner;
    };

    static BusesProperties createBuses (Tessera::CoreObject& core,
                                        std::unique_ptr<Tessera::PatcherInterface> patcher,
                                        const nlohmann::json& description);
    static BusesProperties toBusesProperties (const PatcherDescription::Buses& buses);

    /** Takes the MIDI the engine sends out while a block runs: the synchronous interface's handler
        is called at once, on the audio thread, for every event the engine delivers.
    */
    class OutgoingMidiCollector  : public Tessera::EventHandler
    {
    public:
        explicit OutgoingMidiCollector (TesseraAudioProcessor& ownerToUse) : owner (ownerToUse) {}

        void handleMidiEvent (const Tessera::MidiEvent& event) override;

    private:
        TesseraAudioProcessor& owner;
    };

    template <typename SampleType>
    void processWholeBlock (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi);

    double getEngineMsPerSample() noexcept;
    void takeMidiInput (const juce::MidiBuffer& midi, Tessera::MillisecondTime now, double msPerSample);
    void collectMidiOutput (const Tessera::MidiEvent& event);
    void giveMidiOutput (juce::MidiBuffer& midi, Tessera::MillisecondTime now, double samplesPerMs);
    void reportDroppedMidiMessages();
    void reportReplacedLists();

    // What the engine sends out reaches these on the message thread, through drainEngineEvents.
    void eventsAvailable() override;
    void handleParameterEvent (const Tessera::ParameterEvent& event) override;
    void handleMidiEvent (const Tessera::MidiEvent& event) override;
    void handleMessageEvent (const Tessera::MessageEvent& event) override;
    void handlePresetEvent (const Tessera::PresetEvent& event) override;
    void handleTempoEvent (const Tessera::TempoEvent& event) override;
    void handleTransportEvent (const Tessera::TransportEvent& event) override;
    void handleBeatTimeEvent (const Tessera::BeatTimeEvent& event) override;
    void handleTimeSignatureEvent (const Tessera::TimeSignatureEvent& event) override;
    void handlePatcherInitEvent (const Tessera::PatcherInitEvent& event) override;
    void handleBBUEvent (const Tessera::BBUEvent& event) override;

    // Both lists keep the capacity prepared for them: the engine's own outgoing list would grow
    // on the audio thread, so the MIDI it sends out is collected here instead.
    std::vector<Tessera::MidiEvent> midiInputEvents;
    std::vector<Tessera::MidiEvent> midiOutputEvents;
    bool collectingMidiOutput = false;
    OutgoingMidiCollector syncEventHandler { *this };
    std::unique_ptr<Tessera::ParameterEventInterface> syncInterface;

    ParameterChangeTime parameterChangeTime;
    HostPositionTracker hostPosition;
    std::atomic<int> numDroppedMidiMessages { 0 };

    // What the message thread last reported of the lists replaced or merged, and when.
    Tessera::OutgoingEventCounts reportedListCounts;
    std::optional<juce::uint32> lastListReportMs;

    // The host transport as last handed to the engine.
    double lastTempo = -1.0;
    int lastTimeSigNumerator = 0;
    int lastTimeSigDenominator = 0;
    double lastBeatTime = -1.0;
    bool lastPlaying = false;

    // Called last-registered first; callPosition is the entry being called during a pass.
    juce::Array<MessageListener*> messageListeners;
    int callPosition = -1;
    std::atomic<bool> engineEventsPending { false };
    EngineEventPoller engineEventPoller { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesseraAudioProcessor)
};
