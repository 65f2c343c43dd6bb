#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WindowManager;

/** The base of every overlay window: it covers the whole window layer and draws the frame, a dark
    background with the title and its rule and the two logos; a window paints its own content
    behind the frame's text through paintContent, and its widgets over it.
*/
class Window  : public juce::Component
{
public:
    static inline const juce::Rectangle<int> titleBox { 48, 88, 320, 32 };
    static inline const juce::Rectangle<int> titleRule { 48, 112, 320, 1 };
    static inline const juce::Rectangle<float> productLogoBox { 42.0f, 40.0f, 192.0f, 48.0f };
    static inline const juce::Rectangle<float> makerLogoBox { 48.0f, 508.0f, 64.0f, 24.0f };

    /** The one window whose frame also shows the plug-in's version, at the right of its title. */
    static constexpr const char* settingsTitle = "Settings";

    Window (WindowManager& managerToUse, const juce::String& titleToShow);
    ~Window() override;

    /** Takes the size of the layer it is added to, once; it keeps its design size while the
        editor scales the layer.
    */
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;

    /** Paints behind the frame's title, rule and logos; nothing here. */
    virtual void paintContent (juce::Graphics&) {}

    /** The transform that puts a drawing's top-left corner on the box's and fits it inside without
        distortion; the identity for a drawing with no area.
    */
    static juce::AffineTransform fitIntoBox (juce::Rectangle<float> drawingBounds, juce::Rectangle<float> box);

    WindowManager& manager;
    const juce::String title;
    juce::Font titleFont;
    juce::Typeface::Ptr typeface;
    std::unique_ptr<juce::Drawable> makerLogo;
    std::unique_ptr<juce::Drawable> productLogo;
    juce::AffineTransform makerLogoTransform;
    juce::AffineTransform productLogoTransform;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Window)
};
