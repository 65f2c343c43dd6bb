#pragma once

#include "FakePlayHead.h"
#include "HeapAllocationCounter.h"
#include "LockCounter.h"
#include "MessageLoop.h"
#include "ScopedEnvironmentVariable.h"

#include "CustomAudioProcessor.h"

#include "TesseraEngine.h"
#include "TesseraPlatform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

/** A host parameter by its identifier; a test failure, and the first parameter, if there is none. */
inline juce::RangedAudioParameter& parameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* candidate : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (candidate); ranged != nullptr && ranged->paramID == id)
            return *ranged;

    ADD_FAILURE() << "no parameter " << id;
    return *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters().getFirst());
}

/** Sets a parameter as a host's automation would, in its own range. */
inline void setValue (juce::AudioProcessor& processor, const juce::String& id, float value)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

/** A parameter's value in its own range. */
inline float getValue (juce::AudioProcessor& processor, const juce::String& id)
{
    auto& p = parameter (processor, id);
    return p.convertFrom0to1 (p.getValue());
}

/**
    Points the data folders at a fresh temporary folder for as long as it exists, before any
    processor is made: XDG_DATA_HOME at a home whose settings.xml keeps the update check off the
    network (or points it at a local server), and XDG_DATA_DIRS either at the factory content the
    build generated or at a system folder of its own, which starts empty or with a copy of the
    factory content that a test may change. The variables are put back and the folder deleted
    afterwards.
*/
class ProcessorDataFolders
{
public:
    enum class Content
    {
        factory,
        factoryCopy,
        none
    };

    /** A release-notes address other than the empty one may only name a server of the test's
        own on this machine.
    */
    explicit ProcessorDataFolders (Content content = Content::factory,
                                   const std::optional<juce::String>& midiNotes = std::nullopt,
                                   const juce::String& releaseNotesUrl = {})
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("kestrivel-processor-" + juce::Uuid().toString())),
          dataHome ("XDG_DATA_HOME", getHome().getFullPathName().toStdString()),
          dataDirs ("XDG_DATA_DIRS", (content == Content::factory ? juce::String (KESTRIVEL_TEST_CONTENT_ROOT)
                                                                  : getSystemFolder().getFullPathName()).toStdString())
    {
        getUserFolder().createDirectory();
        getSystemFolder().createDirectory();

        if (content == Content::factoryCopy)
            getFactoryContent().copyDirectoryTo (getSystemContent());

        juce::XmlElement settings ("SETTINGS");
        settings.setAttribute ("releaseNotesUrl", releaseNotesUrl);

        if (midiNotes.has_value())
            settings.setAttribute ("midiNotes", *midiNotes);

        getUserFolder().getChildFile ("settings.xml").replaceWithText (settings.toString());
    }

    ~ProcessorDataFolders()
    {
        root.deleteRecursively();
    }

    juce::File getHome() const                  { return root.getChildFile ("home"); }
    juce::File getUserFolder() const            { return getHome().getChildFile ("Varnholmics/Kestrivel"); }
    juce::File getSystemFolder() const          { return root.getChildFile ("system"); }
    juce::File getSystemContent() const         { return getSystemFolder().getChildFile ("Varnholmics/Kestrivel"); }

    /** The folder of the default kit's samples in the copy of the factory content. */
    juce::File getDefaultKitSamples() const     { return getSystemContent().getChildFile ("Kits/Pellwick/Kit01"); }

    /** Copies the default kit, in the copy of the factory content, to another identifier of the
        same provider, and answers its sample folder.
    */
    juce::File copyDefaultKit (const juce::String& identifier) const
    {
        const auto folder = getSystemContent().getChildFile ("Kits/Pellwick");
        folder.getChildFile ("Kit01.xml").copyFileTo (folder.getChildFile (identifier + ".xml"));
        folder.getChildFile ("Kit01").copyDirectoryTo (folder.getChildFile (identifier));
        return folder.getChildFile (identifier);
    }

    static juce::File getFactoryContent()       { return juce::File (KESTRIVEL_TEST_CONTENT_ROOT).getChildFile ("Varnholmics/Kestrivel"); }

private:
    const juce::File root;
    const ScopedEnvironmentVariable dataHome, dataDirs;

    JUCE_DECLARE_NON_COPYABLE (ProcessorDataFolders)
};

/**
    The plug-in as a host runs it, made through the entry point and prepared at 48 kHz: the test's
    thread plays both the audio thread (processBlock) and the message thread (between blocks,
    the engine's events are drained and pending messages delivered). It records the patch's
    outport messages.
*/
class ProcessorTestHost final  : private TesseraAudioProcessor::MessageListener
{
public:
    static constexpr double sampleRate = 48000.0;

