#pragma once

#include "Window.h"
#include "WindowButton.h"
#include "WindowLabel.h"
#include "WindowMultiLine.h"

/** The credits window: a faint picture behind the frame, a heading and the names of what this
    product is built on, and the way back to the settings.
*/
class WindowCredits  : public Window
{
public:
    static constexpr const char* windowTitle = "Credits";
    static constexpr const char* headingText = "VARNHOLMICS & PELLWICK would like to thank:";
    static constexpr float backdropOpacity = 0.25f;

    explicit WindowCredits (WindowManager& managerToUse);
    ~WindowCredits() override;

    /** The backdrop, faint and stretched over the whole window. */
    void paintContent (juce::Graphics&) override;

    juce::Image backdrop;
    WindowLabel heading { headingText, juce::Justification::centred };
    WindowMultiLine thanks;
    WindowButton backButton { "Back" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowCredits)
};
