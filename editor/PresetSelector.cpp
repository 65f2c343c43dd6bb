/*
 * Shows the current preset's name and steps through the preset files. The preset controller's
 * action messages only trigger a repaint, and paint() then reads the name and changed mark afresh,
 * so nothing here can go stale. The buttons open windows or call step().
 */
#include "PresetSelector.h"

#include "PresetUiController.h"
#include "WindowManager.h"

PresetSelector::PresetSelector (WindowManager& windowManagerToUse)
    : windowManager (windowManagerToUse)
{
    browseButton.textColour = juce::Colours::black;

    for (auto* button : std::initializer_list<juce::Component*> { &browseButton, &saveButton, &previousButton, &nextButton })
        addAndMakeVisible (button);

    browseButton.setJustification (juce::Justification::right);

    // Each handler is the last thing its button does; none of them can delete this selector.
    browseButton.onClick = [this] { windowManager.open (WindowType::presetBrowser); };
    saveButton.onClick = [this] { windowManager.open (WindowType::presetSave); };
    previousButton.onClick = [this] { step (-1); };
    nextButton.onClick = [this] { step (1); };

    repaint();
    windowManager.presets.addActionListener (this);
}

PresetSelector::~PresetSelector()
{
    // The controller must not keep calling a selector that is gone.
    windowManager.presets.removeActionListener (this);
}

void PresetSelector::actionListenerCallback (const juce::String&)
{
    repaint();
}

void PresetSelector::resized()
{
    saveButton.setBounds (24, 0, 24, 24);
    previousButton.setBounds (48, 0, 24, 24);
    nextButton.setBounds (72, 0, 24, 24);
    browseButton.setBounds (0, 24, getWidth() - 8, 22);
}

void PresetSelector::paint (juce::Graphics&)
{
    // A component paints before its children, so the button already has the new name when it draws
    // in the same pass.
    browseButton.setName (getPresetText());
}

juce::String PresetSelector::getPresetText() const
{
    const auto& presets = windowManager.presets;
    const auto current = presets.getCurrentPreset();

    if (! current.has_value() || current->getFullPathName().isEmpty() || current->isDirectory())
        return noPresetText;

    // A changed "Dark Room.preset" reads "Dark Room*".
    return current->getFileNameWithoutExtension() + (presets.isDirty() ? "*" : "");
}

void PresetSelector::step (int direction)
{
    auto& presets = windowManager.presets;
    const auto files = presets.getPresetFiles (presets.getRootFolder());
    const auto current = presets.getCurrentPreset();
    const auto position = current.has_value() ? files.indexOf (*current) : -1;

    // Must come before the modulo below, which would divide by zero.
    if (files.isEmpty())
        return;

    // With five files, stepping back from 0 gives -1, which wraps to 4, and stepping on from 4
    // gives 5, which wraps to 0. When the current preset is not in the list, position is -1: next
    // takes the first file and previous the last.
    auto target = direction > 0 ? position + 1 : (position >= 0 ? position - 1 : -1);
    target = ((target % files.size()) + files.size()) % files.size();

    const auto& file = files.getReference (target);

    if (file.getFullPathName().isNotEmpty() && ! file.isDirectory())
        presets.selectPreset (file);
}
