#pragma once

#include "Window.h"
#include "WindowButton.h"
#include "WindowMultiLine.h"

/** The question the save window asks before it replaces a user preset of the same name. */
class WindowPresetOverwrite  : public Window
{
public:
    static constexpr const char* windowTitle = "Overwrite Preset";

    explicit WindowPresetOverwrite (WindowManager& manager);
    ~WindowPresetOverwrite() override;

    /** Asks about replacing this preset file. */
    void ask (const juce::File& presetFile);

    /** The sentence that asks about a preset of this name. */
    static juce::String makeQuestion (const juce::String& presetName);

    WindowMultiLine question;
    WindowButton cancelButton { "Cancel" };
    WindowButton confirmButton { "Confirm" };
    juce::File targetFile;

private:
    void overwrite();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowPresetOverwrite)
};
