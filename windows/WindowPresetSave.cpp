#include "WindowPresetSave.h"

#include "PresetUiController.h"
#include "WindowManager.h"
#include "WindowPresetOverwrite.h"

WindowPresetSave::WindowPresetSave (WindowManager& managerToUse)
    : Window (managerToUse, windowTitle)
{
    addAndMakeVisible (prompt);
    addAndMakeVisible (nameInput);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (confirmButton);
    addChildComponent (problem);

    prompt.setBounds (48, 248, 320, 32);
    nameInput.setBounds (48, 296, 320, 32);
    cancelButton.setBounds (160, 496, 96, 32);
    confirmButton.setBounds (272, 496, 96, 32);
    problem.setBounds (48, 336, 320, 144);

    cancelButton.onClick = [this]
    {
        auto& windows = manager;
        windows.open (WindowType::none);
    };

    confirmButton.onClick = [this] { save(); };
}

WindowPresetSave::~WindowPresetSave() = default;

void WindowPresetSave::showProblem (const juce::String& text)
{
    problem.text = text;
    problem.setVisible (true);
    problem.repaint();
}

void WindowPresetSave::save()
{
    // Saving and loading may replace this window, so what is needed afterwards is held here.
    auto& windows = manager;
    auto& presets = windows.presets;

    const auto name = nameInput.getText();

    juce::File target;

    if (const auto named = presets.getUserPresetFile (name, target); named.failed())
    {
        showProblem (named.getErrorMessage());
        return;
    }

    if (target.existsAsFile())
    {
        windows.open (WindowType::presetOverwrite);

        if (auto* overwrite = dynamic_cast<WindowPresetOverwrite*> (windows.getCurrentWindow()))
            overwrite->ask (target);

        return;
    }

    if (const auto saved = presets.savePreset (target); saved.failed())
    {
        showProblem (saved.getErrorMessage());
        return;
    }

    // A preset whose kit is missing opens the missing-assets window while it loads, which
    // closes this one; the window opened last closes that one too.
    presets.selectPreset (target);
    windows.open (WindowType::none);
}
