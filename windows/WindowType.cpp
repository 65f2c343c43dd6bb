/*
 * Maps a window number to a newly built window. The caller owns the result, and the manager passed
 * in must outlive it, because the windows' buttons call back into it.
 */
#include "WindowType.h"

#include "WindowCredits.h"
#include "WindowMidiCcMappings.h"
#include "WindowMissingAssets.h"
#include "WindowPresetBrowser.h"
#include "WindowPresetOverwrite.h"
#include "WindowPresetSave.h"
#include "WindowSettings.h"
#include "WindowUpdates.h"

std::unique_ptr<Window> WindowType::createWindow (int type, WindowManager& manager)
{
    // The type is a plain int, so numbers outside the enum can arrive: 4 builds the settings
    // window, while 0 (none) and 7 both reach the default.
    switch (type)
    {
        case presetBrowser:     return std::make_unique<WindowPresetBrowser> (manager);
        case presetSave:        return std::make_unique<WindowPresetSave> (manager);
        case presetOverwrite:   return std::make_unique<WindowPresetOverwrite> (manager);
        case settings:          return std::make_unique<WindowSettings> (manager);
        case credits:           return std::make_unique<WindowCredits> (manager);
        case updates:           return std::make_unique<WindowUpdates> (manager);
        case missingAssets:     return std::make_unique<WindowMissingAssets> (manager);
        case midiCcMappings:    return std::make_unique<WindowMidiCcMappings> (manager);
        default:                return nullptr;
    }
}
