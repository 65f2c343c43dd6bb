/*
 * Assembles a control's MIDI mapping menu from the mapper's state at that moment and leaves the
 * work to callbacks that run when an item is chosen. The template at the end finds the open editor
 * and hands its look and window manager to build, which does the rest. Each callback carries a
 * weak pointer to the control and tests it before touching the mapper or the window manager, which
 * are captured by reference.
 */
#include "ParameterMapPopupMenu.h"

#include "CustomAudioEditor.h"
#include "ParameterSlider.h"
#include "ParameterToggleButton.h"
#include "WindowManager.h"

namespace
{
    MidiCcMapping makeMapping (int ccNumber, const juce::Identifier& parameterIdentifier)
    {
        MidiCcMapping mapping;
        mapping.ccNumber = ccNumber;
        mapping.parameterIdentifier = parameterIdentifier;
        mapping.min = 0.0f;
        mapping.max = 1.0f;
        mapping.lastValue = 0;
        return mapping;
    }
}

juce::PopupMenu ParameterMapPopupMenu::build (juce::Component& control,
                                              MidiCcMapper& mapper,
                                              const juce::RangedAudioParameter& parameter,
                                              juce::LookAndFeel& look,
                                              WindowManager& windowManager)
{
    // The menu may be chosen from after its control, and with it the editor, has gone; the
    // control lives inside the editor, which lives inside the processor's lifetime, so while
    // the control is there, so are the mapper and the window manager.
    const juce::Component::SafePointer<juce::Component> controlWatch (&control);
    // Copied into the callbacks, so that none of them needs the parameter reference after build
    // has returned.
    const juce::Identifier parameterIdentifier (parameter.paramID);
    const auto name = parameter.getName (maximumNameLength);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);

    menu.addItem ("Open MIDI mapping settings", [controlWatch, &windowManager]
    {
        if (controlWatch != nullptr)
            windowManager.open (WindowType::midiCcMappings);
    });

    menu.addSeparator();

    // A negative index means that no learn is waiting. While one waits, even for another
    // parameter, the map and learn items give way to the abort.
    if (mapper.getLearnIndex() < 0)
    {
        juce::PopupMenu ccNumbers;
        ccNumbers.setLookAndFeel (&look);

        // Runs from 0 to 122. Each callback copies ccNumber, since the loop variable is gone by
        // the time an item is chosen.
        for (int ccNumber = 0; ccNumber < numMappableCcs; ++ccNumber)
            ccNumbers.addItem (MidiCcMapper::getCcName (ccNumber), [controlWatch, &mapper, parameterIdentifier, ccNumber]
            {
                if (controlWatch != nullptr)
                    mapper.addMapping (makeMapping (ccNumber, parameterIdentifier));
            });

        menu.addSubMenu ("Map " + name + " to CC", ccNumbers);

        menu.addItem ("Learn CC for " + name, [controlWatch, &mapper, parameterIdentifier]
        {
            if (controlWatch == nullptr)
                return;

            mapper.beginLearn (parameterIdentifier);
            controlWatch->repaint();
        });
    }
    else
    {
        menu.addItem ("Abort MIDI learn", [controlWatch, &mapper]
        {
            if (controlWatch == nullptr)
                return;

            mapper.endLearn();
            controlWatch->repaint();
        });
    }

    for (const auto& mapping : mapper.getMappings())
    {
        // Two mappings of this parameter, say to CC 7 and CC 11, give two unmap items; one that
        // still holds the placeholder number gives none.
        if (mapping.parameterIdentifier.toString() != parameter.paramID || mapping.ccNumber == MidiCcMapping::placeholderCc)
            continue;

        // By parameter and CC, not by place: a restore may have sorted the list since.
        menu.addItem ("Unmap CC " + MidiCcMapper::getCcName (mapping.ccNumber),
                      [controlWatch, &mapper, parameterIdentifier, ccNumber = mapping.ccNumber]
                      {
                          if (controlWatch != nullptr)
                              mapper.removeMapping (parameterIdentifier, ccNumber);
                      });
    }

    return menu;
}

template <typename Control>
juce::PopupMenu getParameterMapPopupMenu (Control& control,
                                          CustomAudioProcessor& processor,
                                          const juce::RangedAudioParameter& parameter)
{
    // Read under the processor's editor lock; the host opens and closes editors on this thread.
    auto* editor = dynamic_cast<CustomAudioEditor*> (processor.getActiveEditor());

    // The cast gives null both when no editor is open and when the open one is of another class;
    // either way the menu is empty.
    if (editor == nullptr)
        return {};

    // The casts give both branches the one type that the conditional needs. Any theme other than
    // the bright one gets the dark look.
    auto& look = editor->theme == CustomAudioEditor::brightTheme ? static_cast<juce::LookAndFeel&> (editor->brightLook)
                                                                  : static_cast<juce::LookAndFeel&> (editor->darkLook);

    return ParameterMapPopupMenu::build (control, processor.getCcMapper(), parameter, look, editor->windowManager);
}

// The template's body stands only in this .cpp, so each control type used elsewhere is
// instantiated here; a further type without its own line would compile but fail to link.
template juce::PopupMenu getParameterMapPopupMenu<ParameterSlider> (ParameterSlider&, CustomAudioProcessor&,
                                                                    const juce::RangedAudioParameter&);
template juce::PopupMenu getParameterMapPopupMenu<ParameterToggleButton> (ParameterToggleButton&, CustomAudioProcessor&,
                                                                          const juce::RangedAudioParameter&);
