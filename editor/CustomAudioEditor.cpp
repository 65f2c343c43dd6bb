/*
 * Builds the plug-in's window and keeps it in step with the processor. The controls sit at fixed
 * design coordinates in one layer and the overlay windows in another, and resized() scales both
 * with a single transform. Engine messages flash the hit LEDs and move the fader's ghost, a change
 * of the theme setting recolours the artwork, and a quantize switch that the host turns on is
 * passed to the Quantize parameter. The constructor's order matters: the size is restored first,
 * then the layout runs, then the theme is applied to the finished controls.
 */
#include "CustomAudioEditor.h"

#include "EmbeddedResources.h"
#include "Identifiers.h"
#include "NumberText.h"
#include "Palette.h"
#include "WindowFont.h"

#include <cmath>

namespace
{
    // Computed once, so handleMessage compares tags and never has to compare names.
    const auto trigTag = Tessera::computeMessageTag ("Trig");
    const auto faderLooperTag = Tessera::computeMessageTag ("Fader Looper");

    // Hit indexes 0 to 7 are the left triggers, 8 to 15 the right ones and 16 to 19 the shakes;
    // numHitIndexes is the first index past the end.
    constexpr int numTriggersPerSide = 8;
    constexpr int firstShakeIndex = 16;
    constexpr int numHitIndexes = 20;

    // The accent colour comes first and goes to the LEDs; the ink follows and goes to the trigger
    // points and the preset name plate.
    const CustomAudioEditor::Look brightThemeLook { EmbeddedResources::background_B_MIDI_png, EmbeddedResources::background_B_MIDI_pngSize,
                                               EmbeddedResources::linework_black_MIDI_svg, EmbeddedResources::linework_black_MIDI_svgSize,
                                               juce::Colour (0xff00d6cc), juce::Colour (0xff000000) };

    const CustomAudioEditor::Look darkThemeLook { EmbeddedResources::background_D_MIDI_png, EmbeddedResources::background_D_MIDI_pngSize,
                                             EmbeddedResources::linework_white_MIDI_svg, EmbeddedResources::linework_white_MIDI_svgSize,
                                             juce::Colour (0xff1cffcd), juce::Colour (0xffffffff) };

    /** A setting that names a truth value; an absent or unreadable one is false. */
    bool readsTrue (const juce::var& value)
    {
        return NumberText::varToBool (value).value_or (false);
    }

    /** A window size from the settings, within the editor's limits; the fallback when absent. */
    int readWindowSize (const juce::var& value, int fallback, int minimum, int maximum)
    {
        if (value.isVoid())
            return fallback;

        // The limits are applied while the number is still a double, so a huge value such as 1e12
        // becomes the maximum and cannot overflow the cast to int.
        const auto size = NumberText::varToDouble (value);
        return size.has_value() ? (int) juce::jlimit ((double) minimum, (double) maximum, *size) : fallback;
    }

    juce::Image loadImage (const char* data, int size)
    {
        // The cache recognises embedded data it has already decoded, so the fader and its ghost,
        // which use the same picture, can share one image.
        return juce::ImageCache::getFromMemory (data, size);
    }
} // namespace

//==============================================================================
CustomAudioEditor::BrightLookAndFeel::BrightLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, Palette::surfaceHover);
    setColour (juce::PopupMenu::textColourId, Palette::textDark);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::textDarkFaint);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::textDark);
}

CustomAudioEditor::DarkLookAndFeel::DarkLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, Palette::windowBackground);
    setColour (juce::PopupMenu::textColourId, Palette::whiteMid);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::whiteMid);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::whiteMid);
}

// Null for an unknown theme number, in which case setTheme leaves the pictures and colours as they
// are.
const CustomAudioEditor::Look* CustomAudioEditor::getLook (int themeToShow)
{
    switch (themeToShow)
    {
        case brightTheme:   return &brightThemeLook;
        case darkTheme:     return &darkThemeLook;
        default:            return nullptr;
    }
}

