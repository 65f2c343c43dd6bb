#pragma once

#include <memory>

class Window;
class WindowManager;

/** The numbers by which every caller names an overlay window. A number that names no window
    here opens none.
*/
namespace WindowType
{
    enum Value : int
    {
        none = 0,
        presetBrowser = 1,
        presetSave = 2,
        presetOverwrite = 3,
        settings = 4,
        credits = 5,
        updates = 6,
        missingAssets = 11,
        midiCcMappings = 12
    };

    /** A fresh window of the type for the manager, or nullptr for a number that builds no window. */
    std::unique_ptr<Window> createWindow (int type, WindowManager& manager);
}
