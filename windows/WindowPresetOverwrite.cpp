/*
 * Asks whether an existing preset file may be replaced and carries out the answer. The save window
 * opens this one and then calls ask(), which stores the file that overwrite() later writes to.
 * Cancel leads back to the save window, as does a failed write.
 */
#include "WindowPresetOverwrite.h"

#include "PresetUiController.h"
#include "WindowManager.h"
#include "WindowPresetSave.h"

WindowPresetOverwrite::WindowPresetOverwrite (WindowManager& managerToUse)
    : Window (managerToUse, windowTitle)
{
    addAndMakeVisible (question);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (confirmButton);

    question.setBounds (48, 208, 320, 176);
    cancelButton.setBounds (160, 496, 96, 32);
    confirmButton.setBounds (272, 496, 96, 32);

    cancelButton.onClick = [this]
    {
        // Opening another window can delete this one together with this handler, so the manager is
        // taken into a local first.
        auto& windows = manager;
        windows.open (WindowType::presetSave);
    };

    confirmButton.onClick = [this] { overwrite(); };
}

WindowPresetOverwrite::~WindowPresetOverwrite() = default;

juce::String WindowPresetOverwrite::makeQuestion (const juce::String& presetName)
{
    return "A preset with the name \"" + presetName + "\" already exists, would you like to overwrite?";
}

void WindowPresetOverwrite::ask (const juce::File& presetFile)
{
    targetFile = presetFile;
    question.text = makeQuestion (presetFile.getFileNameWithoutExtension());
    question.repaint();
}

void WindowPresetOverwrite::overwrite()
{
    // Every step below may replace this window, so what is needed is held here.
    auto& windows = manager;
    auto& presets = windows.presets;
    // A copy, not a reference: targetFile goes with this window, but the path is still needed
    // afterwards.
    const auto target = targetFile;

    if (const auto saved = presets.savePreset (target); saved.failed())
    {
        // Back to the name, with the reason: nothing was replaced.
        windows.open (WindowType::presetSave);

        if (auto* save = dynamic_cast<WindowPresetSave*> (windows.getCurrentWindow()))
        {
            // The reopened save window is newly built and starts with "untitled", so the name is
            // put back.
            save->nameInput.setText (target.getFileNameWithoutExtension(), juce::dontSendNotification);
            save->showProblem (saved.getErrorMessage());
        }

        return;
    }

    presets.selectPreset (target);
    windows.open (WindowType::none);
}
