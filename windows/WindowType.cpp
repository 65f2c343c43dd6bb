#include "WindowType.h"

#include "WindowCredits.h"
#include "WindowMidiCcMappings.h"
#include "WindowMissingAssets.h"
#include "WindowSettings.h"

std::unique_ptr<Window> WindowType::createWindow (int type, WindowManager& manager)
{
    switch (type)
    {
        case settings:          return std::make_unique<WindowSettings> (manager);
        case credits:           return std::make_unique<WindowCredits> (manager);
        case missingAssets:     return std::make_unique<WindowMissingAssets> (manager);
        case midiCcMappings:    return std::make_unique<WindowMidiCcMappings> (manager);
        default:                return nullptr;
    }
}
