#pragma once

#include "FakePlayHead.h"
#include "PatcherDescription.h"
#include "RecordingPatcher.h"
#include "TesseraAudioProcessor.h"

#include <gtest/gtest.h>

/** The bridge on its own, running a test patcher over whole host blocks. */
class BridgeTestProcessor  : public TesseraAudioProcessor
{
public:
    explicit BridgeTestProcessor (Tessera::PatcherInterface* patcherToOwn)
        : TesseraAudioProcessor (std::unique_ptr<Tessera::PatcherInterface> (patcherToOwn), patcherDescription)
    {
    }

    int getNumPrograms() override                               { return 1; }
    int getCurrentProgram() override                            { return 0; }
    void setCurrentProgram (int) override                       {}
    const juce::String getProgramName (int) override            { return {}; }
    void changeProgramName (int, const juce::String&) override  {}
    void getStateInformation (juce::MemoryBlock&) override      {}
    void setStateInformation (const void*, int) override        {}
};

/** A bridge at 48 kHz with 32-sample host blocks, its patcher and a play head the test sets. */
class BridgeFixture  : public testing::Test
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 32;
    static constexpr double msPerSample = 1000.0 / sampleRate;

protected:
    BridgeFixture()
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** One host block; midi holds the block's input on entry and its output on return. */
    void processBlock (juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    void processBlock()
    {
        juce::MidiBuffer midi;
        processBlock (midi);
    }

    RecordingPatcher* const patcher = new RecordingPatcher();   // owned by the processor's engine
    BridgeTestProcessor processor { patcher };
    FakePlayHead playHead;
};
