/*
 * Checks sliders and knobs from the parameter to the picture that shows them, and back from the
 * pointer to the parameter. A processor supplies the parameters, a layout helper gives a control
 * its geometry, and mouse handlers are called directly with made-up events. Straight tracks use a
 * margin that keeps the thumb away from the ends, so much of the arithmetic here is about
 * positions inside that margin. Knobs turn their picture by an angle instead. The last tests leave
 * the processor out and paint the picture component alone, choosing its frames by angle.
 */
#include "ControlsTestProcessor.h"
#include "JucePrinters.h"
#include "MouseEvents.h"
#include "TestImages.h"

#include "CustomRotary.h"
#include "CustomSlider.h"

#include <gtest/gtest.h>

namespace
{
    // The bounds are those of the slider. The picture is a square of its own size and may be much
    // larger than the track, as it is centred on the thumb.
    struct TrackLayout
    {
        const char* parameter;
        juce::Rectangle<int> bounds;
        int pictureSize;
    };

    const TrackLayout faderLayout { "Fader", { 128, 456, 160, 64 }, 176 };
    const TrackLayout spreadLayout { "Spread", { 128, 392, 160, 24 }, 128 };

    /** A straight slider set up the way the editor does it: settings first, then the bounds,
        with the picture following after every step.
    */
    void layOut (CustomSlider& control, const TrackLayout& layout)
    {
        // The slider still has no width here, so the calls before setBounds also exercise the
        // mapping with a length of zero. Only the last call sees the final geometry.
        control.slider.margin = 8;
        control.sliderValueChanged (&control.slider);
        control.inset = 8;
        control.sliderValueChanged (&control.slider);
        control.picture.setSize (layout.pictureSize, layout.pictureSize);
        control.sliderValueChanged (&control.slider);
        control.slider.setBounds (layout.bounds);
        control.sliderValueChanged (&control.slider);
    }

    struct KnobLayout
    {
        const char* parameter;
        juce::Rectangle<int> bounds;
        float startAngle, endAngle;
    };

    // The angles must be set before the last call, because that call works out the picture's angle
    // and place from them and from the slider's bounds.
    void layOut (CustomRotary& knob, const KnobLayout& layout)
    {
        knob.startAngle = layout.startAngle;
        knob.endAngle = layout.endAngle;
        knob.picture.setSize (32, 32);
        knob.slider.setBounds (layout.bounds);
        knob.sliderValueChanged (&knob.slider);
    }

    const KnobLayout shakerKnob { "Shaker", { 360, 476, 24, 24 }, -135.0f, 135.0f };
    const KnobLayout skewKnob { "Skew", { 32, 476, 24, 24 }, -135.0f, 135.0f };
    const KnobLayout quantizeKnob { "Quantize", { 360, 316, 24, 24 }, -180.0f, 0.0f };
    // The start angle is larger than the end angle, so this knob turns anticlockwise as its value
    // rises. The mapping must not assume an ascending range.
    const KnobLayout looperBarsKnob { "Looper Bars", { 32, 328, 24, 24 }, 180.0f, 0.0f };

    juce::MouseEvent pressAt (juce::Component& component, float x, float y, juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
    {
        return mouseEventOn (component, { x, y }, modifiers);
    }

    /** A slider that counts how often it is asked for its menu. */
    class MenuCountingSlider  : public ParameterSlider
    {
    public:
        using ParameterSlider::ParameterSlider;

        juce::PopupMenu getPopupMenu() override
        {
            ++menusAsked;
            return {};
        }

        int menusAsked = 0;
    };

    class ParameterSliderTest  : public testing::Test
    {
    protected:
        ControlsTestProcessor processor;
    };
} // namespace

TEST_F (ParameterSliderTest, TheFaderThumbFollowsTheParameterAlongTheTrack)
{
    struct Case
    {
        float value;
        int left;
    };

    // The thumb's centre runs from 143.2 to 272.8 over the 128 to 288 track.
    const Case cases[] { { 0.0f, 55 }, { 0.5f, 120 }, { 1.0f, 184 }, { 0.25f, 87 } };

    CustomSlider fader (juce::Slider::LinearBar, processor.get(), "Fader");
    layOut (fader, faderLayout);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        processor.setNormalised ("Fader", c.value);

        // No message loop runs after the change, so both the slider and its picture must have
        // followed by the time setNormalised returns.
        EXPECT_FLOAT_EQ ((float) fader.slider.getValue(), c.value);
        // The inset leaves 144 of the 160 pixels, starting at 136, and the margin maps value v to
        // (8 + 144v) / 160. For v = 0.25 that is 0.275, so the centre is 136 + 39.6 = 175.6, and
        // less half the picture, 87.6, cut to 87. The top is 456 + 32 - 88 = 400.
        EXPECT_EQ (fader.picture.getBounds(), juce::Rectangle<int> (c.left, 400, 176, 176));
    }
}

