#include "CustomAudioProcessor.h"

#include "DataFolders.h"
#include "EditorLink.h"
#include "EmbeddedResources.h"
#include "Identifiers.h"
#include "KestrivelPatch.h"
#include "ProcessorState.h"
#include "ReleaseNotesAddress.h"
#include "TesseraEnumParameter.h"

namespace
{
    void log (const juce::String& message)
    {
        juce::Logger::writeToLog (message);
    }

    /** A name from a state, as a log line shows it: a state may hold one of any length. */
    juce::String quote (const juce::String& name)
    {
        constexpr int maxShownLength = 60;
        return "\"" + (name.length() > maxShownLength ? name.substring (0, maxShownLength) + "..." : name) + "\"";
    }
} // namespace

CustomAudioProcessor::CustomAudioProcessor (const nlohmann::json& patcherDescriptionToUse)
    : TesseraAudioProcessor (std::make_unique<Tessera::KestrivelPatch>(), patcherDescriptionToUse),
      FloatChunker (chunkSize),
      DoubleChunker (chunkSize),
      parameterState (*this, &undoManager, Ids::KESTRIVEL, createParameterLayout (getCoreObject(), getParameterChangeTime())),
      kitManager (getCoreObject().getEngine(),
                  [this] (const juce::String& inport, const std::vector<float>& values) -> KitSlotSettings::SentList
                  {
                      return sendInportList (Tessera::computeMessageTag (inport.toRawUTF8()), values.data(), (int) values.size());
                  },
                  getCommonDataFolder().getChildFile ("Kits")),
      versionChecker (releaseNotesUrl (settings->tree[Ids::releaseNotesUrl])),
      ccMapper ([this] (juce::StringRef parameterId) -> juce::AudioProcessorParameter*
                {
                    return parameterState.getParameter (parameterId);
                }),
      faderLooper (*parameterState.getParameter (Ids::Fader.toString())),
      updateNotice (versionChecker, settingsAccess, [this] () -> UpdateNotice::Editor*
                    {
                        auto* editor = EditorLink::findOpenEditor (*this);
                        return editor != nullptr ? &editor->getUpdateNoticeBanner() : nullptr;
                    })
{
    versionChecker.startThread();
    requestDefaultKit();

    for (const auto& parameterId : listenedParameterIds)
        parameterState.addParameterListener (parameterId, this);

    sendNoteTable();
    faderLooper.loadRecording (EmbeddedResources::onboardingLoop_mid, (size_t) EmbeddedResources::onboardingLoop_midSize);
    startTimer (UpdateNotice::timerIntervalMs);

    // Known from the start, so that a host reading it before it first prepares the plug-in, or
    // an instance it never prepares, sees the delay that every block really has.
    setLatencySamples (chunkSize);
    oneControlChange.ensureSize (64);
}

CustomAudioProcessor::~CustomAudioProcessor()
{
    stopTimer();

    for (const auto& parameterId : listenedParameterIds)
        parameterState.removeParameterListener (parameterId, this);
}

juce::StringArray CustomAudioProcessor::getParameterIds() const
{
    juce::StringArray ids;

    for (const auto& child : parameterState.state)
        ids.add (child[Ids::id].toString());

    return ids;
}

juce::StringArray CustomAudioProcessor::getListenedParameterIds() const
{
    auto ids = parameterIds;
    ids.removeString (Ids::Fader.toString());
    ids.removeString (Ids::looperClear.toString());
    return ids;
}

void CustomAudioProcessor::requestDefaultKit()
{
    requestKit ({ defaultKitProvider, defaultKitIdentifier });
}

// The request is remembered whether or not the kit is there: a project opened where its kit is
// missing, or saved while the kit still loads, must keep naming the kit it asked for.
void CustomAudioProcessor::requestKit (const ProcessorState::KitRequest& request)
{
    {
        const std::lock_guard<std::mutex> lock (requestedKitLock);
        requestedKit = request;
    }

    if (const auto kit = kitManager.findKit (request.provider, request.kit))
    {
        kitManager.loadKit (*kit);
        return;
    }

    log ("The kit " + quote (request.kit) + " of " + quote (request.provider) + " is not installed");
    missingAssets = true;
}

ProcessorState::KitRequest CustomAudioProcessor::getRequestedKit() const
{
    const std::lock_guard<std::mutex> lock (requestedKitLock);
    return requestedKit;
}

void CustomAudioProcessor::sendNoteTable()
{
    const auto table = SettingsStore::parseMidiNotes (settings->tree[Ids::midiNotes].toString());

    for (const auto& problem : table.problems)
        log ("Settings: " + problem);

    noteTable = sendInportList (Tessera::computeMessageTag (Ids::midiNotes.toString().toRawUTF8()), table.notes.data(), (int) table.notes.size());
}

