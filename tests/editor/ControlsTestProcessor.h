#pragma once

#include "MessageLoop.h"

#include "CustomAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

/**
    The plug-in's processor as a host makes it, for the controls to bind to. The test's thread is
    the message thread; blocks run on it too when a test needs the patch to answer.
*/
class ControlsTestProcessor
{
public:
    static constexpr int blockSize = 32;

    ControlsTestProcessor()
    {
        processor->setRateAndBufferSizeDetails (48000.0, blockSize);
        processor->prepareToPlay (48000.0, blockSize);
    }

    CustomAudioProcessor& get()    { return static_cast<CustomAudioProcessor&> (*processor); }

    juce::RangedAudioParameter* find (const juce::String& identifier)
    {
        return get().getParameterState().getParameter (identifier);
    }

    juce::RangedAudioParameter& parameter (const juce::String& identifier)
    {
        auto* found = find (identifier);

        if (found == nullptr)
            throw std::runtime_error ("the processor has no parameter " + identifier.toStdString());

        return *found;
    }

    /** As a host's automation sets it, on the calling thread. */
    void setNormalised (const juce::String& identifier, float value)
    {
        parameter (identifier).setValueNotifyingHost (value);
    }

    float getNormalised (const juce::String& identifier)
    {
        return parameter (identifier).getValue();
    }

    /** Runs a few blocks and hands what the patch sent to the message listeners. */
    void play (int numBlocks = 4)
    {
        for (int i = 0; i < numBlocks; ++i)
        {
            buffer.clear();
            midi.clear();
            processor->processBlock (buffer, midi);
            get().drainEngineEvents();
            dispatchPendingMessages();
        }
    }

private:
    std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};
