#include "WindowType.h"

#include "WindowMissingAssets.h"

std::unique_ptr<Window> WindowType::createWindow (int type, WindowManager& manager)
{
    switch (type)
    {
        case missingAssets:     return std::make_unique<WindowMissingAssets> (manager);
        default:                return nullptr;
    }
}