// The order is part of the behaviour: a switch's position here is the choice number that
// selectQuantizeChoice writes to the Quantize parameter, so moving an entry changes what its
// switch selects.
const std::array<juce::Identifier, 8>& CustomAudioEditor::getQuantizeSwitches()
{
    static const std::array<juce::Identifier, 8> switches { Ids::Quant_Off, Ids::Quant_32nt, Ids::Quant_32n, Ids::Quant_16nt,
                                                            Ids::Quant_16n, Ids::Quant_8nt, Ids::Quant_8n, Ids::Quant_Ext };
    return switches;
}

// k counts from 0 to 7 for the letters A to H: k = 2 with left set gives "Trig C Left". The result
// must match the processor's parameter identifier exactly, because it is used for the lookup.
juce::String CustomAudioEditor::getTriggerIdentifier (int k, bool left)
{
    return "Trig " + juce::String::charToString ((juce::juce_wchar) ('A' + k)) + (left ? " Left" : " Right");
}

// The frames are listed clockwise from the bottom, and every knob receives this same sequence.
std::vector<juce::Image> CustomAudioEditor::loadKnobFrames()
{
    return { loadImage (EmbeddedResources::rotary_bottom_D_png, EmbeddedResources::rotary_bottom_D_pngSize),
             loadImage (EmbeddedResources::rotary_left_D_png, EmbeddedResources::rotary_left_D_pngSize),
             loadImage (EmbeddedResources::rotary_top_D_png, EmbeddedResources::rotary_top_D_pngSize),
             loadImage (EmbeddedResources::rotary_right_D_png, EmbeddedResources::rotary_right_D_pngSize) };
}

//==============================================================================
CustomAudioEditor::CustomAudioEditor (CustomAudioProcessor& processorToShow)
    : juce::AudioProcessorEditor (processorToShow),
      processor (processorToShow),
      windowManager (processorToShow, windowLayer),
      notificationPrompter (windowManager),
      learnOverlay (processorToShow.getCcMapper(), windowManager)
{
    // Placed before initialiseLayout, because the learn areas are worked out from the strip's
    // position and its cells. Being added first also puts it beneath the controls that follow.
    triggerButtons.setBounds (84, 420, 248, 136);
    contentLayer.addAndMakeVisible (triggerButtons);

    // A switch the processor does not have stays null in its slot, so the positions of the others
    // still equal their choice numbers; later loops skip the null.
    for (size_t i = 0; i < quantizeSwitches.size(); ++i)
        if ((quantizeSwitches[i] = findParameter (getQuantizeSwitches()[i].toString())) != nullptr)
            quantizeSwitches[i]->addListener (this);

    settingsButton.onClick = [this] { windowManager.open (WindowType::settings); };

    setResizable (true, true);
    setResizeLimits (designWidth, designHeight, maximumWidth, maximumHeight);
    // The ratio binds resizing that goes through the constrainer. The plain setSize in
    // restoreWindowSize does not, so a restored window can still have other proportions.
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeight);

    // This has to come before the layout: the resize it causes works out scaleTransform, and the
    // learn overlay is sized from the window. Only afterwards may resized() write to the settings,
    // or an early resize during construction would replace the stored size before it was read.
    restoreWindowSize();
    sizeRestored = true;

    // Maps the engine's hit index to its LED: index 10 is the right-hand LED with k = 2, the
    // letter C. The shakes are left out and handled separately in handleMessage.
    for (int k = 0; k < numTriggersPerSide; ++k)
    {
        hitLeds[k] = leftHitLeds[k];
        hitLeds[numTriggersPerSide + k] = rightHitLeds[k];
    }

    initialiseLayout();

    if (processor.takeMissingAssets())
        windowManager.open (WindowType::missingAssets);

    quantizeHint.setText (quantizeHintText, juce::dontSendNotification);
    quantizeHint.setFont (WindowFont::make (WindowFont::createTypeface(), 11.0f));
    quantizeHint.setColour (juce::Label::backgroundColourId, juce::Colour (0xff009b6a));
    quantizeHint.setJustificationType (juce::Justification::centred);
    contentLayer.addAndMakeVisible (quantizeHint);

    // Right from the start, so that the strip never shows for a moment when it is not due.
    updateQuantizeHint();
    startTimer (hintPollIntervalMs);

    // The listener is registered before the bang is sent, so that messages the bang sets off can
    // already reach this editor.
    processor.addMessageListener (this);
    processor.sendInportBang (Tessera::computeMessageTag (Ids::refreshTrigPoints.toString().toRawUTF8()));

    // A tree listener hears only later changes, so the present setting is applied by hand. When
    // the setting is absent, readsTrue gives false and the dark theme is shown.
    setTheme (readsTrue (settings->tree[Ids::theme]) ? brightTheme : darkTheme);
    settings->tree.addListener (this);
}

