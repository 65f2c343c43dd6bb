#pragma once

#include "CcMappingsEditor.h"
#include "Window.h"
#include "WindowButton.h"
#include "WindowLookAndFeel.h"

/** The MIDI mappings window: the list editor of every CC mapping, drawn in the window's own flat
    look, and the way out.
*/
class WindowMidiCcMappings  : public Window
{
public:
    static constexpr const char* windowTitle = "Midi Mappings";

    explicit WindowMidiCcMappings (WindowManager& managerToUse);

    /** Lets go of its look before the look goes, so that no widget refers to it meanwhile. */
    ~WindowMidiCcMappings() override;

    CcMappingsEditor mappingsEditor;
    WindowButton closeButton { "Close" };
    WindowLookAndFeel look;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowMidiCcMappings)
};
