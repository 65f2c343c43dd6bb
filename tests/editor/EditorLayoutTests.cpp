// Where the editor puts every control, how it stacks them, which learn area it registers for
// every parameter, and how the design surface is scaled to the window.

#include "EditorTestHost.h"
#include "JucePrinters.h"
#include "MouseEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // One row of the layout table. The bounds are relative to the component's parent, so they
    // count as design units only while that parent is the content layer, which the test checks
    // before comparing them. The pointer does not own the component; the editor must outlive the
    // table.
    struct Placed
    {
        juce::String name;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    /** Every control of the editor with the bounds it must have, in design units. */
    std::vector<Placed> layoutTable (CustomAudioEditor& e)
    {
        // These 24 single controls are the first term of the row count the test asserts, so a row
        // added here must be added there too. The banner's y of -48 with a height of 48 puts its
        // bottom edge at 0, just above the surface; the hint ends at 560 + 16 = 576, the bottom
        // edge.
        std::vector<Placed> rows {
            { "fader", &e.fader.slider, { 128, 456, 160, 64 } },
            { "trigger strip", &e.triggerButtons, { 84, 420, 248, 136 } },
            { "trigger-point display", &e.trigPoints, { 136, 456, 144, 64 } },
            { "shaker knob", &e.shaker.slider, { 360, 476, 24, 24 } },
            { "shake left toggle", &e.shakeLeft, { 300, 476, 24, 24 } },
            { "shake right toggle", &e.shakeRight, { 324, 476, 24, 24 } },
            { "shake left light", &e.shakeLeftLed, { 302, 496, 10, 10 } },
            { "shake right light", &e.shakeRightLed, { 326, 496, 10, 10 } },
            { "shake left hit light", &e.shakeLeftHitLed, { 301, 473, 10, 10 } },
            { "shake right hit light", &e.shakeRightHitLed, { 325, 473, 10, 10 } },
            { "spread slider", &e.spread.slider, { 128, 392, 160, 24 } },
            { "skew knob", &e.skew.slider, { 32, 476, 24, 24 } },
            { "invert skew toggle", &e.invertSkew, { 68, 476, 24, 24 } },
            { "invert skew light", &e.invertSkewLed, { 70, 496, 10, 10 } },
            { "quantise knob", &e.quantize.slider, { 360, 316, 24, 24 } },
            { "looper length knob", &e.looperBars.slider, { 32, 328, 24, 24 } },
            { "looper enable toggle", &e.looperEnable, { 84, 292, 24, 24 } },
            { "looper enable light", &e.looperEnableLed, { 78, 304, 10, 10 } },
            { "looper clear toggle", &e.looperClear, { 116, 292, 24, 24 } },
            { "learn overlay", &e.learnOverlay, { 0, 0, 416, 576 } },
            { "preset selector", &e.presetSelector, { 288, 20, 96, 40 } },
            { "settings button", &e.settingsButton, { 28, 28, 24, 24 } },
            { "notification banner", &e.notificationPrompter, { 0, -48, 416, 48 } },
            { "quantise hint", &e.quantizeHint, { 0, 560, 416, 16 } },
        };

        // The trigger lights repeat every 32 units, one column per trigger. For k = 2 the left
        // trigger light is at x = 78 + 64 = 142, the right one at 104 + 64 = 168, and both hit
        // lights share x = 91 + 64 = 155, in different rows.
        for (int k = 0; k < 8; ++k)
        {
            // Gives A for k = 0 up to H for k = 7. It only labels the row in failure messages.
            const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + k));
            rows.push_back ({ "left trigger light " + letter, e.leftTriggerLeds[k], { 78 + 32 * k, 534, 10, 10 } });
            rows.push_back ({ "right trigger light " + letter, e.rightTriggerLeds[k], { 104 + 32 * k, 432, 10, 10 } });
            rows.push_back ({ "right hit light " + letter, e.rightHitLeds[k], { 91 + 32 * k, 441, 10, 10 } });
            rows.push_back ({ "left hit light " + letter, e.leftHitLeds[k], { 91 + 32 * k, 525, 10, 10 } });
        }

        // The place comes from the light's own index, not from its position in the array. Index 0
        // is lowest at y = 351, and the column climbs 8 units a step to 351 - 56 = 295 for index
        // 7. The lights are 10 high, so the bounds of neighbours overlap by 2.
        for (auto* led : e.quantizeLeds)
            rows.push_back ({ "quantise light " + juce::String (led->index), led, { 337, 351 - 8 * led->index, 10, 10 } });

        // Same column rule and base line as the quantise lights, but with five lights: index 4
        // ends at y = 351 - 32 = 319.
        for (auto* led : e.looperBarsLeds)
            rows.push_back ({ "looper length light " + juce::String (led->index), led, { 69, 351 - 8 * led->index, 10, 10 } });

        return rows;
    }

    // A parameter with the rectangle, in design units, that stands for it in the learn overlay.
    // The rectangle is a float one because the overlay's areas are compared with it directly.
    struct LearnArea
    {
        juce::String parameter;
        juce::Rectangle<float> area;
    };

    /** The 53 learn areas in their order of registration. */
    std::vector<LearnArea> learnAreaTable()
    {
        // The order of the pushes below is part of the expectation, since the test compares index
        // by index. The count is 1 for the fader, 16 triggers, 11 single controls, 8 groups of 3,
        // and 1 for the global gain: 53.
        std::vector<LearnArea> areas { { "Fader", { 128, 456, 160, 64 } } };

        // The left triggers come first although they form the lower row: y = 532 plus 24 ends at
        // 556, the bottom of the strip (420 + 136). The last one spans x = 308 to 332, which is
        // the strip's right edge (84 + 248).
        for (int k = 0; k < 8; ++k)
            areas.push_back ({ CustomAudioEditor::getTriggerIdentifier (k, true), { 84.0f + 32.0f * (float) k, 532, 24, 24 } });

        // The right triggers use the same columns along the top edge of the strip.
        for (int k = 0; k < 8; ++k)
            areas.push_back ({ CustomAudioEditor::getTriggerIdentifier (k, false), { 84.0f + 32.0f * (float) k, 420, 24, 24 } });

        // Eleven controls with places of their own. "Global Pitch" is registered here, ahead of
        // the groups, while "Global Gain" comes after them; moving either would shift the index of
        // the areas between.
        for (const auto& row : std::vector<LearnArea> { { "Shaker", { 360, 476, 24, 24 } },
                                                        { "Shake Left", { 300, 476, 24, 24 } },
                                                        { "Shake Right", { 324, 476, 24, 24 } },
                                                        { "Spread", { 128, 392, 160, 24 } },
                                                        { "Skew", { 32, 476, 24, 24 } },
                                                        { "Invert Skew", { 68, 476, 24, 24 } },
                                                        { "Quantize", { 360, 316, 24, 24 } },
                                                        { "Looper Enable", { 84, 292, 24, 24 } },
                                                        { "Looper Clear", { 116, 292, 24, 24 } },
                                                        { "Looper Bars", { 32, 328, 24, 24 } },
                                                        { "Global Pitch", { 360, 124, 24, 24 } } })
            areas.push_back (row);

        // Groups are numbered from 1 because the number is part of the identifier, hence the group
        // - 1 in the column: group 1 is at x = 32 and group 8 at 32 + 280 = 312.
        for (int group = 1; group <= 8; ++group)
        {
            const auto x = 32.0f + 40.0f * (float) (group - 1);
            areas.push_back ({ "Group" + juce::String (group) + " Filter", { x, 72, 24, 24 } });
            areas.push_back ({ "Group" + juce::String (group) + " Pitch", { x, 124, 24, 24 } });
            areas.push_back ({ "Group" + juce::String (group) + " Gain", { x, 160, 24, 112 } });
        }

        // The global column stands at x = 360, 48 units past group 8 rather than the usual 40.
        areas.push_back ({ "Global Gain", { 360, 160, 24, 112 } });
        return areas;
    }

    // Opens a fresh editor for each test, so parameters or sizes changed by one test do not reach
    // the next. The member order matters: the folders are built before the host and destroyed
    // after it, and the editor reference is initialised from the host, so it must be declared
    // last.
    class EditorLayout  : public testing::Test
    {
    protected:
        EditorDataFolders folders;
        EditorTestHost host;
        CustomAudioEditor& editor = host.openEditor();
    };
} // namespace