CustomAudioEditor::~CustomAudioEditor()
{
    // The callbacks are detached while the controls they touch still exist, since the members are
    // destroyed only after this body has run.
    settings->tree.removeListener (this);
    processor.removeMessageListener (this);

    // A switch's listeners are called under the switch's own lock, which removing one waits for,
    // so no other thread is inside parameterValueChanged once this is done.
    for (auto* quantizeSwitch : quantizeSwitches)
        if (quantizeSwitch != nullptr)
            quantizeSwitch->removeListener (this);

    stopTimer();
}

// Null when no parameter has this identifier, so a caller that uses the result directly has to
// check it first.
juce::RangedAudioParameter* CustomAudioEditor::findParameter (const juce::String& identifier) const
{
    return processor.getParameterState().getParameter (identifier);
}

// The LEDs are stored in letter order, so the layout can use k both as array position and as
// column number.
juce::OwnedArray<LedBigParameter> CustomAudioEditor::makeTriggerLeds (bool left) const
{
    juce::OwnedArray<LedBigParameter> leds;

    for (int k = 0; k < numTriggersPerSide; ++k)
        leds.add (std::make_unique<LedBigParameter> (findParameter (getTriggerIdentifier (k, left))));

    return leds;
}

juce::OwnedArray<LedSmall> CustomAudioEditor::makeHitLeds()
{
    juce::OwnedArray<LedSmall> leds;

    for (int k = 0; k < numTriggersPerSide; ++k)
        leds.add (std::make_unique<LedSmall>());

    return leds;
}

// All the LEDs watch the same parameter, each for its own index. They are created from the highest
// index down: with 8 choices the first LED has index 7 and the last has 0. An array position is
// therefore not a choice number, and the layout reads led->index instead.
juce::OwnedArray<LedSmallParameter> CustomAudioEditor::makeChoiceLeds (const juce::String& identifier, int numChoices) const
{
    juce::OwnedArray<LedSmallParameter> leds;

    for (int index = numChoices; --index >= 0;)
        leds.add (std::make_unique<LedSmallParameter> (findParameter (identifier), index));

    return leds;
}

void CustomAudioEditor::restoreWindowSize()
{
    // A size in settings.xml may have been written by hand, or by another program.
    const auto& tree = settings->tree;
    // Width and height are limited separately, each against its own design minimum and maximum,
    // and no common ratio is enforced.
    setSize (readWindowSize (tree[Ids::windowWidth], designWidth, designWidth, maximumWidth),
             readWindowSize (tree[Ids::windowHeight], designHeight, designHeight, maximumHeight));
}

