#include "WindowMidiCcMappings.h"

#include "CustomAudioProcessor.h"
#include "WindowManager.h"

WindowMidiCcMappings::WindowMidiCcMappings (WindowManager& managerToUse)
    : Window (managerToUse, windowTitle),
      mappingsEditor (managerToUse.processor.getCcMapper(), managerToUse.processor.getParameterState())
{
    setLookAndFeel (&look);

    addAndMakeVisible (mappingsEditor);
    addAndMakeVisible (closeButton);

    // Built before they were added, the editor's widgets made their parts in the default look.
    mappingsEditor.sendLookAndFeelChange();

    mappingsEditor.setBounds (8, 120, 400, 328);
    closeButton.setBounds (240, 496, 128, 32);

    closeButton.onClick = [&windows = manager] { windows.open (WindowType::none); };
}

WindowMidiCcMappings::~WindowMidiCcMappings()
{
    setLookAndFeel (nullptr);
}
