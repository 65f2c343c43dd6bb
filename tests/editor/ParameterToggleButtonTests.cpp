#include "ControlsTestProcessor.h"
#include "JucePrinters.h"
#include "MessageLoop.h"
#include "MouseEvents.h"

#include "ParameterToggleButton.h"
#include "ParameterToggleButtonSlideThrough.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
    const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };
    const juce::ModifierKeys ctrlLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };

    class MenuCountingToggle  : public ParameterToggleButton
    {
    public:
        using ParameterToggleButton::ParameterToggleButton;

        juce::PopupMenu getPopupMenu() override
        {
            ++menusAsked;
            return {};
        }

        int menusAsked = 0;
    };

    /** The framework keeps a button's own mouse handlers protected; a component's are public. */
    juce::Component& asComponent (juce::Button& button)    { return button; }

    /** The sixteen trigger identifiers in the strip's order. */
    juce::StringArray triggerIdentifiers()
    {
        juce::StringArray identifiers;

        for (const auto* side : { "Left", "Right" })
            for (const auto letter : juce::String ("ABCDEFGH"))
                identifiers.add ("Trig " + juce::String::charToString (letter) + " " + side);

        return identifiers;
    }

    /** The strip at its place, with the gestures a player makes on it. Positions are in the
        strip's own units; the message loop runs after every event, as on a real screen, so the
        clicks that the strip posts arrive in between.
    */
    class SlideThroughTest  : public testing::Test
    {
    protected:
        SlideThroughTest()
        {
            strip.setBounds (84, 420, 248, 136);

            for (const auto& identifier : triggerIdentifiers())
                processor.parameter (identifier).addListener (&flips);
        }

        ~SlideThroughTest() override
        {
            for (const auto& identifier : triggerIdentifiers())
                processor.parameter (identifier).removeListener (&flips);
        }

        /** How often each trigger changed, as a digit per trigger in the strip's order. */
        struct FlipCounter  : juce::AudioProcessorParameter::Listener
        {
            void parameterValueChanged (int index, float) override    { ++counts[index]; }
            void parameterGestureChanged (int, bool) override {}

            std::map<int, int> counts;
        };

        juce::String takeFlipCounts()
        {
            juce::String digits;

            for (const auto& identifier : triggerIdentifiers())
                digits << flips.counts[processor.parameter (identifier).getParameterIndex()];

            flips.counts.clear();
            return digits;
        }

        /** Sets the triggers to a pattern of 16 characters, '1' on and '0' off, left row first. */
        void setTriggers (const juce::String& pattern)
        {
            const auto identifiers = triggerIdentifiers();

            for (int i = 0; i < identifiers.size(); ++i)
                processor.setNormalised (identifiers[i], pattern[i] == '1' ? 1.0f : 0.0f);

            dispatchPendingMessages();
            flips.counts.clear();
        }

        juce::String getTriggers()
        {
            juce::String pattern;

            for (const auto& identifier : triggerIdentifiers())
                pattern << (processor.getNormalised (identifier) >= 0.5f ? "1" : "0");

            return pattern;
        }

        void press (juce::Point<float> at, juce::ModifierKeys modifiers = left)
        {
            strip.mouseDown (mouseEventOn (strip, at, modifiers));
            dispatchPendingMessages();
        }

        void drag (juce::Point<float> to, juce::ModifierKeys modifiers = left)
        {
            strip.mouseDrag (mouseEventOn (strip, to, modifiers));
            dispatchPendingMessages();
        }

        void release (juce::Point<float> at, juce::ModifierKeys modifiers = left)
        {
            strip.mouseUp (mouseEventOn (strip, at, modifiers));
            dispatchPendingMessages();
        }

        /** A press at the first point, drags through the others in steps of a pixel, a release at the last. */
        void slide (std::initializer_list<juce::Point<float>> points, juce::ModifierKeys modifiers = left)
        {
            auto previous = *points.begin();
            press (previous, modifiers);

            for (auto point : points)
            {
                const auto distance = previous.getDistanceFrom (point);
                const auto steps = juce::jmax (1, (int) std::ceil (distance));

                for (int i = 1; i <= steps; ++i)
                    drag (previous + (point - previous) * ((float) i / (float) steps), modifiers);

                previous = point;
            }

            release (previous, modifiers);
        }

        static juce::Point<float> leftRow (float x)     { return { x, 124.0f }; }
        static juce::Point<float> rightRow (float x)    { return { x, 12.0f }; }

        ControlsTestProcessor processor;
        ParameterToggleButtonSlideThrough strip { processor.get() };
        FlipCounter flips;
    };
} // namespace

