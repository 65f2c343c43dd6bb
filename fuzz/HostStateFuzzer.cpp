// Host state as a host hands it over: a processor made through the plug-in's entry point restores
// the bytes, plays a few blocks and saves its state, which it must be able to read again. The
// output of the blocks must stay finite, whatever the state held. One processor takes every
// input, as a host restores one state after another into an instance (undo, a session switch);
// making one costs far more than a restore.

#include "FuzzSupport.h"

#include "CustomAudioProcessor.h"
#include "ProcessorState.h"

#include <cmath>
#include <limits>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numBlocks = 4;

    // Left alive when libFuzzer ends the process: JUCE's statics go before a static would.
    juce::AudioProcessor* processor = nullptr;

    void playBlocks()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            buffer.clear();
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + block, (juce::uint8) 100), block * 7);
            processor->processBlock (buffer, midi);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        Fuzz::fail ("a restored state made the output " + juce::String (buffer.getSample (channel, i)));
        }
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Fuzz::isolateDataFolders (true);
    Fuzz::startMessageThread();

    processor = createPluginFilter();
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    Fuzz::atShutDown ([] { delete processor; processor = nullptr; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    processor->setStateInformation (data, (int) size);
    Fuzz::dispatchPendingMessages();
    playBlocks();

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    if (const auto reread = ProcessorState::fromHostStateData (saved.getData(), (int) saved.getSize()); ! reread.wasOk())
        Fuzz::fail ("the processor cannot read the state it saved: " + reread.error);

    return 0;
}
