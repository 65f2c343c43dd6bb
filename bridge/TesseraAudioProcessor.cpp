#include "TesseraAudioProcessor.h"

#include <algorithm>
#include <cmath>

TesseraAudioProcessor::TesseraAudioProcessor (std::unique_ptr<Tessera::PatcherInterface> patcher,
                                              const nlohmann::json& patcherDescriptionToUse)
    : Tessera::CoreObjectHolder (this),
      juce::AudioProcessor (createBuses (coreObject, std::move (patcher), patcherDescriptionToUse))
{
    midiInputEvents.reserve (midiEventsReserved);
    midiOutputEvents.reserve (midiEventsReserved);

    syncInterface = coreObject.getEngine().createParameterInterface (Tessera::ParameterEventInterface::Synchronous,
                                                                     &syncEventHandler);

    // Each "Trig" list flashes the light of one hit: while the message thread lags, hits merge
    // by light instead of the newest hit replacing the others.
    coreObject.getEngine().setListMessagePolicy (Tessera::computeMessageTag ("Trig"), Tessera::ListMessagePolicy::mergeIndices);
}

TesseraAudioProcessor::~TesseraAudioProcessor() = default;

juce::AudioProcessor::BusesProperties TesseraAudioProcessor::createBuses (Tessera::CoreObject& core,
                                                                          std::unique_ptr<Tessera::PatcherInterface> patcher,
                                                                          const nlohmann::json& description)
{
    // The patcher goes in first: its channel counts size the buses when the description fails.
    [[maybe_unused]] const auto installed = core.getEngine().setPatcher (std::move (patcher));
    jassert (installed);

    return toBusesProperties (PatcherDescription::makeBuses (description,
                                                             (int) core.getNumInputChannels(),
                                                             (int) core.getNumOutputChannels()));
}

juce::AudioProcessor::BusesProperties TesseraAudioProcessor::toBusesProperties (const PatcherDescription::Buses& buses)
{
    BusesProperties properties;

    for (const auto& bus : buses.inputs)
        properties.addBus (true, bus.name, bus.channels);

    for (const auto& bus : buses.outputs)
        properties.addBus (false, bus.name, bus.channels);

    return properties;
}

//==============================================================================
std::shared_ptr<const Tessera::listbase<double>> TesseraAudioProcessor::sendInportList (Tessera::MessageTag tag, const float* values, int count)
{
    auto list = std::make_shared<Tessera::listbase<double>>();
    list->reserve ((uint64_t) juce::jmax (0, count));

    for (int i = 0; i < count; ++i)
        list->push ((double) values[i]);

    Tessera::MessageEvent message;
    message.tag = tag;
    message.type = Tessera::MessageEvent::List;
    message.list = list;

    // Time 0 lies in the past for the engine, which takes the message at its next block.
    coreObject.scheduleEvent (message);
    return list;
}

void TesseraAudioProcessor::sendInportBang (Tessera::MessageTag tag)
{
    Tessera::MessageEvent message;
    message.tag = tag;
    message.type = Tessera::MessageEvent::Bang;

    coreObject.scheduleEvent (message);
}

void TesseraAudioProcessor::addMessageListener (MessageListener* listener)
{
    jassert (listener != nullptr);

    if (listener != nullptr)
        messageListeners.addIfNotAlreadyThere (listener);
}

void TesseraAudioProcessor::removeMessageListener (MessageListener* listener)
{
    const auto index = messageListeners.indexOf (listener);

    if (index < 0)
        return;

    messageListeners.remove (index);

    // A pass in progress goes on with the entry after the one it is calling, which has moved down.
    if (index < callPosition)
        --callPosition;
}

void TesseraAudioProcessor::drainEngineEvents()
{
    if (engineEventsPending.exchange (false) && boundInterface != nullptr)
        boundInterface->drainEvents();

    reportDroppedMidiMessages();
    reportReplacedLists();
}

