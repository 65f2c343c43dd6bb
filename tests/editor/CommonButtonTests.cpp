/*
 * Drives CommonButton and CommonButtonTransparent by calling their mouse handlers directly, with
 * no window or message loop, and judges the result from painted images, the public state fields
 * and the clicks counted. A list of gestures goes through perform, which feeds the handlers in
 * order; cornerOf then reads the fill and inkBounds the extent of whatever was drawn. The table
 * fillCases serves both classes: the plain button must show the listed fill, the transparent one
 * must draw nothing and still click. Cases build a new button each time, so no hover or press
 * carries over from one to the next.
 */
#include "CommonButton.h"
#include "CommonButtonTransparent.h"
#include "MouseEvents.h"
#include "Palette.h"
#include "TestImages.h"

#include <gtest/gtest.h>

namespace
{
    enum class Gesture { enter, exit, down, up };

    // One event at (4, 4) serves the whole list, so even an exit, or a release after it, carries a
    // position inside the button. Leaving is expressed by the mouseExit call alone, and
    // expectations must rest on the order of calls, not on coordinates. The loop keeps using the
    // reference, so a click handler that deletes the button may only run on the last gesture.
    void perform (CommonButton& button, std::initializer_list<Gesture> gestures,
                  juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
    {
        const auto e = mouseEventOn (button, { 4.0f, 4.0f }, modifiers);

        for (const auto gesture : gestures)
        {
            switch (gesture)
            {
                case Gesture::enter: button.mouseEnter (e); break;
                case Gesture::exit:  button.mouseExit (e); break;
                case Gesture::down:  button.mouseDown (e); break;
                case Gesture::up:    button.mouseUp (e); break;
            }
        }
    }

    /** The button's own painting; its corner lies outside the caption box, so it shows the fill. */
    juce::Colour cornerOf (CommonButton& button)
    {
        return TestImages::paintOf (button).getPixelAt (2, 2);
    }

    // The expected fill is the one left after the last gesture. An initializer_list does not own
    // its elements: here the arrays live as long as the table, because its entries are
    // brace-initialised in place, but a list assigned from a temporary would dangle.
    struct FillCase
    {
        const char* name;
        std::initializer_list<Gesture> gestures;
        juce::Colour fill;
    };

    // The last two rows differ only in the exit before the release: it must clear the hover even
    // while the button is held, or the release would fall back to the hover fill instead of
    // transparent.
    const FillCase fillCases[] {
        { "normal", {}, juce::Colours::transparentBlack },
        { "hovered", { Gesture::enter }, Palette::surfaceHover },
        { "pressed", { Gesture::down }, Palette::surfacePressed },
        { "pressedWhileHovered", { Gesture::enter, Gesture::down }, Palette::surfacePressed },
        { "releasedOverIt", { Gesture::enter, Gesture::down, Gesture::up }, Palette::surfaceHover },
        { "pressedMovedOutReleased", { Gesture::enter, Gesture::down, Gesture::exit, Gesture::up }, juce::Colours::transparentBlack },
    };

    /** Bounds of the pixels that are not transparent, or an empty rectangle. */
    juce::Rectangle<int> inkBounds (const juce::Image& image)
    {
        // Any alpha above zero counts, so faint antialiased edges widen the result. Right and
        // bottom are exclusive: ink in columns 10 to 19 gives getX() 10 and getRight() 20.
        juce::Rectangle<int> bounds;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

        return bounds;
    }
}

TEST (CommonButton, FillFollowsHoverAndPress)
{
    for (const auto& c : fillCases)
    {
        SCOPED_TRACE (c.name);
        CommonButton button ("OK");
        button.setBounds (0, 0, 80, 40);
        perform (button, c.gestures);
        EXPECT_EQ (cornerOf (button), c.fill);
    }
}

TEST (CommonButton, StateHookRunsAfterEveryChangeWithTheNewState)
{
    struct RecordingButton  : CommonButton
    {
        using CommonButton::CommonButton;
        // Reads the fields from inside the hook, so a hook that ran before the state was updated
        // would record the old pair.
        void buttonStateChanged() override   { states.push_back ({ hovered, pressed }); }
        std::vector<std::pair<bool, bool>> states;
    };

    RecordingButton button ("OK");
    perform (button, { Gesture::enter, Gesture::down, Gesture::up, Gesture::exit });

    // Four gestures, four entries: a hook called twice for one gesture, or skipped, fails the
    // comparison just as a wrong state does.
    const std::vector<std::pair<bool, bool>> expected { { true, false }, { true, true }, { true, false }, { false, false } };
    EXPECT_EQ (button.states, expected);
}

TEST (CommonButton, CaptionIsDrawnInTheDarkTextInsideTheBoundsLessEightPixels)
{
    CommonButton button ("A caption far too long for this little button");
    button.setBounds (0, 0, 60, 34);

    // The button is neither hovered nor pressed, so it has no fill and the ink is the caption
    // alone; with a fill the bounds would be the whole button.
    const auto image = TestImages::paintOf (button);
    const auto ink = inkBounds (image);

    ASSERT_FALSE (ink.isEmpty());
    // Eight pixels off each side of 60 by 34 leave 44 by 18 at (8, 8), so the long caption must be
    // fitted into that box and not spill over.
    EXPECT_TRUE (juce::Rectangle<int> (8, 8, 44, 18).contains (ink)) << ink.toString();

    bool foundText = false;

    // Antialiased glyph edges differ from the text colour in alpha, so one pixel of exactly that
    // colour is enough.
    for (int y = ink.getY(); y < ink.getBottom(); ++y)
        for (int x = ink.getX(); x < ink.getRight(); ++x)
            foundText = foundText || image.getPixelAt (x, y) == Palette::textDark;

    EXPECT_TRUE (foundText);
}

TEST (CommonButton, JustificationPlacesTheCaption)
{
    struct Case { juce::Justification justification; bool nearLeft, nearRight; };
    const Case cases[] { { juce::Justification::left, true, false },
                         { juce::Justification::right, false, true },
                         { juce::Justification::centred, false, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.justification.getFlags());
        CommonButton button ("Hi");
        button.setBounds (0, 0, 120, 32);
        button.setJustification (c.justification);

        const auto ink = inkBounds (TestImages::paintOf (button));
        ASSERT_FALSE (ink.isEmpty());
        // The caption box runs from x 8 to 112, and the limits of 10 and 110 allow two pixels for
        // the blank space beside a glyph. The caption is short enough that it cannot reach both
        // ends, so a centred one meets neither limit.
        EXPECT_EQ (ink.getX() <= 10, c.nearLeft);
        EXPECT_EQ (ink.getRight() >= 110, c.nearRight);
    }
}

TEST (CommonButton, SetTextReplacesTheCaption)
{
    CommonButton button ("");
    button.setBounds (0, 0, 80, 32);
    EXPECT_TRUE (TestImages::isFullyTransparent (TestImages::paintOf (button)));

    button.setText ("Save");
    EXPECT_EQ (button.text, "Save");
    EXPECT_FALSE (TestImages::isFullyTransparent (TestImages::paintOf (button)));
}

TEST (CommonButton, ButtonSmallerThanSixteenPixelsShowsNoCaption)
{
    CommonButton button ("OK");
    // The width alone rules the caption out: 14 less 8 on each side is -2, while the height of 40
    // would leave 24.
    button.setBounds (0, 0, 14, 40);
    EXPECT_TRUE (TestImages::isFullyTransparent (TestImages::paintOf (button)));
}

TEST (CommonButton, EveryReleaseClicksOnceWhereverAndWithWhicheverButton)
{
    struct Case { const char* name; std::initializer_list<Gesture> gestures; juce::ModifierKeys modifiers; int clicks; };
    // The number of clicks equals the number of releases in the list, whether or not an exit came
    // first and whichever mouse button is named.
    const Case cases[] {
        { "click", { Gesture::enter, Gesture::down, Gesture::up }, juce::ModifierKeys::leftButtonModifier, 1 },
        { "pressMoveOutRelease", { Gesture::enter, Gesture::down, Gesture::exit, Gesture::up }, juce::ModifierKeys::leftButtonModifier, 1 },
        { "rightButton", { Gesture::enter, Gesture::down, Gesture::up }, juce::ModifierKeys::rightButtonModifier, 1 },
        { "twoClicks", { Gesture::down, Gesture::up, Gesture::down, Gesture::up }, juce::ModifierKeys::leftButtonModifier, 2 },
        { "hoverAndPressOnly", { Gesture::enter, Gesture::down, Gesture::exit }, juce::ModifierKeys::leftButtonModifier, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CommonButton button ("OK");
        button.setBounds (0, 0, 80, 40);
        int clicks = 0;
        button.onClick = [&clicks] { ++clicks; };

        perform (button, c.gestures, c.modifiers);
        EXPECT_EQ (clicks, c.clicks);
    }
}

TEST (CommonButton, ClickHandlerMayDeleteItsOwnButton)
{
    // Both kinds, since windows delete their buttons (and so the handler itself) from a click.
    for (const bool transparent : { false, true })
    {
        SCOPED_TRACE (transparent);
        std::unique_ptr<CommonButton> button;

        if (transparent)
            button = std::make_unique<CommonButtonTransparent> ("null");
        else
            button = std::make_unique<CommonButton> ("Back");

        button->setBounds (0, 0, 80, 40);

        const juce::String capturedText { "survives the deletion" };
        juce::String seen;
        // The unique_ptr is captured by reference, so the reset destroys the button that holds
        // this handler. The text is captured by value and read after that, which works only if the
        // button keeps the running handler alive outside itself for the length of the call.
        button->onClick = [&button, &seen, capturedText]
        {
            button.reset();
            seen = capturedText;
        };

        const auto e = mouseEventOn (*button);
        button->mouseEnter (e);
        button->mouseDown (e);
        // The button is gone when this returns, so no further gesture may follow.
        button->mouseUp (e);

        EXPECT_EQ (button, nullptr);
        EXPECT_EQ (seen, capturedText);
    }
}

TEST (CommonButton, EmptyClickHandlerDoesNothing)
{
    CommonButton button ("OK");
    button.setBounds (0, 0, 80, 40);
    button.onClick = nullptr;

    // Calling an empty std::function throws std::bad_function_call, which would fail here. The
    // check below shows that the release still ends the press.
    EXPECT_NO_THROW (perform (button, { Gesture::enter, Gesture::down, Gesture::up }));
    EXPECT_FALSE (button.pressed);
}

TEST (CommonButtonTransparent, DrawsNothingInAnyStateYetClicks)
{
    for (const auto& c : fillCases)
    {
        SCOPED_TRACE (c.name);
        CommonButtonTransparent button ("null");
        button.setBounds (0, 0, 24, 24);
        int clicks = 0;
        button.onClick = [&clicks] { ++clicks; };

        perform (button, c.gestures);
        EXPECT_TRUE (TestImages::isFullyTransparent (TestImages::paintOf (button)));
        // The two rows with a release expect one click, the other four none; the fill column is
        // not used here.
        EXPECT_EQ (clicks, std::count (c.gestures.begin(), c.gestures.end(), Gesture::up));
    }
}