juce::AudioProcessorValueTreeState::ParameterLayout CustomAudioProcessor::createParameterLayout (Tessera::CoreObject& core,
                                                                                               const ParameterChangeTime& changeTime)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (Tessera::ParameterIndex index = 0; index < core.getNumParameters(); ++index)
    {
        Tessera::ParameterInfo info;
        core.getParameterInfo (index, &info);

        if (! info.visible)
            continue;

        // "Looper Clear" joined the plug-in in its second parameter version, the others in the first.
        const auto versionHint = juce::String (core.getParameterId (index)) == Ids::looperClear.toString() ? 2 : 1;

        if (info.enumValues != nullptr && info.steps > 0)
            layout.add (std::make_unique<TesseraEnumParameter> (index, info, core, changeTime, versionHint));
        else
            layout.add (std::make_unique<TesseraFloatParameter> (index, info, core, changeTime, versionHint));
    }

    // Host-side switches that the editor couples to "Quantize"; the patch has no counterpart.
    for (const auto& id : { Ids::Quant_Off, Ids::Quant_32nt, Ids::Quant_32n, Ids::Quant_16nt,
                            Ids::Quant_16n, Ids::Quant_8nt, Ids::Quant_8n, Ids::Quant_Ext })
    {
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id.toString(), 1 },
                                                                 id.toString(),
                                                                 false));
    }

    return layout;
}

//==============================================================================
void CustomAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The engine runs whole chunks only, so it must be ready for one even when the host's blocks
    // are shorter.
    TesseraAudioProcessor::prepareToPlay (sampleRate, juce::jmax (chunkSize, maximumExpectedSamplesPerBlock));

    // Only the adapter of the precision in use is prepared; the other one stays empty.
    if (getProcessingPrecision() == doublePrecision)
        DoubleChunker::prepare (maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());
    else
        FloatChunker::prepare (maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());
}

bool CustomAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    for (const auto& input : layouts.inputBuses)
        if (! input.isDisabled())
            return false;

    return layouts.outputBuses.size() == 1
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

// Everything a host block delivers takes effect at its first input sample: host parameter changes
// are stamped with its engine time, and so is whatever changed in the host's transport. What the
// block hands the engine goes through the producer kept for the thread running the blocks, which
// a host may change from one block to the next.
//
// The host's position is the time at which the block's output is heard. A host that makes up for
// the latency hands the plug-in its input that much ahead of that time (Ardour does so in both
// formats), so the engine, which runs on input time, gets the position carried on by the latency:
// a hit it sends on a grid line is then heard on that line.
template <typename SampleType>
void CustomAudioProcessor::processHostBlock (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const Tessera::Engine::BlockThreadScope blockThread (getCoreObject().getEngine());
    auto& adapter = static_cast<FixedBlockAudioProcessor<SampleType>&> (*this);
    const auto numSamples = buffer.getNumSamples();

    const auto blockStart = getEngineTimeAhead (adapter.getNumPendingSamples());
    getParameterChangeTime().set (blockStart);

    blockPlayHead.position = readHostPosition (numSamples);
    playing.store (blockPlayHead.position.hasValue() && blockPlayHead.position->getIsPlaying());

    faderLooper.processBlock (numSamples, getSampleRate(), &blockPlayHead);

    if (blockPlayHead.position.hasValue())
        sendHostTransport (HostPositionTracker::advance (*blockPlayHead.position, chunkSize, getEngineSampleRate()), blockStart);

    adapter.processBlock (buffer, midi);

    countDroppedMidiMessages (adapter.takeNumDroppedMidiMessages());
    getParameterChangeTime().set (getEngineTimeAhead (adapter.getNumPendingSamples()));
}

void CustomAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processHostBlock (buffer, midi);
}

void CustomAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processHostBlock (buffer, midi);
}

// The CC mapper runs first, so that a mapped controller moves its parameter in the chunk in which
// it arrives. It leaves the MIDI as it is, so the patch sees the controllers too.
template <typename SampleType>
void CustomAudioProcessor::processEngineChunk (juce::AudioBuffer<SampleType>& chunk, juce::MidiBuffer& midi)
{
    mapControlChanges (midi);
    processWithEngine (midi, [this, &chunk] { runEngine (chunk); });
}

// Each controller is handed to the mapper on its own, so that the change it makes is stamped with
// the controller's own sample. Changes the mapper held back while its mappings were busy are older
// than anything in this chunk and go to its first sample.
void CustomAudioProcessor::mapControlChanges (const juce::MidiBuffer& midi)
{
    auto& changeTime = getParameterChangeTime();
    changeTime.set (getEngineTimeAhead (0));
    ccMapper.process (noMidi);

    for (const auto event : midi)
    {
        if (event.numBytes != 3 || (event.data[0] & 0xf0) != 0xb0)
            continue;

        changeTime.set (getEngineTimeAhead (event.samplePosition));
        oneControlChange.clear();
        oneControlChange.addEvent (event.data, event.numBytes, 0);
        ccMapper.process (oneControlChange);
    }
}