//==============================================================================
void CustomAudioEditor::initialiseLayout()
{
    const auto knobFrames = loadKnobFrames();

    for (auto* layer : { &contentLayer, &windowLayer })
    {
        layer->setBounds (0, 0, designWidth, designHeight);
        addAndMakeVisible (layer);
    }

    // The window layer stays above the controls yet takes no clicks itself, only through its
    // children; otherwise, even when empty, it would block the whole editor.
    windowLayer.setAlwaysOnTop (true);
    windowLayer.setInterceptsMouseClicks (false, true);

    // The layers fill the editor; where no control lies, a click belongs to the editor itself.
    contentLayer.setInterceptsMouseClicks (false, true);
    contentLayer.setTransform (scaleTransform);
    windowLayer.setTransform (scaleTransform);

    quantizeHint.setBounds (0, 560, designWidth, 16);

    const auto add = [this] (juce::Component& control, juce::Rectangle<int> bounds)
    {
        control.setBounds (bounds);
        contentLayer.addAndMakeVisible (control);
    };

    // Pictures stay above ordinary siblings, even those added later. Among themselves the order of
    // adding still decides, which is why the ghost has to be added before the fader. Only the size
    // is set here; the position is the slider listener's business.
    const auto addPicture = [this] (CustomImageSlider& picture, juce::Image image, int size)
    {
        picture.image = image;
        picture.setSize (size, size);
        contentLayer.addAndMakeVisible (picture);
        picture.setAlwaysOnTop (true);
    };

    // The thumb follows every change at once: the slider's own listener places it.
    const auto addTrack = [&] (CustomSlider& track, juce::Rectangle<int> bounds, const char* picture, int pictureSize, int shownSize)
    {
        contentLayer.addAndMakeVisible (track.slider);
        addPicture (track.picture, loadImage (picture, pictureSize), shownSize);
        track.slider.margin = 8;
        track.sliderValueChanged (&track.slider);
        track.inset = 8;
        track.sliderValueChanged (&track.slider);
        track.slider.setBounds (bounds);
        // Setting fields or bounds changes no slider value and so triggers no callback. The
        // listener is called by hand, and this last call has to follow setBounds so that the thumb
        // is placed for the final bounds.
        track.sliderValueChanged (&track.slider);
    };

    // The end angle may be smaller than the start: looperBars is given 180 to 0, while the shaker
    // and skew knobs run from -135 to 135, a sweep of 270.
    const auto addKnob = [&] (CustomRotary& knob, juce::Rectangle<int> bounds, float startAngle, float endAngle)
    {
        contentLayer.addAndMakeVisible (knob.slider);
        contentLayer.addAndMakeVisible (knob.picture);
        knob.picture.setAlwaysOnTop (true);
        knob.picture.setSize (32, 32);
        knob.setImages (knobFrames);
        knob.sliderValueChanged (&knob.slider);
        knob.startAngle = startAngle;
        knob.endAngle = endAngle;
        knob.sliderValueChanged (&knob.slider);
        knob.slider.setBounds (bounds);
        // As with the tracks, the picture is brought up to date once more after the bounds are
        // final.
        knob.sliderValueChanged (&knob.slider);
    };

    add (trigPoints, { 136, 456, 144, 64 });

    // Only the ghost's picture is shown; it lies under the fader's thumb, which is added after it.
    addPicture (faderGhost.picture, loadImage (EmbeddedResources::fader_D_png, EmbeddedResources::fader_D_pngSize), 176);
    addTrack (fader, { 128, 456, 160, 64 }, EmbeddedResources::fader_D_png, EmbeddedResources::fader_D_pngSize, 176);

    // Each row has a pitch of 32 units: for k = 7 this LED lies at x = 78 + 224 = 302. The left
    // row's LEDs are at the bottom of the strip and the right row's at the top.
    for (int k = 0; k < numTriggersPerSide; ++k)
        add (*leftTriggerLeds[k], { 78 + 32 * k, 534, 10, 10 });

    for (int k = 0; k < numTriggersPerSide; ++k)
        add (*rightTriggerLeds[k], { 104 + 32 * k, 432, 10, 10 });

    for (int k = 0; k < numTriggersPerSide; ++k)
        add (*rightHitLeds[k], { 91 + 32 * k, 441, 10, 10 });

    for (int k = 0; k < numTriggersPerSide; ++k)
        add (*leftHitLeds[k], { 91 + 32 * k, 525, 10, 10 });

    addKnob (shaker, { 360, 476, 24, 24 }, -135.0f, 135.0f);
    add (shakeLeft, { 300, 476, 24, 24 });
    add (shakeRight, { 324, 476, 24, 24 });
    add (shakeLeftLed, { 302, 496, 10, 10 });
    add (shakeRightLed, { 326, 496, 10, 10 });
    add (shakeLeftHitLed, { 301, 473, 10, 10 });
    add (shakeRightHitLed, { 325, 473, 10, 10 });
    addTrack (spread, { 128, 392, 160, 24 }, EmbeddedResources::spread_D_png, EmbeddedResources::spread_D_pngSize, 128);
    addKnob (skew, { 32, 476, 24, 24 }, -135.0f, 135.0f);
    add (invertSkew, { 68, 476, 24, 24 });
    add (invertSkewLed, { 70, 496, 10, 10 });
    addKnob (quantize, { 360, 316, 24, 24 }, -180.0f, 0.0f);

    // The column grows upwards: index 0 is at y = 351 and index 7 at 351 - 56 = 295. The LEDs are
    // 10 units high but only 8 apart, so neighbours overlap by 2, and the lower index, added
    // later, is drawn on top.
    for (auto* led : quantizeLeds)
        add (*led, { 337, 351 - 8 * led->index, 10, 10 });

    addKnob (looperBars, { 32, 328, 24, 24 }, 180.0f, 0.0f);
    add (looperEnable, { 84, 292, 24, 24 });
    add (looperEnableLed, { 78, 304, 10, 10 });

    for (auto* led : looperBarsLeds)
        add (*led, { 69, 351 - 8 * led->index, 10, 10 });

    add (looperClear, { 116, 292, 24, 24 });
    add (presetSelector, { 288, 20, 96, 40 });
    add (settingsButton, { 28, 28, 24, 24 });

    // This must follow the placing of the controls, since it copies their bounds; a control moved
    // afterwards would be marked at its old place.
    addParameterLearnAreas();

    // Over every control but the always-on-top pictures; it covers the whole design, and the
    // window at its size when the layout runs.
    add (learnOverlay, { 0, 0, juce::jmax (designWidth, getWidth()), juce::jmax (designHeight, getHeight()) });

    // Just above the top edge until the update notice slides it in.
    notificationPrompter.setBounds (0, -NotificationPrompter::slideDistance, designWidth, NotificationPrompter::slideDistance);
    // Added without being made visible, so it stays hidden until something shows it.
    contentLayer.addChildComponent (notificationPrompter);
}

