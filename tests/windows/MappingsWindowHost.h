#pragma once

#include "DesktopMouse.h"
#include "ListPrinters.h"
#include "WindowTestHost.h"

#include "CcMappingsEditor.h"
#include "MidiCcMapper.h"
#include "WindowMidiCcMappings.h"

/**
    A processor with the MIDI mappings window open in the stand-in editor on the desktop, with the
    mapper's list as the test sets it up beforehand, and the control changes a host would hand the
    mapper.
*/
class MappingsWindowHost
{
public:
    MappingsWindowHost()
    {
        windows.putOnDesktop();
    }

    ~MappingsWindowHost()
    {
        windows.manager().open (WindowType::none);
        dispatchPendingMessages();
    }

    CustomAudioProcessor& processor()       { return windows.getProcessor(); }
    MidiCcMapper& mapper()                  { return processor().getCcMapper(); }
    WindowManager& manager()                { return windows.manager(); }
    juce::Component& layer()                { return windows.layer(); }

    juce::RangedAudioParameter& parameter (const juce::String& identifier)
    {
        auto* found = processor().getParameterState().getParameter (identifier);
        jassert (found != nullptr);
        return *found;
    }

    static MidiCcMapping mappingOf (int ccNumber, const juce::String& identifier, float min = 0.0f, float max = 1.0f)
    {
        MidiCcMapping mapping;
        mapping.ccNumber = ccNumber;
        mapping.parameterIdentifier = identifier;
        mapping.min = min;
        mapping.max = max;
        return mapping;
    }

    void addMappings (std::initializer_list<MidiCcMapping> mappings)
    {
        for (const auto& mapping : mappings)
            mapper().addMapping (mapping);
    }

    WindowMidiCcMappings& open()
    {
        manager().open (WindowType::midiCcMappings);
        auto* window = dynamic_cast<WindowMidiCcMappings*> (manager().getCurrentWindow());
        jassert (window != nullptr);
        return *window;
    }

    CcMappingsEditor& editor()
    {
        auto* window = dynamic_cast<WindowMidiCcMappings*> (manager().getCurrentWindow());
        jassert (window != nullptr);
        return window->mappingsEditor;
    }

    CcMappingsEditor::Item& row (int index)     { return *editor().items[index]; }

    /** A real click through the peer, with the queued messages delivered afterwards or not. */
    void click (juce::Component& widget, bool deliverQueuedMessages = true)
    {
        const auto position = mouse.centreOf (widget);
        mouse.press (position);
        mouse.release (position, deliverQueuedMessages);
    }

    /** What a host hands the mapper in one chunk: one control change on channel 1. */
    void sendControlChange (int ccNumber, int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, ccNumber, value), 0);
        mapper().process (midi);
    }

    /** The mapper's list as (parameter, CC, min, max) texts, in order. */
    juce::StringArray describeMappings()
    {
        juce::StringArray result;

        for (const auto& m : mapper().getMappings())
            result.add (m.parameterIdentifier.toString() + " " + juce::String (m.ccNumber) + " "
                        + juce::String (m.min, 3) + " " + juce::String (m.max, 3));

        return result;
    }

    /** The rows' names, (parameter, CC), in order. */
    juce::StringArray describeRows()
    {
        juce::StringArray result;

        for (auto* row : editor().items)
            result.add (row->parameterIdentifier.toString() + " " + juce::String (row->ccNumber));

        return result;
    }

private:
    WindowTestHost windows;
    DesktopMouse mouse { windows.layer() };
};