TEST (ParameterToggleButton, AClickTogglesItsParameterAsOneGesture)
{
    ControlsTestProcessor processor;
    ParameterToggleButton button (processor.get(), "Invert Skew");
    button.setBounds (68, 476, 24, 24);
    button.setVisible (true);

    EXPECT_EQ (button.getName(), "Invert Skew");
    EXPECT_FALSE (button.getToggleState());

    for (const auto expected : { true, false, true })
    {
        const auto e = mouseEventOn (button, { 12.0f, 12.0f });
        asComponent (button).mouseEnter (e);
        button.mouseDown (e);
        button.mouseUp (e);

        EXPECT_EQ (button.getToggleState(), expected);
        EXPECT_EQ (processor.getNormalised ("Invert Skew"), expected ? 1.0f : 0.0f);
    }
}

TEST (ParameterToggleButton, FollowsItsParameterWhenItChangesElsewhere)
{
    ControlsTestProcessor processor;
    ParameterToggleButton button (processor.get(), "Shake Right");
    EXPECT_TRUE (button.getToggleState());

    processor.setNormalised ("Shake Right", 0.0f);
    EXPECT_FALSE (button.getToggleState());
}

TEST (ParameterToggleButton, AMenuClickAsksForTheMenuAndNeverToggles)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys modifiers;
    };

    // A drag over the button after the press needs the pointer really over it: see the tests on
    // a real window.
    const Case cases[] { { "rightClick", right }, { "ctrlClick", ctrlLeft } };

    ControlsTestProcessor processor;

    for (const auto* identifier : { "Shake Left", "Shake Right", "Invert Skew", "Looper Enable", "Looper Clear" })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (identifier) + " " + c.name);
            const auto before = processor.getNormalised (identifier);

            MenuCountingToggle button (processor.get(), identifier);
            button.setBounds (0, 0, 24, 24);
            button.setVisible (true);

            const auto e = mouseEventOn (button, { 12.0f, 12.0f }, c.modifiers);
            asComponent (button).mouseEnter (e);
            button.mouseDown (e);
            button.mouseUp (e);
            dispatchPendingMessages();

            EXPECT_EQ (button.menusAsked, 1);
            EXPECT_EQ (processor.getNormalised (identifier), before);
        }
    }
}

TEST (ParameterToggleButton, WithoutItsParameterItOnlyTogglesItself)
{
    ControlsTestProcessor processor;
    ParameterToggleButton button (processor.get(), "No Such Switch");
    button.setBounds (0, 0, 24, 24);
    button.setVisible (true);

    const auto e = mouseEventOn (button, { 12.0f, 12.0f });
    asComponent (button).mouseEnter (e);
    button.mouseDown (e);
    button.mouseUp (e);

    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (button.getPopupMenu().getNumItems(), 0);
}

TEST_F (SlideThroughTest, HoldsTheSixteenTriggersInTwoRows)
{
    const auto identifiers = triggerIdentifiers();
    const auto& cells = strip.getCells();
    ASSERT_EQ ((int) cells.size(), 16);

    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE (identifiers[i]);
        const auto k = i % 8;
        const auto rowY = i < 8 ? 112 : 0;

        EXPECT_EQ (cells[(size_t) i]->parameterIdentifier, identifiers[i]);
        EXPECT_EQ (cells[(size_t) i]->getBounds(), juce::Rectangle<int> (32 * k, rowY, 24, 24));
        EXPECT_FALSE (cells[(size_t) i]->isVisible());

        bool self = true, children = true;
        cells[(size_t) i]->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
    }
}

