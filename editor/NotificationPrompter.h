#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class WindowManager;

/** The green strip that slides down over the top edge of the editor to announce a newer release,
    with a small "x" at its right end that slides it away again. It knows nothing of releases: its
    owner fills in the message and the click action and then calls show.
*/
class NotificationPrompter  : public juce::Component
{
public:
    static constexpr int slideDistance = 48;
    static constexpr int showDurationMs = 1000;
    static constexpr int hideDurationMs = 500;
    static constexpr int closeButtonWidth = 48;
    static constexpr float fontHeight = 15.0f;

    /** The "x" at the banner's right end: slides the banner away without running its action. */
    class CloseButton  : public juce::Component
    {
    public:
        explicit CloseButton (NotificationPrompter& ownerToSlide);
        ~CloseButton() override;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        NotificationPrompter& owner;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloseButton)
    };

    explicit NotificationPrompter (WindowManager& windowManagerForTheAction);

    /** Stops a slide that is still running, so that no picture of the banner outlives it. */
    ~NotificationPrompter() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Slides the banner down into view and marks it shown at once. */
    void show();

    /** Starts a slide of the banner from where it is now by the distance (negative is up) over the
        time. While it slides, only a picture of it moves and the banner itself takes no clicks.
    */
    void slideBy (int distance, int durationMs);

    /** Run on every mouse-up on the banner (not on its "x"); empty until the owner installs one. */
    std::function<void()> onClick;
    WindowManager& windowManager;
    juce::String message;
    bool shown = false;
    CloseButton closeButton { *this };

private:
    juce::Typeface::Ptr typeface;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationPrompter)
};
