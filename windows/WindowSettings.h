#pragma once

#include "SettingsStore.h"
#include "Window.h"
#include "WindowButton.h"
#include "WindowLabel.h"

/** The settings window: the choice between the bright and the dark look, kept in the shared
    settings as "theme", and the way on to the maker's website, the credits, the updates, the MIDI
    CC mappings and the user guide.
*/
class WindowSettings  : public Window
{
public:
    static constexpr const char* websiteAddress = "https://www.varnholmics.example/";
    static constexpr const char* userGuideErrorTitle = "Error";
    static constexpr const char* userGuideErrorText = "Couldn't open the user guide from the plugin. "
                                                      "You should find it on your system, here:\n";

    explicit WindowSettings (WindowManager& managerToUse);
    ~WindowSettings() override;

    /** Whether the guide is a regular file that really lies in the folder: not a folder, a pipe
        or a device, and no link that leads out of it (or nowhere).
    */
    static bool isUsableUserGuide (const juce::File& guide, const juce::File& folder);

    WindowButton websiteButton { "Go to the varnholmics website" };
    WindowLabel themeLabel { "Theme", juce::Justification::left };
    WindowButton updatesButton { "Updates" };
    WindowButton midiMappingsButton { "MIDI CC Mappings" };
    WindowButton brightButton { "bright" };
    WindowButton darkButton { "dark" };
    WindowButton creditsButton { "Credits" };
    WindowButton userGuideButton { "User Guide" };
    WindowButton closeButton { "Close" };

    /** Keeps the shared settings loaded while the window is open; released first when it goes. */
    juce::SharedResourcePointer<SettingsStore> settings;

private:
    void showTheme (bool bright);
    void chooseTheme (bool bright);
    void openUserGuide();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowSettings)
};