// Builds the table from the live editor and compares it row by row. The lights of the two columns
// are taken from the editor's own arrays, so the row count is what catches a missing or surplus
// one.
TEST_F (EditorLayout, PutsEveryControlAtItsPlaceOnTheContentLayer)
{
    const auto rows = layoutTable (editor);
    // The terms are the single controls, four rows of eight trigger lights, the quantise lights
    // and the looper length lights.
    ASSERT_EQ (rows.size(), 24u + 32u + 8u + 5u);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // A missing component ends the test here, before the lines below would dereference it.
        ASSERT_NE (row.component, nullptr);
        // getBounds() is relative to the parent, so the comparison below means something only when
        // the parent is the content layer.
        EXPECT_EQ (row.component->getParentComponent(), &editor.contentLayer);
        EXPECT_EQ (row.component->getBounds(), row.bounds);
    }

    EXPECT_TRUE (editor.quantizeHint.isVisible()) << "default quantise 16n with the host stopped";
    EXPECT_FALSE (editor.notificationPrompter.isVisible());
}

// Checks the pictures that are drawn apart from the sliders they belong to: their size and parent,
// the angles the knobs turn between, and where the pictures stand at the default values.
TEST_F (EditorLayout, GivesThePicturesTheirSizesAndTheKnobsTheirAngles)
{
    // Holds a reference to the editor's picture, so the rows read its live state and copy nothing.
    struct Picture
    {
        const char* name;
        CustomImageSlider& picture;
        int size;
    };

    for (const auto& row : { Picture { "fader thumb", editor.fader.picture, 176 },
                             Picture { "fader ghost", editor.faderGhost.picture, 176 },
                             Picture { "spread thumb", editor.spread.picture, 128 },
                             Picture { "shaker", editor.shaker.picture, 32 },
                             Picture { "skew", editor.skew.picture, 32 },
                             Picture { "quantise", editor.quantize.picture, 32 },
                             Picture { "looper length", editor.looperBars.picture, 32 } })
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (row.picture.getParentComponent(), &editor.contentLayer);
        EXPECT_EQ (row.picture.getWidth(), row.size);
        EXPECT_EQ (row.picture.getHeight(), row.size);
        EXPECT_TRUE (row.picture.isAlwaysOnTop());
        // A picture may hold either a single still image or a set of prepared frames; one of the
        // two is enough here.
        EXPECT_TRUE (row.picture.image.isValid() || row.picture.framesReady);
    }

    // The two angles are where the knob's turn begins and ends, as the editor stores them. The end
    // may be smaller than the start: the looper length knob runs from 180 down to 0, the quantise
    // knob from -180 up to 0.
    struct Knob
    {
        const char* name;
        CustomRotary& knob;
        float startAngle, endAngle;
    };

    for (const auto& row : { Knob { "shaker", editor.shaker, -135.0f, 135.0f },
                             Knob { "skew", editor.skew, -135.0f, 135.0f },
                             Knob { "quantise", editor.quantize, -180.0f, 0.0f },
                             Knob { "looper length", editor.looperBars, 180.0f, 0.0f } })
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (row.knob.startAngle, row.startAngle);
        EXPECT_EQ (row.knob.endAngle, row.endAngle);
        EXPECT_EQ (row.knob.picture.frames.size(), 4u);
        // The picture is larger than the slider that takes the mouse, 32 units against 24, so the
        // centres are compared instead of the bounds. For the shaker the slider's centre is (360 +
        // 12, 476 + 12) = (372, 488), which puts the picture's corner at (356, 472).
        EXPECT_EQ (row.knob.picture.getBounds().getCentre(), row.knob.slider.getBounds().getCentre());
    }

    // The thumbs stand where their values say: "Fader" at its default 0, "Spread" at 1.
    EXPECT_EQ (editor.fader.picture.getPosition(), juce::Point<int> (55, 400));
    // The position is the picture's top left corner. With a size of 128 the centre is at (272,
    // 404): 16 units in from the slider's right end at 288, and at its mid-height, 392 + 12.
    EXPECT_EQ (editor.spread.picture.getPosition(), juce::Point<int> (208, 340));
    EXPECT_EQ (editor.fader.slider.margin, 8);
    EXPECT_EQ (editor.fader.inset, 8);
    EXPECT_EQ (editor.spread.slider.margin, 8);
    EXPECT_EQ (editor.spread.inset, 8);
}

