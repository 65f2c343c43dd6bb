/*
 * Builds a panel of sliders, knobs, toggles and lights bound to one processor's parameters, and
 * stacks them by the order in which they are added. Member initialisers make the single controls,
 * the constructor fills the vectors of lights, and layOut then gives them bounds and adds them
 * through add, addPicture, addTrack and addKnob. A look is applied separately: setLook loads the
 * two backdrops that paint draws and finds the lights to colour among the panel's children. Until
 * setLook is called, the panel paints no backdrop of its own.
 */
#pragma once

#include "CustomRotary.h"
#include "CustomSlider.h"
#include "FaderGhost.h"
#include "LedBigParameter.h"
#include "LedSmall.h"
#include "LedSmallParameter.h"
#include "ParameterToggleButton.h"
#include "ParameterToggleButtonSlideThrough.h"
#include "TrigPointsControls.h"

#include "EmbeddedResources.h"

#include <memory>
#include <vector>

/**
    Every control on a 416 × 576 surface, built, stacked and placed the way the editor does it,
    with a look's colours; it paints the look's background picture and line drawing behind them.
    For tests that need the controls together: screenshots and gestures on a real window.
*/
class ControlPanel  : public juce::Component
{
public:
    /* The pointers refer to embedded data that the look does not own, and each is paired with its
       size in bytes. The accent goes to the lights, the ink to the trigger points. */
    struct Look
    {
        const char* name;
        const char* background;
        int backgroundSize;
        const char* linework;
        int lineworkSize;
        juce::Colour accent, ink;
    };

    static Look bright()
    {
        return { "bright", EmbeddedResources::background_B_MIDI_png, EmbeddedResources::background_B_MIDI_pngSize,
                 EmbeddedResources::linework_black_MIDI_svg, EmbeddedResources::linework_black_MIDI_svgSize,
                 juce::Colour (0xff00d6cc), juce::Colours::black };
    }

    static Look dark()
    {
        return { "dark", EmbeddedResources::background_D_MIDI_png, EmbeddedResources::background_D_MIDI_pngSize,
                 EmbeddedResources::linework_white_MIDI_svg, EmbeddedResources::linework_white_MIDI_svgSize,
                 juce::Colour (0xff1cffcd), juce::Colours::white };
    }

    /* For example, k = 1 with left false gives "Trig B Right". The result is used to look a
       parameter up, so it must match the identifier to the letter. */
    static juce::String triggerIdentifier (int k, bool left)
    {
        return "Trig " + juce::String::charToString ((juce::juce_wchar) ('A' + k)) + (left ? " Left" : " Right");
    }

    /* Keeps a reference to the processor, which must outlive the panel. */
    explicit ControlPanel (CustomAudioProcessor& processorToUse)
        : processor (processorToUse)
    {
        setSize (416, 576);
        /* Added before everything else, so the controls that layOut adds within its area lie over
           it. */
        strip.setBounds (84, 420, 248, 136);
        addAndMakeVisible (strip);

        for (int k = 0; k < 8; ++k)
        {
            leftTriggerLeds.push_back (std::make_unique<LedBigParameter> (find (triggerIdentifier (k, true))));
            rightTriggerLeds.push_back (std::make_unique<LedBigParameter> (find (triggerIdentifier (k, false))));
            rightHitLeds.push_back (std::make_unique<LedSmall>());
            leftHitLeds.push_back (std::make_unique<LedSmall>());
        }

        /* The lights are created with numbers 7 down to 0. Their places come from led->index in
           layOut, so the order in this vector affects only which light is stacked over its
           neighbour. */
        for (int i = 0; i < 8; ++i)
            quantizeLeds.push_back (std::make_unique<LedSmallParameter> (find ("Quantize"), 7 - i));

        for (int i = 0; i < 5; ++i)
            looperBarsLeds.push_back (std::make_unique<LedSmallParameter> (find ("Looper Bars"), 4 - i));

        /* Must come after the loops above, since layOut indexes eight entries in each of the four
           trigger vectors. */
        layOut();
    }

    void paint (juce::Graphics& g) override
    {
        /* The picture is stretched to the panel's size, with width and height scaled separately.
           The line drawing below is drawn at its own coordinates and at half opacity. */
        if (background.isValid())
            g.drawImageTransformed (background, juce::AffineTransform::scale ((float) getWidth() / (float) background.getWidth(),
                                                                              (float) getHeight() / (float) background.getHeight()));

        if (linework != nullptr)
            linework->draw (g, 0.5f);
    }

