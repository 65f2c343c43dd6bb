#include "WindowType.h"

#include "WindowMissingAssets.h"
#include "WindowUpdates.h"

std::unique_ptr<Window> WindowType::createWindow (int type, WindowManager& manager)
{
    switch (type)
    {
        case missingAssets:     return std::make_unique<WindowMissingAssets> (manager);
        case updates:           return std::make_unique<WindowUpdates> (manager);
        default:                return nullptr;
    }
}