// Compares the identifiers the controls hold, then sets parameters through the host and reads the
// lights, so a light wired to the wrong parameter fails even when the identifiers are right.
TEST_F (EditorLayout, BindsEveryControlToItsParameter)
{
    struct Bound
    {
        const char* parameter;
        juce::String boundTo;
    };

    for (const auto& row : { Bound { "Fader", editor.fader.slider.parameterIdentifier },
                             Bound { "Shaker", editor.shaker.slider.parameterIdentifier },
                             Bound { "Shake Left", editor.shakeLeft.parameterIdentifier },
                             Bound { "Shake Right", editor.shakeRight.parameterIdentifier },
                             Bound { "Spread", editor.spread.slider.parameterIdentifier },
                             Bound { "Skew", editor.skew.slider.parameterIdentifier },
                             Bound { "Invert Skew", editor.invertSkew.parameterIdentifier },
                             Bound { "Quantize", editor.quantize.slider.parameterIdentifier },
                             Bound { "Looper Bars", editor.looperBars.slider.parameterIdentifier },
                             Bound { "Looper Enable", editor.looperEnable.parameterIdentifier },
                             Bound { "Looper Clear", editor.looperClear.parameterIdentifier } })
        EXPECT_EQ (row.boundTo, row.parameter);

    // Each on/off light follows its own parameter and no other: switched off alone, only it
    // goes dark.
    std::vector<std::pair<juce::String, LedBigParameter*>> lights {
        { "Shake Left", &editor.shakeLeftLed }, { "Shake Right", &editor.shakeRightLed },
        { "Invert Skew", &editor.invertSkewLed }, { "Looper Enable", &editor.looperEnableLed }
    };

    // Adds the sixteen trigger lights to the four above, which makes twenty passes over twenty
    // lights below.
    for (int k = 0; k < 8; ++k)
    {
        lights.push_back ({ CustomAudioEditor::getTriggerIdentifier (k, true), editor.leftTriggerLeds[k] });
        lights.push_back ({ CustomAudioEditor::getTriggerIdentifier (k, false), editor.rightTriggerLeds[k] });
    }

    for (const auto& [identifier, light] : lights)
    {
        SCOPED_TRACE (identifier);

        // Everything is switched on again in each pass, because the pass before left its own
        // parameter at 0.
        for (const auto& [other, otherLight] : lights)
            host.parameter (other).setValueNotifyingHost (1.0f);

        host.parameter (identifier).setValueNotifyingHost (0.0f);

        // The levels are read straight after the change with no messages dispatched in between, so
        // this also requires the lights to follow within the call that sets the parameter.
        for (const auto& [other, otherLight] : lights)
            EXPECT_EQ (otherLight->level.load(), other == identifier ? 0.0f : 1.0f) << other;
    }

    // Walks through all eight choices without a reset between them, so a light that stays lit from
    // the previous choice fails as well as one that does not come on.
    for (int choice = 0; choice < 8; ++choice)
    {
        host.setChoice ("Quantize", choice);

        for (auto* led : editor.quantizeLeds)
            EXPECT_EQ (led->lit, led->index == choice) << "Quantize " << choice << ", light " << led->index;
    }

    for (int choice = 0; choice < 5; ++choice)
    {
        host.setChoice ("Looper Bars", choice);

        for (auto* led : editor.looperBarsLeds)
            EXPECT_EQ (led->lit, led->index == choice) << "Looper Bars " << choice << ", light " << led->index;
    }

    // The strip keeps its cells in one flat list, the eight left ones first and the right ones
    // from index 8, so the right cell for k = 2 is number 10. The size is asserted first to keep
    // the indexing below in range.
    const auto& cells = editor.triggerButtons.getCells();
    ASSERT_EQ (cells.size(), 16u);

    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (cells[(size_t) k]->parameterIdentifier, CustomAudioEditor::getTriggerIdentifier (k, true));
        EXPECT_EQ (cells[(size_t) (8 + k)]->parameterIdentifier, CustomAudioEditor::getTriggerIdentifier (k, false));
    }
}