// All areas are in the content layer's coordinates. The learn overlay is a child of that layer at
// its origin, so the bounds of the other children can be used unchanged, and the common transform
// scales the marks with the controls.
void CustomAudioEditor::addParameterLearnAreas()
{
    const auto area = [this] (const juce::String& identifier, juce::Rectangle<int> bounds)
    {
        learnOverlay.addParameterArea (identifier, bounds.toFloat());
    };

    // The names are compared as text with what the CC mapper announces, so a spelling that differs
    // from the parameter's identifier would leave its control unmarked.
    area ("Fader", fader.slider.getBounds());

    // The strip's cells, placed in its own coordinates: left row A to H, then right row A to H.
    for (auto* cell : triggerButtons.getCells())
        area (cell->parameterIdentifier, cell->getBounds() + triggerButtons.getPosition());

    area ("Shaker", shaker.slider.getBounds());
    area ("Shake Left", shakeLeft.getBounds());
    area ("Shake Right", shakeRight.getBounds());
    area ("Spread", spread.slider.getBounds());
    area ("Skew", skew.slider.getBounds());
    area ("Invert Skew", invertSkew.getBounds());
    area ("Quantize", quantize.slider.getBounds());
    area ("Looper Enable", looperEnable.getBounds());
    area ("Looper Clear", looperClear.getBounds());
    area ("Looper Bars", looperBars.slider.getBounds());

    // The global and group parameters have no control here; a learn started elsewhere (the
    // mappings window) still marks where they would sit.
    area ("Global Pitch", { 360, 124, 24, 24 });

    // Eight columns, 40 units apart: group 3 lies at x = 32 + 80 = 112 and its identifiers begin
    // with "Group3", without a blank before the number.
    for (int group = 1; group <= 8; ++group)
    {
        const auto x = 32 + 40 * (group - 1);
        const auto prefix = "Group" + juce::String (group);
        area (prefix + " Filter", { x, 72, 24, 24 });
        area (prefix + " Pitch", { x, 124, 24, 24 });
        area (prefix + " Gain", { x, 160, 24, 112 });
    }

    area ("Global Gain", { 360, 160, 24, 112 });
}

