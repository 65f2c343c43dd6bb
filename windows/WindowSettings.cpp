#include "WindowSettings.h"

#include "DataFolders.h"
#include "Identifiers.h"
#include "NumberText.h"
#include "WindowManager.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <optional>

namespace
{
    /** The path with every link resolved, or nothing when it leads nowhere. */
    std::optional<juce::File> realPathOf (const juce::File& file)
    {
        char resolved[PATH_MAX];

        if (::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
            return {};

        return juce::File (juce::String::fromUTF8 (resolved));
    }
}

WindowSettings::WindowSettings (WindowManager& managerToUse)
    : Window (managerToUse, settingsTitle)
{
    for (auto* widget : std::initializer_list<juce::Component*> { &websiteButton, &themeLabel, &updatesButton,
                                                                  &midiMappingsButton, &brightButton, &darkButton,
                                                                  &creditsButton, &userGuideButton, &closeButton })
        addAndMakeVisible (widget);

    themeLabel.setBounds (48, 160, 320, 32);
    brightButton.setBounds (168, 160, 96, 32);
    darkButton.setBounds (272, 160, 96, 32);
    websiteButton.setBounds (48, 240, 320, 32);
    creditsButton.setBounds (48, 280, 320, 32);
    updatesButton.setBounds (48, 320, 320, 32);
    midiMappingsButton.setBounds (48, 360, 320, 32);
    userGuideButton.setBounds (48, 400, 320, 32);
    closeButton.setBounds (240, 496, 128, 32);

    // The theme buttons lie over the label's right part.
    themeLabel.maximumTextWidth = brightButton.getX() - themeLabel.getX() - 8;

    showTheme (NumberText::varToBool (settings->tree.getProperty (Ids::theme)).value_or (false));

    brightButton.onClick = [this] { chooseTheme (true); };
    darkButton.onClick = [this] { chooseTheme (false); };

    // The website's failure is not shown: the browser is the desktop's business.
    websiteButton.onClick = [this] { manager.opener->open (websiteAddress); };
    userGuideButton.onClick = [this] { openUserGuide(); };

    // Opening another window takes this one away, so each handler keeps only the manager and
    // opens as its last step.
    const auto opens = [this] (int type)
    {
        return [&windows = manager, type] { windows.open (type); };
    };

    creditsButton.onClick = opens (WindowType::credits);
    updatesButton.onClick = opens (WindowType::updates);
    midiMappingsButton.onClick = opens (WindowType::midiCcMappings);
    closeButton.onClick = opens (WindowType::none);
}

WindowSettings::~WindowSettings() = default;

void WindowSettings::showTheme (bool bright)
{
    brightButton.selected = bright;
    darkButton.selected = ! bright;
    brightButton.repaint();
    darkButton.repaint();
}

void WindowSettings::chooseTheme (bool bright)
{
    showTheme (bright);

    // The tree tells its listeners (the editor among them) only when the value changes; the
    // last holder of the settings writes them to the file.
    settings->tree.setProperty (Ids::theme, bright, nullptr);
}

bool WindowSettings::isUsableUserGuide (const juce::File& guide, const juce::File& folder)
{
    const auto realGuide = realPathOf (guide);
    const auto realFolder = realPathOf (folder);

    if (! realGuide.has_value() || ! realFolder.has_value() || ! realGuide->isAChildOf (*realFolder))
        return false;

    struct stat info {};
    return ::stat (realGuide->getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

void WindowSettings::openUserGuide()
{
    const auto folder = getCommonDataFolder();
    const auto guide = folder.getChildFile (userGuideFileName);

    // xdg-open starts even for a file that is not there, and would then fail out of sight.
    if (isUsableUserGuide (guide, folder) && manager.opener->open (juce::URL (guide).toString (false)))
        return;

    // The box is tied to no component: it keeps a plain pointer to the one it is given, and this
    // window may go (with the editor) while the box is still up.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (userGuideErrorTitle)
                                      .withMessage (userGuideErrorText + guide.getFullPathName())
                                      .withButton ("OK"),
                                  nullptr);
}
