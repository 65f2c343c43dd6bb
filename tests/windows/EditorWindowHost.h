#pragma once

#include "MessageLoop.h"
#include "ScopedEnvironmentVariable.h"

#include "CustomAudioEditor.h"
#include "CustomAudioProcessor.h"
#include "Identifiers.h"
#include "SettingsStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

/**
    Data folders of the test's own, in place before any processor is made: a user folder whose
    settings.xml keeps the update check off the network, and a common folder holding the default
    kit (copied from the factory content the build generates) and nothing else. Both preset folders
    start empty. The variables are put back and everything is deleted afterwards.
*/
class EditorTestFolders
{
public:
    EditorTestFolders()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("kestrivel-editor-windows-" + juce::Uuid().toString())),
          dataHome ("XDG_DATA_HOME", root.getChildFile ("home").getFullPathName().toStdString()),
          dataDirs ("XDG_DATA_DIRS", root.getChildFile ("system").getFullPathName().toStdString())
    {
        getUserFolder().createDirectory();
        getCommonFolder().createDirectory();

        juce::XmlElement settings ("SETTINGS");
        settings.setAttribute ("releaseNotesUrl", "");
        getUserFolder().getChildFile ("settings.xml").replaceWithText (settings.toString());

        juce::File (KESTRIVEL_TEST_CONTENT_ROOT).getChildFile ("Varnholmics/Kestrivel/Kits")
            .copyDirectoryTo (getCommonFolder().getChildFile ("Kits"));
    }

    ~EditorTestFolders()
    {
        // A folder the test made read-only must not keep its files from going.
        for (const auto& folder : root.findChildFiles (juce::File::findDirectories, true))
            folder.setReadOnly (false);

        root.deleteRecursively();
    }

    juce::File getRoot() const                 { return root; }
    juce::File getUserFolder() const           { return root.getChildFile ("home/Varnholmics/Kestrivel"); }
    juce::File getCommonFolder() const         { return root.getChildFile ("system/Varnholmics/Kestrivel"); }
    juce::File getUserPresets() const          { return getUserFolder().getChildFile ("User Presets"); }
    juce::File getFactoryPresets() const       { return getCommonFolder().getChildFile ("Factory Presets"); }

    /** Every file and folder below the root, with each file's size and contents' hash, so that two
        listings differ when anything was written anywhere.
    */
    juce::StringArray listEverything() const
    {
        juce::StringArray listing;

        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = entry.getFile();
            auto line = file.getRelativePathFrom (root);

            if (! entry.isDirectory())
                line << "\t" << file.getSize() << "\t" << juce::String (file.loadFileAsString().hashCode64());

            listing.add (line);
        }

        listing.sort (false);
        return listing;
    }

private:
    const juce::File root;
    const ScopedEnvironmentVariable dataHome, dataDirs;

    JUCE_DECLARE_NON_COPYABLE (EditorTestFolders)
};

/**
    The plug-in as a host runs it: the processor made by the plug-in's entry point, prepared, and
    its own editor made by the host's call for it, so that the windows open in the editor's window
    layer through its window manager. putOnDesktop makes the editor a window on the (virtual)
    display, so that mouse events reach it through its peer. It counts the windows of each title
    put on the layer, so that a test sees a window that opened and closed again within one action.
*/
class EditorWindowHost  : private juce::ComponentListener
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 32;

    EditorWindowHost()
    {
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        openEditor();
    }

    ~EditorWindowHost() override
    {
        closeEditor();
        dispatchPendingMessages();
    }

    CustomAudioProcessor& getProcessor()    { return static_cast<CustomAudioProcessor&> (*processor); }

    CustomAudioEditor& editor()
    {
        if (openedEditor == nullptr)
            throw std::runtime_error ("no editor is open");

        return *openedEditor;
    }

    WindowManager& manager()                { return editor().windowManager; }
    juce::Component& layer()                { return editor().windowLayer; }

    /** Opens the processor's editor as a host does, when none is open. */
    CustomAudioEditor& openEditor()
    {
        if (openedEditor == nullptr)
        {
            openedEditor = dynamic_cast<CustomAudioEditor*> (processor->createEditorIfNeeded());

            if (openedEditor == nullptr)
                throw std::runtime_error ("the processor made no editor of its own");

            // A window that the editor's construction opened is counted at once.
            openedEditor->windowLayer.addComponentListener (this);
            countWindowsOnLayer();
        }

        return *openedEditor;
    }

    /** As a host closes its editor window: the editor is deleted, windows and all. */
    void closeEditor()
    {
        if (openedEditor != nullptr)
            openedEditor->windowLayer.removeComponentListener (this);

        delete processor->getActiveEditor();
        openedEditor = nullptr;
    }

    void putOnDesktop()
    {
        editor().setTopLeftPosition (40, 40);
        editor().addToDesktop (0);
        editor().setVisible (true);
        dispatchPendingMessages();
    }

    /** Shows the bright or the dark look, as the settings window does. */
    void chooseTheme (bool bright)
    {
        juce::SharedResourcePointer<SettingsStore> settings;
        settings->tree.setProperty (Ids::theme, bright, nullptr);
    }

    /** The layer's children that are windows, from the bottom. */
    juce::Array<Window*> getWindowsOnLayer()
    {
        juce::Array<Window*> windows;

        for (auto* child : layer().getChildren())
            if (auto* window = dynamic_cast<Window*> (child))
                windows.add (window);

        return windows;
    }

    /** How many windows of the title have been put on the editor's layer so far. */
    int getTimesOpened (const juce::String& title) const
    {
        const auto found = timesOpened.find (title);
        return found != timesOpened.end() ? found->second : 0;
    }

private:
    void componentChildrenChanged (juce::Component&) override
    {
        countWindowsOnLayer();
    }

    void countWindowsOnLayer()
    {
        static const juce::Identifier counted ("countedByTheTest");

        for (auto* window : getWindowsOnLayer())
        {
            if (! window->getProperties().contains (counted))
            {
                window->getProperties().set (counted, true);
                ++timesOpened[window->title];
            }
        }
    }

    std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
    CustomAudioEditor* openedEditor = nullptr;
    std::map<juce::String, int> timesOpened;
};
