#pragma once

#include "Window.h"

/** The notice that the kit asked for is not installed: one white message in the middle of the
    window. A click anywhere closes it.
*/
class WindowMissingAssets  : public Window
{
public:
    static constexpr const char* windowTitle = "Missing Assets";
    static constexpr const char* message = "Assets not found, please re-run the installer.";

    explicit WindowMissingAssets (WindowManager& managerToUse);

    void paintContent (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowMissingAssets)
};
