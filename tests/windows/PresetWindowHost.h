#pragma once

#include "DesktopMouse.h"
#include "EditorWindowHost.h"

#include "Identifiers.h"
#include "WindowMissingAssets.h"

#include <sys/fsuid.h>
#include <unistd.h>

/**
    The preset windows' world: the test's data folders, and the plug-in with its own editor open,
    on the (virtual) display so that real clicks and keys reach it. A preset whose kit is missing
    opens the missing-assets window through the editor, as the processor's restore does.
*/
class PresetWindowHost
{
public:
    static constexpr const char* installedKit = "Kit01";
    static constexpr const char* missingKit = "Kit That Is Not There";

    /** The parameter that tells one test preset from another. */
    static constexpr const char* spreadId = "Spread";

    /** Off the desktop, the editor is only painted into pictures. */
    explicit PresetWindowHost (bool onDesktop = true)
    {
        if (onDesktop)
            editorHost.putOnDesktop();
    }

    CustomAudioProcessor& processor()       { return editorHost.getProcessor(); }
    PresetUiController& presets()           { return processor(); }
    CustomAudioEditor& editor()             { return editorHost.editor(); }
    WindowManager& manager()                { return editorHost.manager(); }
    juce::Component& layer()                { return editorHost.layer(); }
    EditorWindowHost& windowHost()          { return editorHost; }

    /** How many missing-assets windows the editor has shown so far. */
    int missingAssetsWindowsOpened() const  { return editorHost.getTimesOpened (WindowMissingAssets::windowTitle); }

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

    EditorTestFolders folders;

private:
    EditorWindowHost editorHost;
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