    void setLook (const Look& look)
    {
        background = juce::ImageCache::getFromMemory (look.background, look.backgroundSize);

        /* The text is read by its size, so the data needs no terminating zero. If it does not
           parse as XML, the previous line drawing stays. */
        if (auto xml = juce::parseXML (juce::String::fromUTF8 (look.linework, look.lineworkSize)))
            linework = juce::Drawable::createFromSVG (*xml);

        /* Going through the children also reaches the single lights beside the shake, skew and
           looper toggles, not just those in the vectors. */
        for (auto* led : getLeds<LedBigParameter>())
            led->colour = look.accent;

        for (auto* led : getLeds<LedSmall>())
            led->colour = look.accent;

        for (auto* led : getLeds<LedSmallParameter>())
            led->colour = look.accent;

        trigPoints.colour = look.ink;
        /* One repaint of the panel at the end also redraws the children within it. */
        repaint();
    }

    /* Looks at direct children only and returns them from back to front. The cast also matches
       types derived from Light. The pointers stay owned by the panel and must not outlive it. */
    template <typename Light>
    std::vector<Light*> getLeds()
    {
        std::vector<Light*> found;

        for (auto* child : getChildren())
            if (auto* light = dynamic_cast<Light*> (child))
                found.push_back (light);

        return found;
    }

    /* Declared before the controls because members are initialised in declaration order, and the
       initialisers below use it both directly and through find. */
    CustomAudioProcessor& processor;

    ParameterToggleButtonSlideThrough strip { processor };
    CustomSlider fader { juce::Slider::LinearBar, processor, "Fader" };
    /* Held by pointer so that a light keeps its address, which the parent component stores, while
       the vector grows. */
    std::vector<std::unique_ptr<LedBigParameter>> leftTriggerLeds, rightTriggerLeds;
    std::vector<std::unique_ptr<LedSmall>> rightHitLeds, leftHitLeds;
    TrigPointsControls trigPoints { processor };
    CustomRotary shaker { juce::Slider::RotaryHorizontalVerticalDrag, processor, "Shaker" };
    ParameterToggleButton shakeLeft { processor, "Shake Left" }, shakeRight { processor, "Shake Right" };
    LedBigParameter shakeLeftLed { find ("Shake Left") }, shakeRightLed { find ("Shake Right") };
    LedSmall shakeLeftHitLed, shakeRightHitLed;
    CustomSlider spread { juce::Slider::LinearBar, processor, "Spread" };
    CustomRotary skew { juce::Slider::RotaryHorizontalVerticalDrag, processor, "Skew" };
    ParameterToggleButton invertSkew { processor, "Invert Skew" };
    LedBigParameter invertSkewLed { find ("Invert Skew") };
    CustomRotary quantize { juce::Slider::RotaryHorizontalVerticalDrag, processor, "Quantize" };
    std::vector<std::unique_ptr<LedSmallParameter>> quantizeLeds;
    CustomRotary looperBars { juce::Slider::RotaryHorizontalVerticalDrag, processor, "Looper Bars" };
    ParameterToggleButton looperEnable { processor, "Looper Enable" };
    LedBigParameter looperEnableLed { find ("Looper Enable") };
    std::vector<std::unique_ptr<LedSmallParameter>> looperBarsLeds;
    ParameterToggleButton looperClear { processor, "Looper Clear" };
    FaderGhost faderGhost { find ("Looper Enable") };

private:
    /* Gives null for an identifier that the parameter state does not hold. It runs during member
       initialisation, so it may use nothing but the processor. */
    juce::RangedAudioParameter* find (const juce::String& identifier)
    {
        return processor.getParameterState().getParameter (identifier);
    }

    /* Each child goes in front of those added before it, but behind those marked always on top.
       The order of calls in layOut is therefore the stacking order. */
    void add (juce::Component& child, juce::Rectangle<int> bounds)
    {
        child.setBounds (bounds);
        addAndMakeVisible (child);
    }

    /* Sets a size but no position. Being always on top keeps the thumb in front of lights and
       buttons added later; among such pictures, the later one is in front. */
    void addPicture (CustomImageSlider& picture, const char* data, int size, int shownSize)
    {
        picture.image = juce::ImageCache::getFromMemory (data, size);
        picture.setSize (shownSize, shownSize);
        addAndMakeVisible (picture);
        picture.setAlwaysOnTop (true);
    }

    /* The callback is called by hand because changing the margin, inset or bounds does not change
       the slider's value and so sends none. The call after setBounds is the one that sees all
       three at their final values, so it must stay last. */
    void addTrack (CustomSlider& control, juce::Rectangle<int> bounds, const char* data, int size, int shownSize)
    {
        addAndMakeVisible (control.slider);
        addPicture (control.picture, data, size, shownSize);
        control.slider.margin = 8;
        control.sliderValueChanged (&control.slider);
        control.inset = 8;
        control.sliderValueChanged (&control.slider);
        control.slider.setBounds (bounds);
        control.sliderValueChanged (&control.slider);
    }

