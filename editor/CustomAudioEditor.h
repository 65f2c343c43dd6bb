#pragma once

#include "CcMappingsOverlay.h"
#include "CommonButtonTransparent.h"
#include "CustomAudioProcessor.h"
#include "CustomRotary.h"
#include "CustomSlider.h"
#include "EditorLink.h"
#include "EventAsync.h"
#include "FaderGhost.h"
#include "LedBigParameter.h"
#include "LedSmall.h"
#include "LedSmallParameter.h"
#include "NotificationPrompter.h"
#include "ParameterToggleButton.h"
#include "ParameterToggleButtonSlideThrough.h"
#include "PresetSelector.h"
#include "SettingsStore.h"
#include "TrigPointsControls.h"
#include "UpdateBanner.h"
#include "WindowManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>

/**
    The plug-in's window: every control on the fixed 416 × 576 design surface, scaled uniformly to
    the window's size, in the bright or the dark look that the shared settings choose, with the
    banner, the preset bar, the MIDI-learn mark and the overlay windows above the controls. It
    remembers its size in the settings, flashes the hit lights and moves the ghost fader as the
    patch reports, couples the eight quantise switches to "Quantize", and asks for the host's
    transport while a grid quantise waits for it.
*/
class CustomAudioEditor  : public juce::AudioProcessorEditor,
                           public juce::ValueTree::Listener,
                           public TesseraAudioProcessor::MessageListener,
                           public juce::Timer,
                           public EditorLink,
                           public juce::AudioProcessorParameter::Listener
{
public:
    static constexpr int designWidth = 416;
    static constexpr int designHeight = 576;
    static constexpr int maximumWidth = 2 * designWidth;
    static constexpr int maximumHeight = 2 * designHeight;
    static constexpr int hintPollIntervalMs = 300;
    static constexpr const char* quantizeHintText = "Press PLAY in your DAW to enable quantization";

    /** The look of the controls' pop-up menus under the bright theme. */
    class BrightLookAndFeel  : public juce::LookAndFeel_V4
    {
    public:
        BrightLookAndFeel();
    };

    /** The look of the controls' pop-up menus under the dark theme. */
    class DarkLookAndFeel  : public juce::LookAndFeel_V4
    {
    public:
        DarkLookAndFeel();
    };

    /** What a theme shows: its background picture, line drawing, light and ink colours. */
    struct Look
    {
        const char* background;
        int backgroundSize;
        const char* lineDrawing;
        int lineDrawingSize;
        juce::Colour accent;
        juce::Colour ink;
    };

    static constexpr int brightTheme = 0;
    static constexpr int darkTheme = 1;

    /** The look of theme 0 (bright) or 1 (dark); nothing for any other number. */
    static const Look* getLook (int themeToShow);

    explicit CustomAudioEditor (CustomAudioProcessor& processorToShow);
    ~CustomAudioEditor() override;

    /** Shows the look of the theme: 0 bright, 1 dark. Any other number is kept and shows nothing new. */
    void setTheme (int newTheme);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The patch's outport messages: "Trig" flashes a hit light, "Fader Looper" moves the ghost. */
    void handleMessage (const Tessera::MessageEvent& message) override;

    /** Shows the quantise hint while a grid quantise waits for the host's transport. */
    void timerCallback() override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** One of the eight quantise switches changed, on any thread. Turned on, it selects its
        "Quantize" choice: at once on the message thread; from another thread (automation, a CC
        mapping on the audio thread) it only hands the choice over, with no lock and no
        allocation, and the message thread selects it within one poll period.
    */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    UpdateNotice::Editor& getUpdateNoticeBanner() override    { return updateBanner; }
    void openMissingAssetsWindow() override;

    /** The four pictures of every knob, in the order bottom, left, top, right. */
    static std::vector<juce::Image> loadKnobFrames();

    /** The switches that select a "Quantize" choice, in the order of the choices they select. */
    static const std::array<juce::Identifier, 8>& getQuantizeSwitches();

    static juce::String getTriggerIdentifier (int k, bool left);

    //==============================================================================
    DarkLookAndFeel darkLook;
    BrightLookAndFeel brightLook;
    juce::SharedResourcePointer<SettingsStore> settings;
    CustomAudioProcessor& processor;
    bool sizeRestored = false;
    juce::Component contentLayer;
    juce::Component windowLayer;

    // Built before everything that is handed it, and gone only after them: its windows are
    // children of the window layer, which outlives it.
    WindowManager windowManager;
    NotificationPrompter notificationPrompter;

    // The controls, in the order they are built.
    CustomSlider fader { juce::Slider::LinearBar, processor, "Fader" };
    ParameterToggleButtonSlideThrough triggerButtons { processor };
    juce::OwnedArray<LedBigParameter> leftTriggerLeds = makeTriggerLeds (true);
    juce::OwnedArray<LedBigParameter> rightTriggerLeds = makeTriggerLeds (false);
    juce::OwnedArray<LedSmall> rightHitLeds = makeHitLeds();
    juce::OwnedArray<LedSmall> leftHitLeds = makeHitLeds();
    TrigPointsControls trigPoints { processor };

    /** Trigger index 0 to 15 → its hit light; the shake hits have lights of their own. */
    std::map<int, LedSmall*> hitLeds;

    CustomRotary shaker { juce::Slider::RotaryHorizontalVerticalDrag, processor, "Shaker" };
    ParameterToggleButton shakeLeft { processor, "Shake Left" };
    ParameterToggleButton shakeRight { processor, "Shake Right" };
    LedBigParameter shakeLeftLed { findParameter ("Shake Left") };
    LedBigParameter shakeRightLed { findParameter ("Shake Right") };
    LedSmall shakeLeftHitLed;
    LedSmall shakeRightHitLed;
    CustomSlider spread { juce::Slider::LinearBar, processor, "Spread" };
    CustomRotary skew { juce::Slider::RotaryHorizontalVerticalDrag, processor, "Skew" };
    ParameterToggleButton invertSkew { processor, "Invert Skew" };
    LedBigParameter invertSkewLed { findParameter ("Invert Skew") };
    CustomRotary quantize { juce::Slider::RotaryHorizontalVerticalDrag, processor, "Quantize" };

    /** Choice 7 first, down to choice 0. */
    juce::OwnedArray<LedSmallParameter> quantizeLeds = makeChoiceLeds ("Quantize", 8);

    CustomRotary looperBars { juce::Slider::RotaryHorizontalVerticalDrag, processor, "Looper Bars" };
    ParameterToggleButton looperEnable { processor, "Looper Enable" };
    LedBigParameter looperEnableLed { findParameter ("Looper Enable") };

    /** Choice 4 first, down to choice 0. */
    juce::OwnedArray<LedSmallParameter> looperBarsLeds = makeChoiceLeds ("Looper Bars", 5);

    ParameterToggleButton looperClear { processor, "Looper Clear" };

    CcMappingsOverlay learnOverlay;
    int theme = brightTheme;
    std::unique_ptr<juce::Drawable> overlayDrawing;
    juce::Image backgroundImage;
    juce::AffineTransform scaleTransform;
    PresetSelector presetSelector { windowManager };
    CommonButtonTransparent settingsButton { "null" };
    FaderGhost faderGhost { findParameter ("Looper Enable") };
    juce::Label quantizeHint;

private:
    juce::RangedAudioParameter* findParameter (const juce::String& identifier) const;
    juce::OwnedArray<LedBigParameter> makeTriggerLeds (bool left) const;
    static juce::OwnedArray<LedSmall> makeHitLeds();
    juce::OwnedArray<LedSmallParameter> makeChoiceLeds (const juce::String& identifier, int numChoices) const;

    /** Places every control, stacks them and registers every learn area. */
    void initialiseLayout();
    void addParameterLearnAreas();
    void restoreWindowSize();

    /** Message thread: sets "Quantize" to the choice, notifying the host. */
    void selectQuantizeChoice (int choice);
    void selectHandedOverQuantizeChoice();

    void updateQuantizeHint();

    UpdateBanner updateBanner { notificationPrompter, windowManager };

    // The quantise switches the editor listens to, and the choice a switch turned on from
    // another thread last asked for (-1 when none waits).
    std::array<juce::RangedAudioParameter*, 8> quantizeSwitches {};
    const juce::Thread::ThreadID messageThread = juce::Thread::getCurrentThreadId();
    std::atomic<int> handedOverQuantizeChoice { -1 };
    EventAsync quantizeChoiceHandOver { [this] { selectHandedOverQuantizeChoice(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomAudioEditor)
};
