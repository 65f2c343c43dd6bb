#include "WindowPresetBrowser.h"

#include "WindowManager.h"

WindowPresetBrowser::WindowPresetBrowser (WindowManager& managerToUse)
    : Window (managerToUse, windowTitle)
{
    browser = std::make_unique<PresetBrowser> (manager.presets);
    addAndMakeVisible (*browser);

    // The manager, not this window: closing deletes the window while the browser's click is
    // still being handled.
    auto& windows = manager;
    browser->callback_on_close = [&windows] { windows.open (WindowType::none); };
}

WindowPresetBrowser::~WindowPresetBrowser()
{
    browser.reset();
}

void WindowPresetBrowser::resized()
{
    if (browser != nullptr)
        browser->setBounds (getLocalBounds());
}
