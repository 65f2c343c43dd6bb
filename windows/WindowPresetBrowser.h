#pragma once

#include "PresetBrowser.h"
#include "Window.h"

/** The window that holds the preset browser over the whole of it; the browser's cancel and
    confirm close it.
*/
class WindowPresetBrowser  : public Window
{
public:
    static constexpr const char* windowTitle = "Select Preset";

    explicit WindowPresetBrowser (WindowManager& manager);
    ~WindowPresetBrowser() override;

    void resized() override;

    std::unique_ptr<PresetBrowser> browser;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowPresetBrowser)
};