TEST_F (ParameterSliderTest, TheSpreadThumbSitsOnItsTrack)
{
    CustomSlider spread (juce::Slider::LinearBar, processor.get(), "Spread");
    layOut (spread, spreadLayout);

    // "Spread" starts at 1.
    EXPECT_EQ (spread.picture.getBounds(), juce::Rectangle<int> (208, 340, 128, 128));

    processor.setNormalised ("Spread", 0.0f);
    EXPECT_EQ (spread.picture.getBounds(), juce::Rectangle<int> (79, 340, 128, 128));
}

TEST_F (ParameterSliderTest, AVerticalTrackHasItsMaximumAtTheTop)
{
    CustomSlider control (juce::Slider::LinearBarVertical, processor.get(), "Fader");
    // The picture's direction is set apart from the slider's style, so both have to say vertical.
    control.vertical = true;
    control.inset = 8;
    control.slider.margin = 8;
    control.picture.setSize (20, 40);
    control.slider.setBounds (10, 100, 30, 160);

    processor.setNormalised ("Fader", 1.0f);
    // The inner track starts at 108 and is 144 long. At the maximum the thumb sits 0.05 of it from
    // the top: 108 + 7.2 = 115.2, less half the height of 40, gives 95. At zero it is 108 + 136.8
    // = 244.8, which gives 224.
    EXPECT_EQ (control.picture.getBounds(), juce::Rectangle<int> (15, 95, 20, 40));

    processor.setNormalised ("Fader", 0.0f);
    EXPECT_EQ (control.picture.getBounds(), juce::Rectangle<int> (15, 224, 20, 40));
}

TEST_F (ParameterSliderTest, APressSetsTheFaderToThePointerAndTheEndsPinTheValue)
{
    struct Case
    {
        const char* name;
        float x;
        double value;
    };

    // The framework's bar runs from x 1 for 158 pixels. A press at 3 lands at 160 × 2 / 158, about
    // 2 pixels, which is inside the margin of 8, so the value is held at 0. A press at 80 is
    // exactly half way: (80 - 8) / 144 = 0.5.
    const Case cases[] {
        { "threePixelsFromTheLeftEnd", 3.0f, 0.0 },
        { "threePixelsFromTheRightEnd", 157.0f, 1.0 },
        { "theMiddle", 80.0f, 0.5 },
        { "onTheLeftEdge", 0.0f, 0.0 },
        { "onTheRightEdge", 159.0f, 1.0 },
    };

    CustomSlider fader (juce::Slider::LinearBar, processor.get(), "Fader");
    layOut (fader, faderLayout);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts each case from a value that none of them expects, so a press that did nothing
        // would be noticed.
        processor.setNormalised ("Fader", 0.3f);

        const auto press = pressAt (fader.slider, c.x, 32.0f);
        fader.slider.mouseDown (press);
        fader.slider.mouseUp (press);

        EXPECT_NEAR (fader.slider.getValue(), c.value, 1.0e-6);
        EXPECT_NEAR (processor.getNormalised ("Fader"), c.value, 1.0e-6);
    }
}

TEST_F (ParameterSliderTest, ADragFollowsThePointerAndEndsTheGesture)
{
    CustomSlider fader (juce::Slider::LinearBar, processor.get(), "Fader");
    layOut (fader, faderLayout);

    int gesturesStarted = 0, gesturesEnded = 0;

    struct GestureCounter  : juce::AudioProcessorParameter::Listener
    {
        GestureCounter (int& startedToUse, int& endedToUse) : started (startedToUse), ended (endedToUse) {}
        void parameterValueChanged (int, float) override {}
        // The conditional yields a reference, so the increment reaches the counter it picks and
        // through it the test's own variable.
        void parameterGestureChanged (int, bool starting) override { ++(starting ? started : ended); }
        int& started;
        int& ended;
    } counter { gesturesStarted, gesturesEnded };

    // The listener is a local object and has to be removed before the test ends. No ASSERT stands
    // between adding and removing it, so the removal is always reached.
    processor.parameter ("Fader").addListener (&counter);

    fader.slider.mouseDown (pressAt (fader.slider, 80.0f, 32.0f));
    fader.slider.mouseDrag (pressAt (fader.slider, 116.0f, 32.0f));
    // Read before the release, to show that the drag itself moved the value and that mouseUp adds
    // nothing.
    const auto afterDrag = fader.slider.getValue();
    fader.slider.mouseUp (pressAt (fader.slider, 116.0f, 32.0f));

    processor.parameter ("Fader").removeListener (&counter);

    // The framework's bar lies one pixel inside the slider: x 116 is (116 - 1) / 158 of it,
    // which the margins turn into (160 × that - 8) / 144.
    EXPECT_NEAR (afterDrag, (160.0 * 115.0 / 158.0 - 8.0) / 144.0, 1.0e-6);
    EXPECT_NEAR (processor.getNormalised ("Fader"), afterDrag, 1.0e-6);
    // The press and the drag both change the value but belong to one gesture, which a host records
    // as a single move.
    EXPECT_EQ (gesturesStarted, 1);
    EXPECT_EQ (gesturesEnded, 1);
}