//==============================================================================
void CustomAudioEditor::setTheme (int newTheme)
{
    theme = newTheme;

    // The theme number is stored even when it has no look; the artwork and colours then stay those
    // of the earlier theme.
    if (const auto* look = getLook (newTheme))
    {
        backgroundImage = loadImage (look->background, look->backgroundSize);

        // The old drawing is replaced only when the new one has been parsed and built, so a
        // failure at either step keeps what was shown before.
        if (auto xml = juce::parseXML (juce::String::fromUTF8 (look->lineDrawing, look->lineDrawingSize)))
            if (auto drawing = juce::Drawable::createFromSVG (*xml))
                overlayDrawing = std::move (drawing);

        // A generic lambda, because the LED classes differ. The colour is a plain field whose
        // assignment redraws nothing, hence the explicit repaint.
        const auto light = [&look] (auto& led)
        {
            led.colour = look->accent;
            led.repaint();
        };

        for (auto* led : leftTriggerLeds)   light (*led);
        for (auto* led : rightTriggerLeds)  light (*led);
        for (auto* led : rightHitLeds)      light (*led);
        for (auto* led : leftHitLeds)       light (*led);
        for (auto* led : quantizeLeds)      light (*led);
        for (auto* led : looperBarsLeds)    light (*led);

        for (auto* led : { &shakeLeftLed, &shakeRightLed, &invertSkewLed, &looperEnableLed })
            light (*led);

        // A separate loop from the one above, since a braced list needs a single pointer type and
        // the hit LEDs are of another class than the parameter LEDs.
        for (auto* led : { &shakeLeftHitLed, &shakeRightHitLed })
            light (*led);

        trigPoints.colour = look->ink;
        trigPoints.repaint();
        presetSelector.browseButton.textColour = look->ink;
        presetSelector.browseButton.repaint();
    }

    repaint();
}

void CustomAudioEditor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree also reports changes in its children, so the tree itself is checked as well as
    // the property. The window sizes that resized() writes arrive here too and are ignored.
    if (tree == settings->tree && property == Ids::theme)
        setTheme (readsTrue (tree[Ids::theme]) ? brightTheme : darkTheme);
}

void CustomAudioEditor::paint (juce::Graphics& g)
{
    // Besides skipping a missing picture, this keeps the divisions below from using a width or
    // height of zero.
    if (backgroundImage.isValid())
    {
        // Stretched to the whole editor, so that a window of other proportions shows no gap.
        const auto stretch = juce::AffineTransform::scale ((float) getWidth() / (float) backgroundImage.getWidth(),
                                                           (float) getHeight() / (float) backgroundImage.getHeight());
        g.drawImageTransformed (backgroundImage, stretch);
    }

    // Drawn at half opacity over the background and beneath the child components. It uses the
    // controls' uniform scale, not the background's stretch, so its lines stay aligned with the
    // controls.
    if (overlayDrawing != nullptr)
        overlayDrawing->draw (g, 0.5f, scaleTransform);
}

void CustomAudioEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // An empty window gets the identity transform, because a scale of zero could not be inverted
    // to map mouse positions back. Otherwise the smaller ratio wins: a window of 2 times the
    // design width and 1.5 times its height is scaled by 1.5, so that every control still fits.
    if (width < 1 || height < 1)
        scaleTransform = {};
    else
        scaleTransform = juce::AffineTransform::scale (juce::jmin ((float) width / (float) designWidth,
                                                                   (float) height / (float) designHeight));

    contentLayer.setTransform (scaleTransform);
    windowLayer.setTransform (scaleTransform);

    // False until the constructor has applied the stored size; from then on each resize is
    // recorded. The null argument means that no undo manager is involved.
    if (sizeRestored)
    {
        settings->tree.setProperty (Ids::windowWidth, width, nullptr);
        settings->tree.setProperty (Ids::windowHeight, height, nullptr);
    }
}

void CustomAudioEditor::openMissingAssetsWindow()
{
    windowManager.open (WindowType::missingAssets);
}

