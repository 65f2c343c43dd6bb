#pragma once

#include "DesktopMouse.h"
#include "ScopedEnvironmentVariable.h"
#include "WindowTestHost.h"

#include "Identifiers.h"
#include "PatcherDescription.h"
#include "ProcessorState.h"

#include <sys/fsuid.h>
#include <unistd.h>

/**
    Data folders of the test's own, in place before any processor is made: a user folder whose
    settings.xml keeps the update check off the network, and a common folder holding the default
    kit (copied from the factory content the build generates) and nothing else. Both preset folders
    start empty. The variables are put back and everything is deleted afterwards.
*/
class PresetTestFolders
{
public:
    PresetTestFolders()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("kestrivel-preset-windows-" + juce::Uuid().toString())),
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

    ~PresetTestFolders()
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

    JUCE_DECLARE_NON_COPYABLE (PresetTestFolders)
};

/**
    The processor as it behaves with an editor open: applying a state whose kit is not installed
    opens the missing-assets window in the middle of the load, as the processor does through the
    open editor's window manager.
*/
class ProcessorWithOpenEditor  : public CustomAudioProcessor
{
public:
    ProcessorWithOpenEditor()
        : CustomAudioProcessor (patcherDescription)
    {
    }

    void setState (const juce::ValueTree& state) override
    {
        const auto kitIsMissing = ProcessorState::isState (state) && ! isInstalled (ProcessorState::getKitRequest (state));

        CustomAudioProcessor::setState (state);

        if (kitIsMissing && windows != nullptr)
        {
            ++missingAssetsWindowsOpened;
            windows->open (WindowType::missingAssets);
        }
    }

    WindowManager* windows = nullptr;
    int missingAssetsWindowsOpened = 0;

private:
    bool isInstalled (const ProcessorState::KitRequest& kit)
    {
        return getKitManager().findKit (kit.provider, kit.kit).has_value();
    }
};

/**
    The preset windows' world: the test's data folders, the processor with an editor open, and
    the editor's window layer on the (virtual) display so that real clicks and keys reach it.
*/
class PresetWindowHost
{
public:
    static constexpr const char* installedKit = "Kit01";
    static constexpr const char* missingKit = "Kit That Is Not There";

    /** The parameter that tells one test preset from another. */
    static constexpr const char* spreadId = "Spread";

    /** Off the desktop, the layer can be shown inside a stand-in for the editor instead. */
    explicit PresetWindowHost (bool onDesktop = true)
    {
        processor().windows = &windows.manager();

        if (onDesktop)
            windows.putOnDesktop();
    }

    ~PresetWindowHost()
    {
        processor().windows = nullptr;
    }

    ProcessorWithOpenEditor& processor()    { return dynamic_cast<ProcessorWithOpenEditor&> (windows.getProcessor()); }
    PresetUiController& presets()           { return processor(); }
    WindowManager& manager()                { return windows.manager(); }
    juce::Component& layer()                { return windows.layer(); }
    WindowTestHost& windowHost()            { return windows; }

    template <typename WindowClass>
    WindowClass* window()
    {
        return dynamic_cast<WindowClass*> (manager().getCurrentWindow());
    }

    float getSpread()
    {
        return processor().getParameterState().getRawParameterValue (spreadId)->load();
    }

    void setSpread (float value)
    {
        auto* parameter = processor().getParameterState().getParameter (spreadId);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** A preset of the sound as it is, with "Spread" at the value and naming the kit. */
    juce::File writePreset (const juce::File& folder, const juce::String& name, float spread,
                            const juce::String& kit = installedKit)
    {
        auto state = processor().getState();
        state.setProperty (Ids::kit, kit, nullptr);

        for (auto child : state)
            if (child[Ids::id].toString() == spreadId)
                child.setProperty (Ids::value, spread, nullptr);

        const auto file = folder.getChildFile (name + ".preset");
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (state.toXmlString()));
        return file;
    }

    /** The spread a preset file holds. */
    static float spreadIn (const juce::File& preset)
    {
        const auto tree = juce::ValueTree::fromXml (preset.loadFileAsString());

        for (const auto& child : tree)
            if (child[Ids::id].toString() == spreadId)
                return (float) static_cast<double> (child[Ids::value]);

        return -1.0f;
    }

    PresetTestFolders folders;

private:
    WindowTestHost windows { std::make_unique<ProcessorWithOpenEditor>() };
};

/**
    Makes a folder refuse every write, for as long as it exists, as a folder the user may not
    write to does: its permissions say read-only, and a test run as root, whom permissions do not
    stop, gives up root's file-system privileges on this thread meanwhile.
*/
class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder (const juce::File& folderToProtect)
        : folder (folderToProtect)
    {
        folder.setReadOnly (true);

        if (::geteuid() == 0)
            ::setfsuid (nobody);
    }

    ~ScopedReadOnlyFolder()
    {
        if (::geteuid() == 0)
            ::setfsuid (0);

        folder.setReadOnly (false);
    }

    /** Whether a new file in the folder really cannot be made. */
    bool refusesWrites() const
    {
        const auto probe = folder.getChildFile ("probe");
        const auto made = probe.create().wasOk();

        if (made)
            probe.deleteFile();

        return ! made;
    }

private:
    static constexpr uid_t nobody = 65534;

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedReadOnlyFolder)
};