TEST_F (ParameterSliderTest, WithoutAMarginTheFrameworksMappingIsKept)
{
    for (const auto* identifier : { "Skew", "Quantize", "Looper Bars", "Shaker" })
    {
        SCOPED_TRACE (identifier);

        ParameterSlider knob (processor.get(), identifier);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setBounds (0, 0, 24, 24);

        // The qualified calls through this reference skip virtual dispatch, so they give the
        // framework's own mapping even where ParameterSlider overrides it.
        juce::Slider& framework = knob;

        for (const auto proportion : { 0.0, 0.2, 0.5, 0.9, 1.0 })
        {
            const auto value = framework.juce::Slider::proportionOfLengthToValue (proportion);
            EXPECT_DOUBLE_EQ (knob.proportionOfLengthToValue (proportion), value);
            EXPECT_DOUBLE_EQ (knob.valueToProportionOfLength (value), framework.juce::Slider::valueToProportionOfLength (value));
        }
    }
}

TEST_F (ParameterSliderTest, ASliderWithoutBoundsYetMapsLikeTheFrameworkAndStaysFinite)
{
    // The editor applies the margin before the bounds, and the picture follows at each step.
    ParameterSlider fader (processor.get(), "Fader");
    fader.setSliderStyle (juce::Slider::LinearBar);
    fader.margin = 8;

    // With a width of zero, dividing by the length would give infinity or NaN, and the picture
    // would be placed from that.
    for (const auto value : { 0.0, 0.5, 1.0 })
        EXPECT_TRUE (std::isfinite (fader.valueToProportionOfLength (value)));

    fader.setBounds (faderLayout.bounds);
    // Once the bounds are known the margin takes effect: 8 / 160 = 0.05 at the lower end and 152 /
    // 160 = 0.95 at the upper.
    EXPECT_DOUBLE_EQ (fader.valueToProportionOfLength (0.0), 0.05);
    EXPECT_DOUBLE_EQ (fader.valueToProportionOfLength (1.0), 0.95);
}

TEST_F (ParameterSliderTest, AMenuClickAsksForTheMenuAndLeavesTheValueAlone)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys modifiers;
    };

    const Case cases[] {
        { "rightButton", juce::ModifierKeys::rightButtonModifier },
        { "ctrlWithTheLeftButton", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) },
        { "rightButtonWithShift", juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier) },
    };

    struct Control
    {
        const char* parameter;
        juce::Slider::SliderStyle style;
        juce::Rectangle<int> bounds;
        int margin;
    };

    // Covers both kinds of control, with and without a margin, since each handles a press and a
    // drag in its own way.
    const Control controls[] {
        { "Fader", juce::Slider::LinearBar, faderLayout.bounds, 8 },
        { "Spread", juce::Slider::LinearBar, spreadLayout.bounds, 8 },
        { "Shaker", juce::Slider::RotaryHorizontalVerticalDrag, shakerKnob.bounds, 0 },
        { "Quantize", juce::Slider::RotaryHorizontalVerticalDrag, quantizeKnob.bounds, 0 },
    };

    for (const auto& control : controls)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (control.parameter) + " " + c.name);

            // A new slider for each combination, so the menu count starts at zero and no drag
            // state is carried over.
            MenuCountingSlider slider (processor.get(), control.parameter);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            slider.setSliderStyle (control.style);
            slider.margin = control.margin;
            slider.setBounds (control.bounds);

            // An ordinary press and release first: the framework remembers it was dragging.
            slider.mouseDown (pressAt (slider, 12.0f, 12.0f));
            slider.mouseUp (pressAt (slider, 12.0f, 12.0f));
            // Taken after the ordinary press, because that press may itself move the value.
            const auto before = slider.getValue();
            const auto parameterBefore = processor.getNormalised (control.parameter);

            // Twice in quick succession: the second press is also a double click.
            for (int click = 0; click < 2; ++click)
            {
                slider.mouseDown (pressAt (slider, 3.0f, 3.0f, c.modifiers));

                if (click == 1)
                    slider.mouseDoubleClick (pressAt (slider, 3.0f, 3.0f, c.modifiers));

                // The pointer travels far enough to change a bar or a knob if the menu click had
                // started a drag.
                slider.mouseDrag (pressAt (slider, 20.0f, -40.0f, c.modifiers));
                slider.mouseUp (pressAt (slider, 20.0f, -40.0f, c.modifiers));
            }

            // One menu for each press. The double click in the second round must neither ask for a
            // third nor reset the value to its default, which the next two checks would show.
            EXPECT_EQ (slider.menusAsked, 2);
            EXPECT_EQ (slider.getValue(), before);
            EXPECT_EQ (processor.getNormalised (control.parameter), parameterBefore);
        }
    }
}

