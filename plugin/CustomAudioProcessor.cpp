#include "CustomAudioProcessor.h"

#include "DataFolders.h"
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
} // namespace

CustomAudioProcessor::CustomAudioProcessor (const nlohmann::json& patcherDescriptionToUse)
    : TesseraAudioProcessor (std::make_unique<Tessera::KestrivelPatch>(), patcherDescriptionToUse),
      FloatChunker (chunkSize),
      DoubleChunker (chunkSize),
      parameterState (*this, &undoManager, Ids::KESTRIVEL, createParameterLayout (getCoreObject(), getParameterChangeTime())),
      kitManager (getCoreObject().getEngine(),
                  [this] (const juce::String& inport, const std::vector<float>& values)
                  {
                      sendInportList (Tessera::computeMessageTag (inport.toRawUTF8()), values.data(), (int) values.size());
                  },
                  getCommonDataFolder().getChildFile ("Kits")),
      versionChecker (releaseNotesUrl (juce::SharedResourcePointer<SettingsStore>()->tree[Ids::releaseNotesUrl])),
      ccMapper ([this] (const juce::Identifier& parameterId) -> juce::AudioProcessorParameter*
                {
                    return parameterState.getParameter (parameterId.toString());
                }),
      faderLooper (*parameterState.getParameter (Ids::Fader.toString())),
      // The generic editor has no banner to show the notice in.
      updateNotice (versionChecker, settingsAccess, [] () -> UpdateNotice::Editor* { return nullptr; })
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

juce::StringArray CustomAudioProcessor::getListenedParameterIds() const
{
    juce::StringArray ids;

    for (const auto& child : parameterState.state)
    {
        const auto parameterId = child[Ids::id].toString();

        if (parameterId != Ids::Fader.toString() && parameterId != Ids::looperClear.toString())
            ids.add (parameterId);
    }

    return ids;
}

void CustomAudioProcessor::requestDefaultKit()
{
    requestKit (defaultKitProvider, defaultKitIdentifier);
}

void CustomAudioProcessor::requestKit (const juce::String& provider, const juce::String& kitIdentifier)
{
    if (const auto kit = kitManager.findKit (provider, kitIdentifier))
    {
        kitManager.loadKit (*kit);
        return;
    }

    log ("The kit \"" + kitIdentifier + "\" of \"" + provider + "\" is not installed");
    missingAssets = true;
}

void CustomAudioProcessor::sendNoteTable()
{
    const auto table = SettingsStore::parseMidiNotes (settings->tree[Ids::midiNotes].toString());

    for (const auto& problem : table.problems)
        log ("Settings: " + problem);

    sendInportList (Tessera::computeMessageTag (Ids::midiNotes.toString().toRawUTF8()), table.notes.data(), (int) table.notes.size());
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
// are stamped with its engine time, and so is whatever changed in the host's transport.
//
// The host's position is the time at which the block's output is heard. A host that makes up for
// the latency hands the plug-in its input that much ahead of that time (Ardour does so in both
// formats), so the engine, which runs on input time, gets the position carried on by the latency:
// a hit it sends on a grid line is then heard on that line.
template <typename SampleType>
void CustomAudioProcessor::processHostBlock (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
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
    return ProcessorState::fromParameterState (parameterState.copyState(), kitManager.getLoadedKit());
}

void CustomAudioProcessor::setState (const juce::ValueTree& state)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! ProcessorState::isState (state))
    {
        log ("Ignored a state of type \"" + state.getType().toString() + "\"; nothing was changed");
        return;
    }

    const auto request = ProcessorState::getKitRequest (state);
    requestKit (request.provider, request.kit);

    juce::StringArray problems;
    auto restored = ProcessorState::prepareForRestore (state, [this] (const juce::Identifier& id) { return getLiveValue (id); }, problems);

    for (const auto& problem : problems)
        log ("Restored state: " + problem);

    parameterState.replaceState (restored);
}

std::optional<float> CustomAudioProcessor::getLiveValue (const juce::Identifier& parameterId) const
{
    if (const auto* value = parameterState.getRawParameterValue (parameterId.toString()))
        return value->load();

    return std::nullopt;
}

void CustomAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto text = ProcessorState::toHostStateText (getState(), ccMapper.toValueTree());
    destData.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void CustomAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    juce::String problem;
    const auto state = ProcessorState::fromHostStateData (data, sizeInBytes, problem);

    if (! state.isValid())
    {
        log ("Ignored the host's state: " + problem + "; nothing was changed");
        return;
    }

    ccMapper.fromValueTree (state);

    // The current preset belongs to the message thread, so a host that restores from another
    // thread has it forgotten there, just before the rest of the restore.
    const auto forgetPresetLater = ! juce::MessageManager::existsAndIsCurrentThread();

    if (! forgetPresetLater)
        selectPreset ({});

    // The processor may be gone by the time the message thread gets to the restore.
    juce::MessageManager::callAsync ([weakThis = juce::WeakReference<CustomAudioProcessor> (this), state, forgetPresetLater]
    {
        if (auto* processor = weakThis.get())
        {
            if (forgetPresetLater)
                processor->selectPreset ({});

            processor->setState (state);
        }
    });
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