// A component's children are kept from back to front, so this list is the drawing order and also
// decides who gets a click where controls overlap. The fader slider, for instance, lies over the
// strip and the trigger-point display and must come after both.
TEST_F (EditorLayout, StacksTheControlsAsTheyAreAddedWithTheSevenPicturesOnTop)
{
    std::vector<juce::Component*> expected { &editor.triggerButtons, &editor.trigPoints, &editor.fader.slider };

    // Takes the list as auto& because the light arrays hold different element types; the pointers
    // convert to Component* as they are pushed.
    const auto append = [&expected] (auto& list)
    {
        for (auto* item : list)
            expected.push_back (item);
    };

    append (editor.leftTriggerLeds);
    append (editor.rightTriggerLeds);
    append (editor.rightHitLeds);
    append (editor.leftHitLeds);

    // The element type is spelled out because pointers to different component classes give the
    // compiler no common type to deduce.
    for (auto* item : std::initializer_list<juce::Component*> { &editor.shaker.slider, &editor.shakeLeft, &editor.shakeRight,
                                                                &editor.shakeLeftLed, &editor.shakeRightLed,
                                                                &editor.shakeLeftHitLed, &editor.shakeRightHitLed,
                                                                &editor.spread.slider, &editor.skew.slider,
                                                                &editor.invertSkew, &editor.invertSkewLed, &editor.quantize.slider })
        expected.push_back (item);

    append (editor.quantizeLeds);
    expected.push_back (&editor.looperBars.slider);
    expected.push_back (&editor.looperEnable);
    expected.push_back (&editor.looperEnableLed);
    append (editor.looperBarsLeds);

    // The pictures close the list because always-on-top children are kept in front of the others.
    // Among them the ghost comes before the fader's thumb, so the thumb is drawn over it.
    for (auto* item : std::initializer_list<juce::Component*> { &editor.looperClear, &editor.presetSelector, &editor.settingsButton,
                                                                &editor.learnOverlay, &editor.notificationPrompter, &editor.quantizeHint,
                                                                &editor.faderGhost.picture, &editor.fader.picture, &editor.shaker.picture,
                                                                &editor.spread.picture, &editor.skew.picture, &editor.quantize.picture,
                                                                &editor.looperBars.picture })
        expected.push_back (item);

    std::vector<juce::Component*> actual;

    for (auto* child : editor.contentLayer.getChildren())
        actual.push_back (child);

    // Compares the whole lists, so a child that is missing, extra or swapped fails. They hold 76
    // entries: the 69 controls of the layout table and the seven pictures.
    EXPECT_EQ (actual, expected);

    // The window layer lies over the whole content layer and lets clicks through where no
    // window is.
    EXPECT_EQ (editor.getChildren().getLast(), &editor.windowLayer);
    EXPECT_LT (editor.getIndexOfChildComponent (&editor.contentLayer), editor.getIndexOfChildComponent (&editor.windowLayer));
    // Keeps the layer in front even if an ordinary child is added to the editor later.
    EXPECT_TRUE (editor.windowLayer.isAlwaysOnTop());
    EXPECT_EQ (editor.windowLayer.getBounds(), juce::Rectangle<int> (0, 0, 416, 576));
    EXPECT_EQ (editor.contentLayer.getBounds(), juce::Rectangle<int> (0, 0, 416, 576));
    EXPECT_FALSE (editor.windowLayer.hitTest (200, 300));
    EXPECT_EQ (editor.windowManager.getCurrentWindow(), nullptr);
}