    struct Message
    {
        Tessera::MessageTag tag;
        std::vector<double> values;
    };

    explicit ProcessorTestHost (int blockSizeToUse = 32)
        : blockSize (blockSizeToUse),
          buffer (2, blockSizeToUse)
    {
        midi.ensureSize (4096);
        processor->setPlayHead (&playHead);
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        getProcessor().addMessageListener (this);
    }

    ~ProcessorTestHost()
    {
        if (processor != nullptr)
            getProcessor().removeMessageListener (this);
    }

    CustomAudioProcessor& getProcessor()    { return dynamic_cast<CustomAudioProcessor&> (*processor); }
    Tessera::Engine& getEngine()            { return getProcessor().getCoreObject().getEngine(); }

    /** One host block with the given MIDI input; for each counter given, what the block call
        alone did is added to audioThreadAllocations and audioThreadFrees, or audioThreadLocks.
    */
    void processBlock (const juce::MidiBuffer& input = {},
                       const ScopedHeapAllocationCounter* allocations = nullptr,
                       const ScopedLockCounter* locks = nullptr)
    {
        buffer.clear();
        midi.clear();
        midi.addEvents (input, 0, -1, 0);

        const auto allocationsBefore = allocations != nullptr ? allocations->getNumAllocations() : 0;
        const auto freesBefore = allocations != nullptr ? allocations->getNumFrees() : 0;
        const auto locksBefore = locks != nullptr ? locks->getNumLocks() : 0;
        processor->processBlock (buffer, midi);

        if (locks != nullptr)
            audioThreadLocks += locks->getNumLocks() - locksBefore;

        if (allocations != nullptr)
        {
            audioThreadAllocations += allocations->getNumAllocations() - allocationsBefore;
            audioThreadFrees += allocations->getNumFrees() - freesBefore;
        }

        for (int channel = 0; channel < 2; ++channel)
            output[(size_t) channel].insert (output[(size_t) channel].end(),
                                             buffer.getReadPointer (channel),
                                             buffer.getReadPointer (channel) + blockSize);
    }

    /** What the message thread does between blocks. */
    void runMessageThread()
    {
        getProcessor().drainEngineEvents();
        dispatchPendingMessages();
    }

    void play (int numBlocks)
    {
        for (int i = 0; i < numBlocks; ++i)
        {
            processBlock();
            runMessageThread();
        }
    }

    /** Plays blocks until done answers true; false when ten seconds pass first. */
    bool playUntil (const std::function<bool()>& done)
    {
        const auto giveUp = juce::Time::getMillisecondCounter() + 10000;

        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > giveUp)
                return false;

            play (4);
            juce::Thread::sleep (1);
        }

        return true;
    }

    /** Whether all 28 sample slots of the patch hold a block handed in by the kit loader. */
    bool allSlotsFilled()
    {
        const auto& slots = getEngine().getExternalDataRefList();

        if (slots.size() != 28)
            return false;

        for (const auto* slot : slots)
            if (slot->currentData == nullptr || slot->dataRef->data == nullptr)
                return false;

        return true;
    }

    /** Plays until the default kit is in every slot and the kit manager is done. */
    bool playUntilKitLoaded()
    {
        return playUntil ([this] { return allSlotsFilled() && getProcessor().getKitManager().getState() == KitManager::State::loaded; });
    }

    juce::String saveState()
    {
        juce::MemoryBlock data;
        processor->getStateInformation (data);
        return data.toString();
    }

    void restoreState (const juce::String& text)
    {
        processor->setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    }

    /** The recorded messages of one outport, which are then forgotten. */
    std::vector<Message> takeMessages (const char* outport)
    {
        const auto tag = Tessera::computeMessageTag (outport);
        std::vector<Message> taken, kept;

        for (auto& message : messages)
            (message.tag == tag ? taken : kept).push_back (std::move (message));

        messages = std::move (kept);
        return taken;
    }

    void clearOutput()
    {
        for (auto& channel : output)
            channel.clear();
    }

    const int blockSize;
    std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
    FakePlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::array<std::vector<float>, 2> output;
    std::vector<Message> messages;
    int audioThreadAllocations = 0;
    int audioThreadFrees = 0;
    int audioThreadLocks = 0;

private:
    void handleMessage (const Tessera::MessageEvent& event) override
    {
        Message message;
        message.tag = event.tag;

        if (event.type == Tessera::MessageEvent::Number)
            message.values.push_back (event.number);
        else if (event.type == Tessera::MessageEvent::List && event.list != nullptr)
            for (uint64_t i = 0; i < event.list->size(); ++i)
                message.values.push_back ((*event.list)[i]);

        messages.push_back (std::move (message));
    }
};
