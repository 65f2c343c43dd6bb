#include "CustomAudioProcessor.h"

#include "Identifiers.h"
#include "KestrivelPatch.h"
#include "TesseraEnumParameter.h"

CustomAudioProcessor::CustomAudioProcessor (const nlohmann::json& patcherDescriptionToUse)
    : TesseraAudioProcessor (std::make_unique<Tessera::KestrivelPatch>(), patcherDescriptionToUse),
      FloatChunker (chunkSize),
      DoubleChunker (chunkSize),
      parameterState (*this, &undoManager, Ids::KESTRIVEL, createParameterLayout (getCoreObject()))
{
}

CustomAudioProcessor::~CustomAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout CustomAudioProcessor::createParameterLayout (Tessera::CoreObject& core)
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
            layout.add (std::make_unique<TesseraEnumParameter> (index, info, core, versionHint));
        else
            layout.add (std::make_unique<TesseraFloatParameter> (index, info, core, versionHint));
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

    setLatencySamples (chunkSize);
}

bool CustomAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    for (const auto& input : layouts.inputBuses)
        if (! input.isDisabled())
            return false;

    return layouts.outputBuses.size() == 1
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void CustomAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    updatePlayingFlag();
    FloatChunker::processBlock (buffer, midi);
}

void CustomAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    updatePlayingFlag();
    DoubleChunker::processBlock (buffer, midi);
}

void CustomAudioProcessor::updatePlayingFlag()
{
    const auto* head = getPlayHead();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();

    playing.store (position.hasValue() && position->getIsPlaying());
}

void CustomAudioProcessor::processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi)
{
    processWithEngine (midi, [this, &chunk] { runEngine (chunk); });
}

void CustomAudioProcessor::processChunk (juce::AudioBuffer<double>& chunk, juce::MidiBuffer& midi)
{
    processWithEngine (midi, [this, &chunk] { runEngine (chunk); });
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

void CustomAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
}

void CustomAudioProcessor::setStateInformation (const void*, int)
{
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CustomAudioProcessor (patcherDescription);
}