// The overlay keeps identifiers and areas in two parallel arrays, so an entry is right only if
// both match at the same index. The sizes are asserted first, which keeps the indexing within both
// arrays.
TEST_F (EditorLayout, RegistersTheFiftyThreeLearnAreasInOrder)
{
    const auto expected = learnAreaTable();
    ASSERT_EQ (expected.size(), 53u);
    ASSERT_EQ (editor.learnOverlay.parameterIds.size(), 53);
    ASSERT_EQ (editor.learnOverlay.areas.size(), 53);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].parameter);
        EXPECT_EQ (editor.learnOverlay.parameterIds[(int) i], expected[i].parameter);
        EXPECT_EQ (editor.learnOverlay.areas[(int) i], expected[i].area);
    }

    // A trigger's area is its cell's own place in the strip.
    for (auto* cell : editor.triggerButtons.getCells())
        EXPECT_EQ (editor.learnOverlay.areas[editor.learnOverlay.parameterIds.indexOf (cell->parameterIdentifier)],
                   (cell->getBounds() + editor.triggerButtons.getPosition()).toFloat());
}

//==============================================================================
namespace
{
    // A window size and the scale expected for it. The identity flag marks sizes with a zero side,
    // where no ratio can be formed and the transform must stay the identity.
    struct ScaleCase
    {
        int width, height;
        float expectedScale;
        bool identity;
    };