//==============================================================================
void CustomAudioEditor::handleMessage (const Tessera::MessageEvent& message)
{
    if (message.tag == trigTag)
    {
        if (message.type != Tessera::MessageEvent::List || message.list == nullptr)
            return;

        // Truncated toward zero, as a list read past the end reads 0: an empty list is index 0.
        const auto value = (*message.list)[0];

        // Checked before the cast, since converting a non-finite or far too large double to int is
        // undefined. Values between -1 and 0 count as index 0, 19.9 becomes 19, and 20 is
        // rejected.
        if (! std::isfinite (value) || value <= -1.0 || value >= (double) numHitIndexes)
            return;

        const auto index = (int) value;

        // Indexes 0 to 15 are found in the map. What remains is 16 to 19, where the even ones
        // flash the left shake LED and the odd ones the right.
        if (const auto hit = hitLeds.find (index); hit != hitLeds.end())
            hit->second->flash();
        else
            ((index - firstShakeIndex) % 2 == 0 ? shakeLeftHitLed : shakeRightHitLed).flash();
    }
    else if (message.tag == faderLooperTag)
    {
        if (message.type == Tessera::MessageEvent::Number && std::isfinite (message.number))
            faderGhost.setLooperPosition ((float) message.number);
    }
}

// One listener serves all the quantize switches, so the parameter index tells which of them
// changed. It may be called on whichever thread changed the parameter, the audio thread included.
void CustomAudioEditor::parameterValueChanged (int parameterIndex, float newValue)
{
    // A switch going back to off selects nothing; only turning one on does.
    if (newValue == 0.0f)
        return;

    for (size_t choice = 0; choice < quantizeSwitches.size(); ++choice)
    {
        if (quantizeSwitches[choice] == nullptr || quantizeSwitches[choice]->getParameterIndex() != parameterIndex)
            continue;

        // Setting "Quantize" from the audio thread would reach its attachments there, which post
        // messages; so any other thread only hands the choice over.
        if (juce::Thread::getCurrentThreadId() == messageThread)
        {
            selectQuantizeChoice ((int) choice);
        }
        else
        {
            // The choice is stored before the notice is posted, so whoever handles the notice
            // finds it. A second switch turned on before then overwrites the first, and only the
            // latest choice is applied.
            handedOverQuantizeChoice.store ((int) choice);
            quantizeChoiceHandOver.post();
        }

        return;
    }
}

void CustomAudioEditor::selectHandedOverQuantizeChoice()
{
    // Reading and clearing are one atomic step, so a choice stored by another thread at the same
    // moment is not lost. A call that finds -1 has nothing to do.
    const auto choice = handedOverQuantizeChoice.exchange (-1);

    if (choice >= 0)
        selectQuantizeChoice (choice);
}

void CustomAudioEditor::selectQuantizeChoice (int choice)
{
    // The host interface expects a normalised value, so the choice number is converted through the
    // parameter's own range: in a range of 0 to 7, choice 7 becomes 1.0. Without a Quantize
    // parameter the call does nothing.
    if (auto* quantizeParameter = findParameter (Ids::Quantize.toString()))
        quantizeParameter->setValueNotifyingHost (quantizeParameter->convertTo0to1 ((float) choice));
}

void CustomAudioEditor::timerCallback()
{
    // Neither the transport nor the Quantize parameter notifies this editor for the hint's sake,
    // so it is polled and may lag behind by up to one interval.
    updateQuantizeHint();
}

void CustomAudioEditor::updateQuantizeHint()
{
    if (processor.isHostPlaying())
    {
        quantizeHint.setVisible (false);
        return;
    }

    // Only the grid choices wait for the transport: not "Ext" (0), not "Off" (7).
    const auto* quantizeParameter = findParameter (Ids::Quantize.toString());
    // This is the normalised value, so the first and last choices are exactly 0 and 1 and
    // everything between them shows the hint while the host is stopped. A missing parameter counts
    // as 0 and keeps it hidden.
    const auto value = quantizeParameter != nullptr ? quantizeParameter->getValue() : 0.0f;
    quantizeHint.setVisible (value > 0.0f && value < 1.0f);
}

//==============================================================================
juce::AudioProcessorEditor* EditorLink::createEditor (CustomAudioProcessor& processor)
{
    // Ownership passes to the caller, as is usual for editors that a JUCE processor creates.
    return new CustomAudioEditor (processor);
}
