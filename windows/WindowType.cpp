#include "WindowType.h"

#include "WindowMissingAssets.h"
#include "WindowPresetBrowser.h"
#include "WindowPresetOverwrite.h"
#include "WindowPresetSave.h"

std::unique_ptr<Window> WindowType::createWindow (int type, WindowManager& manager)
{
    switch (type)
    {
        case presetBrowser:     return std::make_unique<WindowPresetBrowser> (manager);
        case presetSave:        return std::make_unique<WindowPresetSave> (manager);
        case presetOverwrite:   return std::make_unique<WindowPresetOverwrite> (manager);
        case missingAssets:     return std::make_unique<WindowMissingAssets> (manager);
        default:                return nullptr;
    }
}