    // Lets GoogleTest print a case by its size, such as "832 x 576". It has to be in the same
    // namespace as ScaleCase to be found.
    std::ostream& operator<< (std::ostream& out, const ScaleCase& c)
    {
        return out << c.width << " x " << c.height;
    }

    class EditorScale  : public EditorLayout,
                         public testing::WithParamInterface<ScaleCase>
    {
    };

    // Runs once per size on a new editor. Both layers must carry the same transform, or windows
    // would drift away from the controls beneath them.
    TEST_P (EditorScale, ScalesBothLayersUniformlyFromTheTopLeft)
    {
        const auto& c = GetParam();
        // A change of size calls resized() before setSize() returns, so the transform can be read
        // at once.
        editor.setSize (c.width, c.height);

        if (c.identity)
            EXPECT_TRUE (editor.scaleTransform.isIdentity());
        else
            EXPECT_EQ (editor.scaleTransform, juce::AffineTransform::scale (c.expectedScale));

        EXPECT_EQ (editor.contentLayer.getTransform(), editor.scaleTransform);
        EXPECT_EQ (editor.windowLayer.getTransform(), editor.scaleTransform);

        // The layers keep the design size in their own units.
        EXPECT_EQ (editor.contentLayer.getBounds(), juce::Rectangle<int> (0, 0, 416, 576));
        // getBounds() leaves a component's own transform out, so the bounds stay at 416 x 576
        // whatever the scale.
        EXPECT_EQ (editor.windowLayer.getBounds(), juce::Rectangle<int> (0, 0, 416, 576));

        // Paints without dividing by nothing.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, c.width), juce::jmax (1, c.height), true);
        // The image is at least one pixel a side, as the zero sizes above would otherwise give an
        // image that cannot be drawn into.
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
    }

    // The smaller of width / 416 and height / 576 decides. 624 x 864 gives 1.5 both ways; 832 x
    // 576 gives 2 and 1, so the scale is 1 and the extra width stays unused; 416 x 1152 is the
    // same case for the height.
    INSTANTIATE_TEST_SUITE_P (Sizes, EditorScale,
                              testing::Values (ScaleCase { 416, 576, 1.0f, false },
                                               ScaleCase { 832, 1152, 2.0f, false },
                                               ScaleCase { 624, 864, 1.5f, false },
                                               ScaleCase { 832, 576, 1.0f, false },
                                               ScaleCase { 416, 1152, 1.0f, false },
                                               ScaleCase { 0, 0, 1.0f, true },
                                               ScaleCase { 0, 576, 1.0f, true },
                                               ScaleCase { 416, 0, 1.0f, true }));
} // namespace