//==============================================================================
void TesseraAudioProcessor::processWithEngine (juce::MidiBuffer& midi, const std::function<void()>& runEngineBlock)
{
    const auto now = coreObject.getEngine().getCurrentTime();
    const auto msPerSample = getEngineMsPerSample();

    takeMidiInput (midi, now, msPerSample);
    midiOutputEvents.clear();

    {
        collectingMidiOutput = true;
        const juce::ScopeGuard stopCollecting { [this] { collectingMidiOutput = false; } };
        runEngineBlock();
    }

    midi.clear();
    giveMidiOutput (midi, now, 1.0 / msPerSample);
    midiOutputEvents.clear();
}

double TesseraAudioProcessor::getEngineMsPerSample() noexcept
{
    // A patcher that was never prepared has no sample rate; the engine's own period stands in,
    // so that no MIDI time becomes infinite.
    auto& engine = coreObject.getEngine();
    const auto sampleRate = engine.getPatcher().getSampleRate();

    return std::isfinite (sampleRate) && sampleRate > 0.0 ? 1000.0 / sampleRate : engine.getMsPerSample();
}

Tessera::MillisecondTime TesseraAudioProcessor::getEngineTimeAhead (int numSamples) noexcept
{
    // Worked out exactly as the times of a block's MIDI messages are.
    return numSamples * getEngineMsPerSample() + coreObject.getEngine().getCurrentTime();
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TesseraAudioProcessor::readHostPosition (int numSamples)
{
    return hostPosition.next (getPlayHead(), numSamples, getEngineSampleRate());
}

void TesseraAudioProcessor::sendHostTransport (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                               Tessera::MillisecondTime time)
{
    if (! position.hasValue())
        return;

    // A tempo that is not a positive number would stall the patch's tempo clocks, so the engine
    // keeps the last usable one instead.
    if (const auto bpm = position->getBpm())
    {
        if (std::isfinite (*bpm) && *bpm > 0.0 && *bpm != lastTempo)
        {
            lastTempo = *bpm;
            coreObject.scheduleEvent (Tessera::TempoEvent { time, *bpm });
        }
    }

    if (const auto signature = position->getTimeSignature())
    {
        if (signature->numerator != lastTimeSigNumerator || signature->denominator != lastTimeSigDenominator)
        {
            lastTimeSigNumerator = signature->numerator;
            lastTimeSigDenominator = signature->denominator;
            coreObject.scheduleEvent (Tessera::TimeSignatureEvent { time, lastTimeSigNumerator, lastTimeSigDenominator });
        }
    }

    if (const auto ppq = position->getPpqPosition())
    {
        if (! (*ppq == lastBeatTime))
        {
            lastBeatTime = *ppq;
            coreObject.scheduleEvent (Tessera::BeatTimeEvent { time, *ppq });
        }
    }

    const auto playing = position->getIsPlaying();

    if (playing != lastPlaying)
    {
        lastPlaying = playing;
        coreObject.scheduleEvent (Tessera::TransportEvent { time, playing ? 1 : 0 });
    }
}

void TesseraAudioProcessor::countDroppedMidiMessages (int numDropped) noexcept
{
    if (numDropped > 0)
        numDroppedMidiMessages.fetch_add (numDropped);
}

void TesseraAudioProcessor::takeMidiInput (const juce::MidiBuffer& midi, Tessera::MillisecondTime now, double msPerSample)
{
    midiInputEvents.clear();

    const auto isEarlier = [] (const Tessera::MidiEvent& a, const Tessera::MidiEvent& b) { return a.time < b.time; };

    for (const auto metadata : midi)
    {
        // The engine's MIDI events hold at most three bytes: a longer message, such as system
        // exclusive, is dropped whole, since its first three bytes alone mean nothing.
        if (metadata.numBytes < 1 || metadata.numBytes > 3)
            continue;

        if (midiInputEvents.size() == midiInputEvents.capacity())
        {
            countDroppedMidiMessages (1);
            continue;
        }

        Tessera::MidiEvent event;
        event.time = metadata.samplePosition * msPerSample + now;
        event.port = 0;
        event.length = (uint64_t) metadata.numBytes;
        std::copy_n (metadata.data, metadata.numBytes, event.data.begin());

        midiInputEvents.insert (std::upper_bound (midiInputEvents.begin(), midiInputEvents.end(), event, isEarlier), event);
    }
}

void TesseraAudioProcessor::collectMidiOutput (const Tessera::MidiEvent& event)
{
    if (! collectingMidiOutput)
        return;

    if (midiOutputEvents.size() == midiOutputEvents.capacity())
    {
        countDroppedMidiMessages (1);
        return;
    }

    // In time order, after every event of the same time, as the engine itself sorts its output.
    const auto isEarlier = [] (Tessera::MillisecondTime time, const Tessera::MidiEvent& other) { return time < other.time; };
    midiOutputEvents.insert (std::upper_bound (midiOutputEvents.begin(), midiOutputEvents.end(), event.time, isEarlier), event);
}

void TesseraAudioProcessor::OutgoingMidiCollector::handleMidiEvent (const Tessera::MidiEvent& event)
{
    owner.collectMidiOutput (event);
}

void TesseraAudioProcessor::giveMidiOutput (juce::MidiBuffer& midi, Tessera::MillisecondTime now, double samplesPerMs)
{
    for (const auto& event : midiOutputEvents)
    {
        const auto offset = (event.time - now) * samplesPerMs + 0.5;

        if (event.length == 0 || ! std::isfinite (offset))
            continue;

        // Truncated toward zero and not clamped: a note due after this block is placed after it,
        // and whoever cut the host block into this one carries it on.
        midi.addEvent (event.data.data(), (int) std::min<uint64_t> (event.length, event.data.size()), (int) offset);
    }
}

void TesseraAudioProcessor::reportDroppedMidiMessages()
{
    if (const auto numDropped = numDroppedMidiMessages.exchange (0); numDropped > 0)
        juce::Logger::writeToLog ("Dropped " + juce::String (numDropped) + " MIDI message" + (numDropped == 1 ? "" : "s")
                                  + ": a block brought or made more than there is room for");
}

// Only the newest list of each kind is wanted, so lists that give way to newer ones, and hits
// merged into one still pending, are lost to nobody; they are reported, seldom, for whoever looks
// for a message thread that lags.
void TesseraAudioProcessor::reportReplacedLists()
{
    const auto counts = coreObject.getOutgoingEventCounts();
    const auto replaced = counts.replacedLists - reportedListCounts.replacedLists;
    const auto merged = counts.mergedLists - reportedListCounts.mergedLists;
    const auto now = juce::Time::getMillisecondCounter();

    if ((replaced == 0 && merged == 0)
        || (lastListReportMs.has_value() && now - *lastListReportMs < listReportIntervalMs))
        return;

    juce::Logger::writeToLog (juce::String (replaced) + " list message" + (replaced == 1 ? "" : "s") + " from the patch gave way to newer ones and "
                              + juce::String (merged) + " hit" + (merged == 1 ? " was" : "s were") + " merged into pending ones before the message thread took them");
    reportedListCounts = counts;
    lastListReportMs = now;
}

void TesseraAudioProcessor::runEngine (juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = (size_t) buffer.getNumChannels();

    coreObject.process (buffer.getArrayOfReadPointers(), numChannels,
                        buffer.getArrayOfWritePointers(), numChannels,
                        (size_t) buffer.getNumSamples(),
                        &midiInputEvents, nullptr);
}

void TesseraAudioProcessor::runEngine (juce::AudioBuffer<double>& buffer)
{
    const auto numChannels = (size_t) buffer.getNumChannels();

    const auto ran = coreObject.getEngine().processBlock (buffer.getArrayOfReadPointers(), numChannels,
                                                          buffer.getArrayOfWritePointers(), numChannels,
                                                          (size_t) buffer.getNumSamples(),
                                                          &midiInputEvents, nullptr);

    // A block the engine skipped while its patcher was swapped must not pass the input on.
    if (! ran)
        buffer.clear();
}

//==============================================================================
void TesseraAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto maximumBlock = (size_t) juce::jmax (1, maximumExpectedSamplesPerBlock);
    const auto channels = (size_t) juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    coreObject.prepareToProcess (sampleRate, maximumBlock, channels, channels);

    midiInputEvents.reserve (midiEventsReserved + maximumBlock);
    midiOutputEvents.reserve (midiEventsReserved + maximumBlock);
    parameterChangeTime.set (getEngineTimeAhead (0));
}

