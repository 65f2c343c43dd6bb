#pragma once

#include "MidiCcMapper.h"

#include <juce_gui_basics/juce_gui_basics.h>

class WindowManager;

/**
    A transparent layer over the editor's controls that marks, with a translucent red rounded
    rectangle, the control whose parameter waits for MIDI learn. It follows the CC mapper's
    announcements and lets every click through to the controls beneath.
*/
class CcMappingsOverlay  : public juce::Component,
                           public juce::ActionListener
{
public:
    CcMappingsOverlay (MidiCcMapper& mapperToFollow, WindowManager& windowManagerToAsk);
    ~CcMappingsOverlay() override;

    /** Registers the area of a parameter's control, in design units; the first one registered
        for an identifier is the one marked.
    */
    void addParameterArea (const juce::String& parameterIdentifier, juce::Rectangle<float> area);

    /** Message thread: takes the announced identifier, unless an overlay window is open. */
    void actionListenerCallback (const juce::String& message) override;

    void paint (juce::Graphics& g) override;

    /** The mark's colour: firebrick at half opacity. */
    static juce::Colour getMarkColour()    { return juce::Colours::firebrick.withAlpha ((juce::uint8) 0x80); }
    static constexpr float cornerSize = 8.0f;

    MidiCcMapper& mapper;
    WindowManager& windowManager;
    juce::StringArray parameterIds;
    juce::Array<juce::Rectangle<float>> areas;
    juce::String lastAnnouncedId;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CcMappingsOverlay)
};