TEST_F (SlideThroughTest, OnlyTheCellsTakeTheMouse)
{
    struct Case
    {
        int x, y;
        bool hit;
    };

    const Case cases[] {
        { 0, 0, true },         // the top left corner of right A
        { 23, 23, true },       // its last pixel
        { 24, 12, false },      // its right edge: the gap
        { 12, 24, false },      // its bottom edge
        { 31, 12, false },      // the gap before right B
        { 32, 12, true },
        { 224, 12, true },      // right H
        { 247, 12, true },      // its last column, the strip's too
        { 248, 12, false },     // beyond it
        { 120, 68, false },     // between the rows, over the fader
        { 12, 111, false },     // just above left A
        { 12, 112, true },
        { 12, 135, true },
        { 100, 130, true },     // left D
    };

    for (const auto& c : cases)
        EXPECT_EQ (strip.hitTest (c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST_F (SlideThroughTest, ADragAlongTheBottomRowFlipsEveryTriggerFromItsOwnState)
{
    setTriggers ("1001101011111111");
    slide ({ leftRow (12.0f), leftRow (236.0f) });
    EXPECT_EQ (getTriggers(), juce::String ("0110010111111111"));
    EXPECT_EQ (takeFlipCounts(), juce::String ("1111111100000000"));
}

TEST_F (SlideThroughTest, EachEntryIntoACellFlipsItAgain)
{
    struct Case
    {
        const char* name;
        std::initializer_list<juce::Point<float>> path;
        const char* before;
        const char* after;
        const char* flipCounts;
    };

    const Case cases[] {
        // Entries A (the press), B, A, B, A.
        { "backAndForthOverABoundary", { leftRow (20.0f), leftRow (36.0f), leftRow (20.0f), leftRow (36.0f), leftRow (20.0f) },
          "1000000000000000", "0000000000000000", "3200000000000000" },
        // A at the press, then out into the gap before B and back, three times.
        { "backFromTheGap", { leftRow (12.0f), leftRow (28.0f), leftRow (12.0f), leftRow (28.0f), leftRow (12.0f), leftRow (28.0f), leftRow (12.0f) },
          "0000000000000000", "0000000000000000", "4000000000000000" },
        // Moving about inside one cell flips it once.
        { "stayingInsideOneCell", { rightRow (2.0f), rightRow (22.0f), { 22.0f, 2.0f }, rightRow (2.0f) },
          "0000000000000000", "0000000010000000", "0000000010000000" },
        // From the top row down across the fader band into the bottom row.
        { "fromRowToRow", { rightRow (44.0f), { 44.0f, 68.0f }, leftRow (44.0f) },
          "1111111111111111", "1011111110111111", "0100000001000000" },
        // Right H, then along the top row leftwards to right F.
        { "leftwards", { rightRow (236.0f), rightRow (172.0f) },
          "0000000011111111", "0000000011111000", "0000000000000111" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setTriggers (c.before);
        slide (c.path);
        EXPECT_EQ (getTriggers(), juce::String (c.after));
        EXPECT_EQ (takeFlipCounts(), juce::String (c.flipCounts));
    }
}

TEST_F (SlideThroughTest, APressBetweenTheRowsSwitchesNothingEvenWhenDraggedIntoARow)
{
    const juce::String pattern ("1010101001010101");

    // The middle of the fader band, and just outside each row's band.
    for (const auto start : { juce::Point<float> { 120.0f, 68.0f }, juce::Point<float> { 12.0f, 24.0f }, juce::Point<float> { 12.0f, 111.0f } })
    {
        SCOPED_TRACE (start.toString());
        setTriggers (pattern);
        slide ({ start, leftRow (12.0f), leftRow (236.0f), rightRow (236.0f), rightRow (12.0f) });
        EXPECT_EQ (getTriggers(), pattern);
        EXPECT_EQ (takeFlipCounts(), juce::String ("0000000000000000"));
    }
}

TEST_F (SlideThroughTest, EdgePointsMissTheirCell)
{
    struct Case
    {
        juce::Point<float> at;
        const char* after;
    };

    const Case cases[] {
        { { 24.0f, 124.0f }, "0000000000000000" },  // left A's right edge
        { { 12.0f, 136.0f }, "0000000000000000" },  // its bottom edge, the strip's own
        { { 12.0f, 24.0f }, "0000000000000000" },   // right A's bottom edge
        { { 0.0f, 112.0f }, "1000000000000000" },   // left A's top left corner is inside
        { { 23.9f, 23.9f }, "0000000010000000" },   // right A, just inside both far edges
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString());
        setTriggers ("0000000000000000");
        press (c.at);
        release (c.at);
        EXPECT_EQ (getTriggers(), juce::String (c.after));
    }
}

TEST_F (SlideThroughTest, AMenuClickAsksThatCellForItsMenuAndSwitchesNothing)
{
    // A strip whose cells count their menus cannot be built from outside; the strip's own cells
    // answer with empty menus, so here only the states are watched.
    for (const auto modifiers : { right, ctrlLeft })
    {
        setTriggers ("1111000011110000");
        slide ({ leftRow (12.0f), leftRow (236.0f) }, modifiers);
        slide ({ { 120.0f, 68.0f }, rightRow (12.0f) }, modifiers);
        EXPECT_EQ (getTriggers(), juce::String ("1111000011110000"));
    }

    // A menu click in the middle of a slide leaves the slide's state as it was.
    setTriggers ("0000000000000000");
    press (leftRow (12.0f));
    strip.mouseDown (mouseEventOn (strip, leftRow (44.0f), right));
    drag (leftRow (76.0f));
    release (leftRow (76.0f));
    EXPECT_EQ (getTriggers(), juce::String ("1010000000000000"));
}
