#pragma once

#include "DesktopMouse.h"
#include "IsolatedDataFolders.h"
#include "RecordingOpener.h"
#include "EditorWindowHost.h"

#include "Identifiers.h"
#include "SettingsStore.h"
#include "WindowSettings.h"

#include <optional>

/**
    Data folders of the test's own, then the plug-in with its own editor on the desktop, with a
    recording opener in the editor's window manager, so that nothing a window opens is ever
    launched, and the update check stays off the network. Nothing a test stores in the settings
    outlives it. No kit is installed in these folders, so the editor opens with the missing-assets
    window, which opening the settings replaces.
*/
class SettingsWindowHost
{
public:
    SettingsWindowHost()
    {
        windows.putOnDesktop();
    }

    ~SettingsWindowHost()
    {
        closeMessageBoxes();
    }

    WindowManager& manager()        { return windows.manager(); }
    juce::ValueTree& settings()     { return store->tree; }

    /** Sets "theme" to the value, or takes it away, before a window reads it. */
    void storeTheme (std::optional<bool> theme)
    {
        if (theme.has_value())
            settings().setProperty (Ids::theme, *theme, nullptr);
        else
            settings().removeProperty (Ids::theme, nullptr);
    }

    WindowSettings* openSettings()
    {
        manager().open (WindowType::settings);
        return dynamic_cast<WindowSettings*> (manager().getCurrentWindow());
    }

    void click (juce::Component& child)
    {
        mouse.click (mouse.centreOf (child));
    }

    /** The message box on the desktop, if one is shown. */
    static juce::AlertWindow* findMessageBox()
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
                return box;

        return nullptr;
    }

    /** Written before the plug-in reads its settings: with no release-notes address its update
        check stays off the network.
    */
    static bool keepUpdateCheckOffline (const IsolatedDataFolders& dataFolders)
    {
        juce::XmlElement xml ("SETTINGS");
        xml.setAttribute ("releaseNotesUrl", juce::String());
        return dataFolders.getUserFolder().createDirectory() && dataFolders.getSettingsFile().replaceWithText (xml.toString());
    }

    static void closeMessageBoxes()
    {
        for (int attempts = 0; attempts < 10; ++attempts)
        {
            auto* box = findMessageBox();

            if (box == nullptr)
                return;

            if (box->isCurrentlyModal (false))
                box->exitModalState (0);
            else
                delete box;

            dispatchPendingMessages();
        }
    }

    IsolatedDataFolders folders;
    const bool offline = keepUpdateCheckOffline (folders);
    EditorWindowHost windows;
    RecordingOpener& opener = RecordingOpener::installIn (windows.manager());
    DesktopMouse mouse { windows.layer() };
    juce::SharedResourcePointer<SettingsStore> store;
};
