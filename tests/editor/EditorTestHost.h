#pragma once

#include "FakePlayHead.h"
#include "MessageLoop.h"
#include "ScopedEnvironmentVariable.h"

#include "CustomAudioEditor.h"
#include "CustomAudioProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>
#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

/**
    Data folders of a test's own, set before any processor is made: XDG_DATA_HOME at a home whose
    settings.xml holds the given settings (and keeps the update check off the network unless
    they name a server), XDG_DATA_DIRS at the factory content the build generated, or at an empty
    system folder of its own that the test may fill. Put back and deleted afterwards.
*/
class EditorDataFolders
{
public:
    enum class Content
    {
        factory,
        ownFolder
    };

    explicit EditorDataFolders (Content content = Content::factory, const std::map<juce::String, juce::String>& settings = {})
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("kestrivel-editor-" + juce::Uuid().toString())),
          dataHome ("XDG_DATA_HOME", getHome().getFullPathName().toStdString()),
          dataDirs ("XDG_DATA_DIRS", (content == Content::factory ? juce::String (KESTRIVEL_TEST_CONTENT_ROOT)
                                                                  : getSystemFolder().getFullPathName()).toStdString())
    {
        getUserFolder().createDirectory();
        getSystemContent().createDirectory();

        juce::XmlElement xml ("SETTINGS");
        xml.setAttribute ("releaseNotesUrl", "");

        for (const auto& [key, value] : settings)
            xml.setAttribute (key, value);

        getUserFolder().getChildFile ("settings.xml").replaceWithText (xml.toString());
    }

    ~EditorDataFolders()
    {
        root.deleteRecursively();
    }

    juce::File getHome() const            { return root.getChildFile ("home"); }
    juce::File getUserFolder() const      { return getHome().getChildFile ("Varnholmics/Kestrivel"); }
    juce::File getSystemFolder() const    { return root.getChildFile ("system"); }

    /** The common data folder while the content is the test's own. */
    juce::File getSystemContent() const   { return getSystemFolder().getChildFile ("Varnholmics/Kestrivel"); }

private:
    const juce::File root;
    const ScopedEnvironmentVariable dataHome, dataDirs;

    JUCE_DECLARE_NON_COPYABLE (EditorDataFolders)
};

/** The trigger indexes of the "Trig" messages the patch sent, as they are handed out. */
class TrigRecorder  : public TesseraAudioProcessor::MessageListener
{
public:
    explicit TrigRecorder (CustomAudioProcessor& processorToWatch) : processor (processorToWatch)   { processor.addMessageListener (this); }
    ~TrigRecorder()                                                                                  { processor.removeMessageListener (this); }

    void handleMessage (const Tessera::MessageEvent& message) override
    {
        if (message.tag == Tessera::computeMessageTag ("Trig") && message.list != nullptr && message.list->size() > 0)
            indexes.push_back ((int) (*message.list)[0]);
    }

    CustomAudioProcessor& processor;
    std::vector<int> indexes;
};

/**
    The plug-in as a host runs it, with its editor opened and closed the way a host does: the
    editor becomes the processor's active editor. The test's thread is the message thread, and
    plays the audio thread too between messages when a test needs the patch to answer.
*/
class EditorTestHost
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 32;

    EditorTestHost()
    {
        processor->setPlayHead (&playHead);
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    ~EditorTestHost()
    {
        closeEditor();
        dispatchPendingMessages();
    }

    CustomAudioProcessor& getProcessor()    { return static_cast<CustomAudioProcessor&> (*processor); }

    CustomAudioEditor& openEditor()
    {
        auto* editor = dynamic_cast<CustomAudioEditor*> (processor->createEditorIfNeeded());

        if (editor == nullptr)
            throw std::runtime_error ("the processor made no editor of its own");

        return *editor;
    }

    CustomAudioEditor* getEditor()          { return dynamic_cast<CustomAudioEditor*> (processor->getActiveEditor()); }

    void closeEditor()
    {
        delete processor->getActiveEditor();
    }

    juce::RangedAudioParameter& parameter (const juce::String& identifier)
    {
        if (auto* found = getProcessor().getParameterState().getParameter (identifier))
            return *found;

        throw std::runtime_error ("the processor has no parameter " + identifier.toStdString());
    }

    /** The choice index of a choice parameter. */
    int getChoice (const juce::String& identifier)
    {
        auto& choice = parameter (identifier);
        return juce::roundToInt (choice.convertFrom0to1 (choice.getValue()));
    }

    void setChoice (const juce::String& identifier, int index)
    {
        auto& choice = parameter (identifier);
        choice.setValueNotifyingHost (choice.convertTo0to1 ((float) index));
    }

    /** Blocks as the audio thread runs them, each followed by what the message thread does. */
    void play (int numBlocks = 4)
    {
        for (int i = 0; i < numBlocks; ++i)
        {
            processBlock();
            getProcessor().drainEngineEvents();
            dispatchPendingMessages();
        }
    }

    void processBlock()
    {
        buffer.clear();
        midi.clear();
        processor->processBlock (buffer, midi);
    }

    std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
    FakePlayHead playHead;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};