TEST_F (ParameterSliderTest, AnOrdinaryDoubleClickStillReturnsToTheDefault)
{
    ParameterSlider spread (processor.get(), "Spread");
    spread.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    spread.setSliderStyle (juce::Slider::LinearBar);
    spread.setBounds (spreadLayout.bounds);
    // Moves the value away from its default of 1 first, so the reset is a visible change.
    processor.setNormalised ("Spread", 0.25f);

    spread.mouseDoubleClick (pressAt (spread, 20.0f, 12.0f));
    EXPECT_EQ (processor.getNormalised ("Spread"), 1.0f);
}

TEST_F (ParameterSliderTest, TheMenuIsEmptyWhileNoEditorIsOpen)
{
    ParameterSlider fader (processor.get(), "Fader");
    EXPECT_EQ (fader.getPopupMenu().getNumItems(), 0);
}

TEST_F (ParameterSliderTest, AControlWithoutItsParameterStillMovesItsPicture)
{
    CustomSlider fader (juce::Slider::LinearBar, processor.get(), "No Such Parameter");
    layOut (fader, faderLayout);

    // With no parameter to take a range from, the slider must still run from 0 to 1, because the
    // picture's place is worked out from that.
    EXPECT_EQ (fader.slider.getMinimum(), 0.0);
    EXPECT_EQ (fader.slider.getMaximum(), 1.0);

    // The synchronous notification calls the listeners before returning, so the picture can be
    // checked on the next line. Half way gives the same place as with a real parameter.
    fader.slider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (fader.picture.getBounds(), juce::Rectangle<int> (120, 400, 176, 176));

    CustomRotary knob (juce::Slider::RotaryHorizontalVerticalDrag, processor.get(), "No Such Parameter");
    layOut (knob, shakerKnob);
    knob.slider.setValue (1.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (knob.picture.angle, 135.0f);
}

TEST_F (ParameterSliderTest, AKnobTurnsOverItsAngleRangeAboutItsCentre)
{
    struct Case
    {
        // A reference is enough because the layouts are constants of this file and outlive the
        // cases.
        const KnobLayout& knob;
        float normalised;
        float angle;
    };

    // The angle is linear between start and end: 3 / 7 on the quantize knob is -180 + 77.14 =
    // -102.86 degrees. Zero points straight up and positive angles turn clockwise.
    const Case cases[] {
        { quantizeKnob, 0.0f, -180.0f },        // "Ext": straight down
        { quantizeKnob, 1.0f, 0.0f },           // "Off": straight up
        { quantizeKnob, 3.0f / 7.0f, -180.0f + 180.0f * 3.0f / 7.0f },
        { looperBarsKnob, 0.0f, 180.0f },       // 8 bars
        { looperBarsKnob, 1.0f, 0.0f },         // half a bar
        { shakerKnob, 0.0f, -135.0f },
        { shakerKnob, 1.0f, 135.0f },
        { skewKnob, 0.5f, 0.0f },               // no skew
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.knob.parameter) + " at " + juce::String (c.normalised));

        CustomRotary knob (juce::Slider::RotaryHorizontalVerticalDrag, processor.get(), c.knob.parameter);
        layOut (knob, c.knob);
        processor.setNormalised (c.knob.parameter, c.normalised);

        const auto centre = c.knob.bounds.toFloat().getCentre();
        EXPECT_NEAR (knob.picture.angle, c.angle, 1.0e-4f);
        // The bounds stay those of the unturned picture, whatever the angle; the turn lives only
        // in the component's transform.
        EXPECT_EQ (knob.picture.getBounds(), juce::Rectangle<int> (32, 32).withCentre (centre.toInt()));

        // The picture turns about the knob's centre: the centre stays, its top moves with the angle.
        const auto transform = knob.picture.getTransform();
        const auto movedCentre = centre.transformedBy (transform);
        const auto movedTop = juce::Point<float> (centre.x, centre.y - 10.0f).transformedBy (transform);
        const auto radians = juce::degreesToRadians (c.angle);

        EXPECT_NEAR (movedCentre.x, centre.x, 1.0e-3f);
        EXPECT_NEAR (movedCentre.y, centre.y, 1.0e-3f);
        // Y grows downwards, so the top point moves by +sin in x and -cos in y. At 135 degrees it
        // ends about 7.07 right of the centre and 7.07 below it.
        EXPECT_NEAR (movedTop.x, centre.x + 10.0f * std::sin (radians), 1.0e-3f);
        EXPECT_NEAR (movedTop.y, centre.y - 10.0f * std::cos (radians), 1.0e-3f);
    }
}

