#pragma once

#include "ButtonBrowse.h"
#include "CommonButtonTransparent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class WindowManager;

/**
    The editor's preset bar: the current preset's name (with "*" once changed, or "select preset"
    when none is current), a click on it opening the preset browser, and three click areas over
    the round buttons of the background picture: save, previous and next. It keeps no preset
    state of its own: it reads the processor's preset controller whenever it paints.
*/
class PresetSelector  : public juce::Component,
                        public juce::ActionListener
{
public:
    static constexpr const char* noPresetText = "select preset";

    explicit PresetSelector (WindowManager& windowManagerToUse);
    ~PresetSelector() override;

    void actionListenerCallback (const juce::String& message) override;
    void resized() override;

    /** Names the browse button after the current preset; the button draws it. */
    void paint (juce::Graphics& g) override;

    /** Loads the preset before or after the current one among the files below its root folder,
        wrapping round; nothing happens when there is none.
    */
    void step (int direction);

    /** The text the name plate shows. */
    juce::String getPresetText() const;

    WindowManager& windowManager;
    ButtonBrowse browseButton { noPresetText };
    CommonButtonTransparent saveButton { "null" };
    CommonButtonTransparent previousButton { "null" };
    CommonButtonTransparent nextButton { "null" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelector)
};
