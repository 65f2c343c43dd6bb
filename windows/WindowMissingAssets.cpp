#include "WindowMissingAssets.h"

#include "WindowFont.h"
#include "WindowManager.h"

WindowMissingAssets::WindowMissingAssets (WindowManager& managerToUse)
    : Window (managerToUse, windowTitle)
{
}

void WindowMissingAssets::paintContent (juce::Graphics& g)
{
    // At the size of the framework's default font, but in the window font like every window text.
    static const auto messageHeight = juce::Font().getHeight();

    g.setColour (juce::Colours::white);
    g.setFont (WindowFont::make (typeface, messageHeight));
    g.drawText (message, getLocalBounds(), juce::Justification::centred, false);
}

void WindowMissingAssets::mouseUp (const juce::MouseEvent&)
{
    // The window has no buttons, so any click closes it; opening deletes this window, so it is
    // the last thing done here.
    auto& windows = manager;
    windows.open (WindowType::none);
}