TEST (CustomImageSlider, TheAngleChoosesTwoFramesAndBlendsThem)
{
    // Frames of one colour each, so the painted colour tells which frames were drawn and how.
    const juce::Colour bottom { 0xffff0000 }, left { 0xff00ff00 }, top { 0xff0000ff }, right { 0xffffffff };

    const auto solid = [] (juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        image.clear (image.getBounds(), colour);
        return image;
    };

    struct Case
    {
        float angle;
        juce::Colour shown;
    };

    // Four frames share the full circle, one every 90 degrees from -180, so the frame position is
    // (angle + 180) / 90. An angle of -45 gives 1.5, half of frame 1 and half of frame 2. At 135
    // the position is 3.5, and with no frame 4 the last one is used for both.
    const Case cases[] {
        { -180.0f, bottom },                              // the first frame alone
        { -135.0f, bottom.interpolatedWith (left, 0.5f) },
        { -90.0f, left },
        { -45.0f, left.interpolatedWith (top, 0.5f) },
        { 0.0f, top },                                    // the top frame alone
        { 45.0f, top.interpolatedWith (right, 0.5f) },
        { 90.0f, right },
        { 135.0f, right },                                // the last frame's successor is itself
        { 180.0f, right },
    };

    CustomImageSlider picture;
    picture.setSize (32, 32);
    picture.frames = { solid (bottom), solid (left), solid (top), solid (right) };
    // The flag switches painting over to the frames, so filling the list alone is not relied on
    // here.
    picture.framesReady = true;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.angle);
        picture.angle = c.angle;

        const auto painted = TestImages::paintOf (picture).getPixelAt (16, 16);
        // The blend must stay opaque. Two half transparent layers drawn one over the other would
        // let the background through.
        EXPECT_EQ (painted.getAlpha(), 255);
        EXPECT_LE (TestImages::channelDistance (painted, c.shown), 2) << painted.toDisplayString (true);
    }
}

TEST (CustomImageSlider, WithoutFramesItShowsItsImageOrNothing)
{
    CustomImageSlider picture;
    picture.setSize (20, 10);
    EXPECT_TRUE (TestImages::isFullyTransparent (TestImages::paintOf (picture)));

    // The image has the component's proportions at a fifth of its size, so orange near both
    // corners shows that it is stretched to fill. Unscaled, it could not cover both points.
    juce::Image image (juce::Image::ARGB, 4, 2, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    picture.image = image;

    const auto painted = TestImages::paintOf (picture);
    EXPECT_EQ (painted.getPixelAt (1, 1), juce::Colours::orange);
    EXPECT_EQ (painted.getPixelAt (18, 8), juce::Colours::orange);

    // Frames ready but none given: nothing, rather than a read past the list.
    picture.framesReady = true;
    // The image is still set, yet it is not used as a fallback once the frames are said to be
    // ready.
    EXPECT_TRUE (TestImages::isFullyTransparent (TestImages::paintOf (picture)));
}

TEST (CustomImageSlider, NeverTakesTheMouse)
{
    CustomImageSlider picture;
    // Starting from true makes sure that the picture itself turns both off, so presses go to the
    // slider it may cover.
    bool self = true, children = true;
    picture.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}
