#include "CustomAudioProcessor.h"

CustomAudioProcessor::CustomAudioProcessor (const nlohmann::json& patcherDescriptionToUse)
    : juce::AudioProcessor (toBusesProperties (PatcherDescription::makeBuses (patcherDescriptionToUse,
                                                                              numPatchInputChannels,
                                                                              numPatchOutputChannels))),
      FloatChunker (chunkSize),
      DoubleChunker (chunkSize)
{
}

CustomAudioProcessor::~CustomAudioProcessor() = default;

juce::AudioProcessor::BusesProperties CustomAudioProcessor::toBusesProperties (const PatcherDescription::Buses& buses)
{
    BusesProperties properties;

    for (const auto& bus : buses.inputs)
        properties.addBus (true, bus.name, bus.channels);

    for (const auto& bus : buses.outputs)
        properties.addBus (false, bus.name, bus.channels);

    return properties;
}

void CustomAudioProcessor::prepareToPlay (double, int maximumExpectedSamplesPerBlock)
{
    // Only the adapter of the precision in use is prepared; the other one stays empty.
    if (getProcessingPrecision() == doublePrecision)
        DoubleChunker::prepare (maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());
    else
        FloatChunker::prepare (maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());

    setLatencySamples (chunkSize);
}

void CustomAudioProcessor::releaseResources()
{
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
    FloatChunker::processBlock (buffer, midi);
}

void CustomAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    DoubleChunker::processBlock (buffer, midi);
}

void CustomAudioProcessor::processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi)
{
    chunk.clear();
    midi.clear();
}

void CustomAudioProcessor::processChunk (juce::AudioBuffer<double>& chunk, juce::MidiBuffer& midi)
{
    chunk.clear();
    midi.clear();
}

juce::AudioProcessorEditor* CustomAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool CustomAudioProcessor::hasEditor() const
{
    return true;
}

const juce::String CustomAudioProcessor::getName() const
{
    return JucePlugin_Name;
}

bool CustomAudioProcessor::acceptsMidi() const
{
    return true;
}

bool CustomAudioProcessor::producesMidi() const
{
    return true;
}

bool CustomAudioProcessor::isMidiEffect() const
{
    // An Audio Unit MIDI processor keeps its audio output, but JUCE's other wrappers and its
    // standalone player give a MIDI effect no audio channels at all.
    return JucePlugin_IsMidiEffect && wrapperType == wrapperType_AudioUnit;
}

double CustomAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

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