// Checks clicks at scale 2 in two steps: first which component answers at a point, then whether a
// press on the trigger strip reaches the right cell and changes its parameter.
TEST_F (EditorLayout, AnswersClicksAtTwiceTheSizeWithTheControlsAtTheirDesignPlaces)
{
    editor.setSize (832, 1152);
    // getComponentAt() finds nothing in a component that is not visible.
    editor.setVisible (true);

    // The expected component is the front one that accepts the point. For the bare panel that is
    // the editor itself, so the content layer must let clicks through where it has no control.
    struct Hit
    {
        const char* name;
        juce::Point<int> designPoint;
        juce::Component* expected;
    };

    // Points in design units; the editor is asked at twice those pixels.
    for (const auto& row : { Hit { "fader", { 208, 488 }, &editor.fader.slider },
                             Hit { "fader's left end", { 129, 457 }, &editor.fader.slider },
                             Hit { "fader's right end", { 287, 519 }, &editor.fader.slider },
                             Hit { "left trigger row A", { 96, 544 }, &editor.triggerButtons },
                             Hit { "right trigger row H", { 320, 430 }, &editor.triggerButtons },
                             Hit { "spread", { 208, 404 }, &editor.spread.slider },
                             Hit { "shaker", { 372, 488 }, &editor.shaker.slider },
                             Hit { "shake left", { 312, 488 }, &editor.shakeLeft },
                             Hit { "shake right", { 336, 488 }, &editor.shakeRight },
                             Hit { "skew", { 44, 488 }, &editor.skew.slider },
                             Hit { "invert skew", { 80, 488 }, &editor.invertSkew },
                             Hit { "quantise", { 372, 328 }, &editor.quantize.slider },
                             Hit { "looper length", { 44, 340 }, &editor.looperBars.slider },
                             Hit { "looper enable", { 96, 304 }, &editor.looperEnable },
                             Hit { "looper clear", { 128, 304 }, &editor.looperClear },
                             Hit { "settings", { 40, 40 }, &editor.settingsButton },
                             Hit { "preset save", { 324, 32 }, &editor.presetSelector.saveButton },
                             Hit { "preset previous", { 348, 32 }, &editor.presetSelector.previousButton },
                             Hit { "preset next", { 372, 32 }, &editor.presetSelector.nextButton },
                             Hit { "preset name", { 330, 55 }, &editor.presetSelector.browseButton },
                             Hit { "bare panel", { 200, 200 }, &editor } })
    {
        SCOPED_TRACE (row.name);
        // The fader's (208, 488) is asked for at pixel (416, 976). The learn overlay and the
        // window layer both span the surface in front of the controls, so this also shows that
        // neither takes the click.
        EXPECT_EQ (editor.getComponentAt (row.designPoint * 2), row.expected);
    }

    // The strip's cells answer at their design places: a click at twice (96, 544) is a click on
    // "Trig A Left", one at twice (96, 432) on "Trig A Right".
    for (const auto& [identifier, designPoint] : { std::pair<juce::String, juce::Point<int>> { "Trig A Left", { 96, 544 } },
                                                   std::pair<juce::String, juce::Point<int>> { "Trig A Right", { 96, 432 } },
                                                   std::pair<juce::String, juce::Point<int>> { "Trig H Left", { 84 + 7 * 32 + 2, 533 } } })
    {
        SCOPED_TRACE (identifier);
        // The test makes no assumption about the starting value; a click must turn 0 into 1 or 1
        // into 0.
        const auto before = host.parameter (identifier).getValue();
        // Undoes the layer's scale and the strip's offset in one step: (96, 544) becomes pixel
        // (192, 1088) and then (12, 124) within the strip. The mouse handlers are called directly,
        // so they need the point in the strip's own coordinates.
        const auto local = editor.triggerButtons.getLocalPoint (&editor, (designPoint * 2).toFloat());
        editor.triggerButtons.mouseDown (mouseEventOn (editor.triggerButtons, local));
        editor.triggerButtons.mouseUp (mouseEventOn (editor.triggerButtons, local));

        // A cell clicks as a button does, in a message of its own.
        dispatchPendingMessages();
        EXPECT_EQ (host.parameter (identifier).getValue(), 1.0f - before);
    }
}
