#pragma once

#include "Window.h"
#include "WindowButton.h"
#include "WindowInput.h"
#include "WindowLabel.h"
#include "WindowMultiLine.h"

/** The window that saves the current sound as a user preset under the name typed into it. It
    asks before replacing a preset of that name, and stays open to say why when a name is refused
    or the preset cannot be written.
*/
class WindowPresetSave  : public Window
{
public:
    static constexpr const char* windowTitle = "Save Preset";
    static constexpr const char* promptText = "Please, enter a preset name.";
    static constexpr const char* defaultName = "untitled";

    explicit WindowPresetSave (WindowManager& manager);
    ~WindowPresetSave() override;

    /** Shows why the preset was not saved, under the name field; the window stays open. */
    void showProblem (const juce::String& problem);

    WindowLabel prompt { promptText, juce::Justification::centred };
    WindowInput nameInput { defaultName };
    WindowButton cancelButton { "Cancel" };
    WindowButton confirmButton { "Confirm" };

    /** Why the last try did not save; hidden until there is something to say. */
    WindowMultiLine problem;

private:
    void save();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowPresetSave)
};