    /* Frames, angles and bounds are all set before the single callback at the end, for the same
       reason as in addTrack. The picture, at 32 pixels, is larger than the 24 pixel areas that
       layOut passes. */
    void addKnob (CustomRotary& knob, juce::Rectangle<int> bounds, float startAngle, float endAngle)
    {
        addAndMakeVisible (knob.slider);
        addAndMakeVisible (knob.picture);
        knob.picture.setAlwaysOnTop (true);
        knob.picture.setSize (32, 32);
        knob.setImages (knobFrames);
        knob.startAngle = startAngle;
        knob.endAngle = endAngle;
        knob.slider.setBounds (bounds);
        knob.sliderValueChanged (&knob.slider);
    }

    void layOut()
    {
        /* Filled before the first addKnob, which hands these frames to the knob. Their order is
           bottom, left, top, right, a quarter turn apart. */
        knobFrames = { juce::ImageCache::getFromMemory (EmbeddedResources::rotary_bottom_D_png, EmbeddedResources::rotary_bottom_D_pngSize),
                       juce::ImageCache::getFromMemory (EmbeddedResources::rotary_left_D_png, EmbeddedResources::rotary_left_D_pngSize),
                       juce::ImageCache::getFromMemory (EmbeddedResources::rotary_top_D_png, EmbeddedResources::rotary_top_D_pngSize),
                       juce::ImageCache::getFromMemory (EmbeddedResources::rotary_right_D_png, EmbeddedResources::rotary_right_D_pngSize) };

        /* This is the fader's area less 8 pixels at each end: 128 + 8 = 136 and 160 - 16 = 144,
           matching the margin and inset of 8 in addTrack. The ghost and then the fader are added
           after it, so the fader's thumb covers the ghost's where they meet. */
        add (trigPoints, { 136, 456, 144, 64 });
        addPicture (faderGhost.picture, EmbeddedResources::fader_D_png, EmbeddedResources::fader_D_pngSize, 176);
        addTrack (fader, { 128, 456, 160, 64 }, EmbeddedResources::fader_D_png, EmbeddedResources::fader_D_pngSize, 176);

        for (int k = 0; k < 8; ++k)
            add (*leftTriggerLeds[(size_t) k], { 78 + 32 * k, 534, 10, 10 });

        for (int k = 0; k < 8; ++k)
            add (*rightTriggerLeds[(size_t) k], { 104 + 32 * k, 432, 10, 10 });

        /* Centred halfway between the pair of trigger lights in its column: for k = 0 those are
           centred at x 83 and 109, and this one at 96. */
        for (int k = 0; k < 8; ++k)
            add (*rightHitLeds[(size_t) k], { 91 + 32 * k, 441, 10, 10 });

        for (int k = 0; k < 8; ++k)
            add (*leftHitLeds[(size_t) k], { 91 + 32 * k, 525, 10, 10 });

        addKnob (shaker, { 360, 476, 24, 24 }, -135.0f, 135.0f);
        add (shakeLeft, { 300, 476, 24, 24 });
        add (shakeRight, { 324, 476, 24, 24 });
        /* Added after the buttons because they overlap: the button reaches down to y 500 and its
           light starts at 496. */
        add (shakeLeftLed, { 302, 496, 10, 10 });
        add (shakeRightLed, { 326, 496, 10, 10 });
        add (shakeLeftHitLed, { 301, 473, 10, 10 });
        add (shakeRightHitLed, { 325, 473, 10, 10 });
        addTrack (spread, { 128, 392, 160, 24 }, EmbeddedResources::spread_D_png, EmbeddedResources::spread_D_pngSize, 128);
        addKnob (skew, { 32, 476, 24, 24 }, -135.0f, 135.0f);
        add (invertSkew, { 68, 476, 24, 24 });
        add (invertSkewLed, { 70, 496, 10, 10 });
        /* With 0 pointing up and -90 left, this knob turns from the bottom over the left to the
           top, half a turn. */
        addKnob (quantize, { 360, 316, 24, 24 }, -180.0f, 0.0f);

        /* Number 0 sits at y 351 and number 7 at 351 - 56 = 295. The lights are 10 pixels high but
           8 apart, so neighbours overlap by two. */
        for (auto& led : quantizeLeds)
            add (*led, { 337, 351 - 8 * led->index, 10, 10 });

        /* The end angle is smaller than the start, so this knob runs the other way round, from the
           bottom over the right to the top. */
        addKnob (looperBars, { 32, 328, 24, 24 }, 180.0f, 0.0f);
        add (looperEnable, { 84, 292, 24, 24 });
        add (looperEnableLed, { 78, 304, 10, 10 });

        for (auto& led : looperBarsLeds)
            add (*led, { 69, 351 - 8 * led->index, 10, 10 });

        add (looperClear, { 116, 292, 24, 24 });
    }

    std::vector<juce::Image> knobFrames;
    juce::Image background;
    std::unique_ptr<juce::Drawable> linework;
};