void TesseraAudioProcessor::releaseResources()
{
}

template <typename SampleType>
void TesseraAudioProcessor::processWholeBlock (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi)
{
    // Whichever thread the host runs this block on, what it hands the engine allocates nothing.
    const Tessera::Engine::BlockThreadScope blockThread (coreObject.getEngine());
    const auto start = coreObject.getEngine().getCurrentTime();
    sendHostTransport (readHostPosition (buffer.getNumSamples()), start);
    parameterChangeTime.set (start);

    processWithEngine (midi, [this, &buffer] { runEngine (buffer); });

    parameterChangeTime.set (getEngineTimeAhead (0));
}

void TesseraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processWholeBlock (buffer, midi);
}

void TesseraAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processWholeBlock (buffer, midi);
}

juce::AudioProcessorEditor* TesseraAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool TesseraAudioProcessor::hasEditor() const
{
    return true;
}

const juce::String TesseraAudioProcessor::getName() const
{
    return JucePlugin_Name;
}

bool TesseraAudioProcessor::acceptsMidi() const
{
    return coreObject.getNumMidiInputPorts() > 0;
}

bool TesseraAudioProcessor::producesMidi() const
{
    return coreObject.getNumMidiOutputPorts() > 0;
}

bool TesseraAudioProcessor::isMidiEffect() const
{
    // An Audio Unit MIDI processor keeps its audio output, but JUCE's other wrappers and its
    // standalone player give a MIDI effect no audio channels at all.
    return JucePlugin_IsMidiEffect && wrapperType == wrapperType_AudioUnit;
}

double TesseraAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

//==============================================================================
void TesseraAudioProcessor::eventsAvailable()
{
    // Called on the audio thread, which must not post messages: posting takes the message
    // queue's lock. The poller on the message thread sees the flag instead.
    engineEventsPending.store (true);
}

// The interface's own drain has already updated the value the host parameter reads; a change the
// patch makes itself is not announced to the host.
void TesseraAudioProcessor::handleParameterEvent (const Tessera::ParameterEvent&) {}

// The patch's MIDI reaches the host through the block's own output list.
void TesseraAudioProcessor::handleMidiEvent (const Tessera::MidiEvent&) {}

void TesseraAudioProcessor::handleMessageEvent (const Tessera::MessageEvent& event)
{
    if (event.tag == latencyMessageTag && event.type == Tessera::MessageEvent::Number)
        setLatencySamples ((int) event.number);

    // Whoever a listener removes while it is called is not called after it, and nobody is called
    // twice; a listener added meanwhile waits for the next message.
    for (callPosition = messageListeners.size(); --callPosition >= 0;)
        messageListeners.getUnchecked (callPosition)->handleMessage (event);
}

void TesseraAudioProcessor::handlePresetEvent (const Tessera::PresetEvent&) {}

// The bridge is itself where the engine's transport comes from.
void TesseraAudioProcessor::handleTempoEvent (const Tessera::TempoEvent&) {}
void TesseraAudioProcessor::handleTransportEvent (const Tessera::TransportEvent&) {}
void TesseraAudioProcessor::handleBeatTimeEvent (const Tessera::BeatTimeEvent&) {}
void TesseraAudioProcessor::handleTimeSignatureEvent (const Tessera::TimeSignatureEvent&) {}
void TesseraAudioProcessor::handlePatcherInitEvent (const Tessera::PatcherInitEvent&) {}
void TesseraAudioProcessor::handleBBUEvent (const Tessera::BBUEvent&) {}

//==============================================================================
TesseraAudioProcessor::EngineEventPoller::EngineEventPoller (TesseraAudioProcessor& ownerToUse)
    : owner (ownerToUse)
{
    startTimer (engineEventPollIntervalMs);
}

TesseraAudioProcessor::EngineEventPoller::~EngineEventPoller()
{
    // Some wrappers destroy the processor on a host thread while the message thread runs on; the
    // lock waits for a callback in progress, and none starts once the timer is stopped under it.
    const juce::MessageManagerLock lock;
    stopTimer();
}

void TesseraAudioProcessor::EngineEventPoller::timerCallback()
{
    owner.drainEngineEvents();
}