void CustomAudioProcessor::processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi)
{
    processEngineChunk (chunk, midi);
}

void CustomAudioProcessor::processChunk (juce::AudioBuffer<double>& chunk, juce::MidiBuffer& midi)
{
    processEngineChunk (chunk, midi);
}

//==============================================================================
int CustomAudioProcessor::getNumPrograms()
{
    return 1;
}

int CustomAudioProcessor::getCurrentProgram()
{
    return 0;
}

void CustomAudioProcessor::setCurrentProgram (int)
{
}

const juce::String CustomAudioProcessor::getProgramName (int)
{
    return {};
}

void CustomAudioProcessor::changeProgramName (int, const juce::String&)
{
}

//==============================================================================
juce::ValueTree CustomAudioProcessor::getState()
{
    // Read from the parameters themselves rather than from a copy of the parameter state tree:
    // copying the tree brings it up to date first, which records the change in the undo
    // history, and neither belongs to the host's threads.
    std::vector<ProcessorState::ParameterValue> values;
    values.reserve ((size_t) parameterIds.size());

    for (const auto& parameterId : parameterIds)
        if (const auto value = getLiveValue (parameterId))
            values.push_back ({ parameterId, *value });

    return ProcessorState::makeState (getRequestedKit(), values);
}

void CustomAudioProcessor::setState (const juce::ValueTree& state)
{
    if (applyState (state))
        finishRestore (false);
}

bool CustomAudioProcessor::applyState (const juce::ValueTree& state)
{
    if (! ProcessorState::isState (state))
    {
        log ("Ignored a state of type \"" + state.getType().toString() + "\"; nothing was changed");
        return false;
    }

    const juce::ScopedLock lock (restoreLock);
    requestKit (ProcessorState::getKitRequest (state));

    juce::StringArray problems;
    const auto restored = ProcessorState::prepareForRestore (state, [this] (const juce::String& id) { return getLiveValue (id); }, problems);

    for (const auto& problem : problems)
        log ("Restored state: " + problem);

    // Through the parameters, as the framework's own restore sets them, but on this thread and
    // at once: their values are what the host reads back and what the next save holds.
    for (const auto& child : restored)
    {
        auto* parameter = parameterState.getParameter (child[Ids::id].toString());
        const auto* live = parameterState.getRawParameterValue (child[Ids::id].toString());

        if (parameter == nullptr || live == nullptr)
            continue;

        const auto value = (float) static_cast<double> (child[Ids::value]);

        if (value != live->load())
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    return true;
}

void CustomAudioProcessor::finishRestore (bool forgetPreset)
{
    const auto finish = [this, forgetPreset]
    {
        // The copy brings the tree up to date with the restored values, so that the history
        // cleared next does not gain them afterwards as a change to undo.
        parameterState.copyState();
        undoManager.clearUndoHistory();

        if (forgetPreset)
            selectPreset ({});

        showMissingAssetsInOpenEditor();
    };

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        finish();
        return;
    }

    // Never waited for: a host that restores from its own thread may hold up the message thread.
    // The processor may be gone by the time the message thread gets to it.
    juce::MessageManager::callAsync ([weakThis = juce::WeakReference<CustomAudioProcessor> (this), finish]
    {
        if (weakThis.get() != nullptr)
            finish();
    });
}

void CustomAudioProcessor::showMissingAssetsInOpenEditor()
{
    if (auto* editor = EditorLink::findOpenEditor (*this))
        if (takeMissingAssets())
            editor->openMissingAssetsWindow();
}

std::optional<float> CustomAudioProcessor::getLiveValue (const juce::String& parameterId) const
{
    if (const auto* value = parameterState.getRawParameterValue (parameterId))
        return value->load();

    return std::nullopt;
}

void CustomAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto text = ProcessorState::toHostStateText (getState(), ccMapper.toValueTree());
    destData.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::AudioProcessorEditor* CustomAudioProcessor::createEditor()
{
    return EditorLink::createEditor (*this);
}

void CustomAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto read = ProcessorState::fromHostStateData (data, sizeInBytes);

    if (! read.wasOk())
    {
        log ("Ignored the host's state: " + read.error + "; nothing was changed");
        return;
    }

    if (const auto leftOut = read.describeLeftOut(); leftOut.isNotEmpty())
        log ("Host state: " + leftOut);

    {
        const juce::ScopedLock lock (restoreLock);
        ccMapper.fromValueTree (read.tree);
        applyState (read.tree);
    }

    finishRestore (true);
}

//==============================================================================
void CustomAudioProcessor::parameterChanged (const juce::String&, float)
{
    markDirty();
}

void CustomAudioProcessor::timerCallback()
{
    if (! updateNotice.poll())
        stopTimer();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CustomAudioProcessor (patcherDescription);
}
