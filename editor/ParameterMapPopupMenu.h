#pragma once

#include "MidiCcMapper.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class CustomAudioProcessor;
class WindowManager;

/** The MIDI CC mapping menu of a parameter control. */
namespace ParameterMapPopupMenu
{
    /** The CC numbers the menu offers to map; higher ones can only be learned. */
    constexpr int numMappableCcs = 123;

    /** Parameter names are cut to this many characters in the menu. */
    constexpr int maximumNameLength = 32;

    /** The menu, in the look given, for the control's parameter as the mapper stands now: a way to
        the mappings window, then either the CCs to map and the learn or, while any learn waits,
        its abort, then one unmap item per mapping of the parameter. Every action finds its
        mapping by parameter and CC number when it runs, and does nothing once the control is gone.
    */
    juce::PopupMenu build (juce::Component& control,
                           MidiCcMapper& mapper,
                           const juce::RangedAudioParameter& parameter,
                           juce::LookAndFeel& look,
                           WindowManager& windowManager);
}

/** The mapping menu of a parameter control, in the look of the open editor's theme; empty when
    the processor has no editor of its own open. Made for ParameterSlider and ParameterToggleButton.
*/
template <typename Control>
juce::PopupMenu getParameterMapPopupMenu (Control& control,
                                          CustomAudioProcessor& processor,
                                          const juce::RangedAudioParameter& parameter);
