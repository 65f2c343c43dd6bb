/*
 * Checks indicator lights by painting them into an off-screen image at four times their size and
 * reading single pixels, so no window is needed. Flash tests set a light going and run the message
 * loop until its level is back at zero, while timing it. Parameter tests build lights on a test
 * processor, change the parameter and look at the light's state and picture, mostly straight after
 * the change. Only changes from another thread, or a callback made by hand, are given message loop
 * time before the check.
 */
#include "ControlsTestProcessor.h"
#include "JucePrinters.h"
#include "MessageLoop.h"
#include "TestImages.h"

#include "LedBigParameter.h"
#include "LedSmall.h"
#include "LedSmallParameter.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace
{
    const juce::Colour accent { 0xff1cffcd };

    /** A light painted at four pixels per unit, as on a large window. */
    juce::Image paintLight (juce::Component& light)
    {
        // The image starts cleared, so a pixel the light does not paint keeps alpha 0. The dark
        // checks and the corner check in showsLit rest on that.
        juce::Image image (juce::Image::ARGB, light.getWidth() * 4, light.getHeight() * 4, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (4.0f));
        // paint is called directly, so the light needs neither a parent nor to be visible, but it
        // must have its bounds already.
        light.paint (g);
        return image;
    }

    // For the 10 by 10 lights placed here the image is 40 by 40, so this reads pixel (20, 20).
    juce::Colour centreOf (const juce::Image& image)    { return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2); }

    // Lit means an opaque centre in the accent colour, with a distance of 2 allowed for rounding,
    // and a corner left unpainted. A light that filled its whole rectangle would fail.
    bool showsLit (juce::Component& light)
    {
        const auto image = paintLight (light);
        const auto centre = centreOf (image);
        return centre.getAlpha() == 255 && TestImages::channelDistance (centre, accent) <= 2
            && image.getPixelAt (0, 0).getAlpha() == 0;
    }

    bool showsDark (juce::Component& light)
    {
        return TestImages::isFullyTransparent (paintLight (light));
    }

    // A template because the light types are used through their own colour member, which
    // juce::Component does not have.
    template <typename Light>
    void placeLight (Light& light)
    {
        light.setBounds (0, 0, 10, 10);
        light.colour = accent;
    }

    /** Delivers messages until the light goes dark; the time it was first seen dark, or nothing. */
    std::optional<double> whenDark (LedSmall& light)
    {
        // The comparison is exact, so a light has to end at precisely zero and not merely fade
        // close to it. Running out of waiting time becomes an empty result, which callers must
        // check before reading it.
        if (! runMessageLoopUntil ([&] { return light.level == 0.0f; }))
            return std::nullopt;

        return juce::Time::getMillisecondCounterHiRes();
    }


    class ParameterLightTest  : public testing::Test
    {
    protected:
        ControlsTestProcessor processor;
    };
} // namespace

TEST (LedSmall, AFlashLightsItInItsColourAndItGoesDarkAfter300Ms)
{
    LedSmall light;
    placeLight (light);
    EXPECT_TRUE (showsDark (light));

    // Taken before the flash, so the measured span can only be longer than the real one and the
    // lower bound below cannot fail through timing alone.
    const auto flashedAt = juce::Time::getMillisecondCounterHiRes();
    light.flash();
    // The level is full as soon as flash returns; no message has to be delivered first.
    EXPECT_EQ (light.level, 1.0f);
    EXPECT_TRUE (showsLit (light));

    const auto darkAt = whenDark (light);
    ASSERT_TRUE (darkAt.has_value());
    EXPECT_GE (*darkAt - flashedAt, LedSmall::flashMs);
    EXPECT_TRUE (showsDark (light));
}

TEST (LedSmall, ASecondFlashKeepsItLitUntil300MsAfterIt)
{
    LedSmall light;
    placeLight (light);

    const auto firstAt = juce::Time::getMillisecondCounterHiRes();
    light.flash();
    // 200 ms is shorter than one flash, so the light is still lit when the second flash arrives.
    runMessageLoopFor (200);

    const auto secondAt = juce::Time::getMillisecondCounterHiRes();
    light.flash();

    // Seen dark no sooner than 300 ms after the second flash, well past where the first alone ended.
    const auto darkAt = whenDark (light);
    ASSERT_TRUE (darkAt.has_value());
    // Confirms that the wait really took 200 ms. Had the second flash not restarted the time, the
    // light would go dark about 300 - 200 = 100 ms after it, and the next check would fail.
    EXPECT_GE (secondAt - firstAt, 200.0);
    EXPECT_GE (*darkAt - secondAt, LedSmall::flashMs);
}

TEST (LedSmall, APartLevelShowsFainterAndAlmostNothingShowsNothing)
{
    LedSmall light;
    placeLight (light);

    // Writing the level directly gives a fixed part level without a running flash, so nothing
    // changes it between painting and checking.
    light.level = 0.5f;
    const auto half = centreOf (paintLight (light));
    EXPECT_GT (half.getAlpha(), 0);
    EXPECT_LT (half.getAlpha(), 255);

    // The cut-off for painting lies between the two levels used here: 0.01 must leave every pixel
    // untouched, while 0.02 must already leave some trace.
    light.level = 0.01f;
    EXPECT_TRUE (showsDark (light));

    light.level = 0.02f;
    EXPECT_FALSE (showsDark (light));
}

TEST (LedSmall, WithoutItsPictureOnlyTheDotShows)
{
    LedSmall light;
    placeLight (light);
    light.picture = {};
    light.level = 1.0f;

    const auto image = paintLight (light);
    // The dot is white whatever the light's colour is. Pixel (6, 6) is 1.5 units in from the
    // corner at four pixels per unit, and the dot must not reach it.
    EXPECT_EQ (centreOf (image), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (6, 6).getAlpha(), 0);
}

TEST_F (ParameterLightTest, AChoiceLightIsLitOnlyAtItsOwnIndex)
{
    struct Case
    {
        const char* parameter;
        int choices;
        int defaultIndex;
    };

    const Case cases[] { { "Quantize", 8, 3 }, { "Looper Bars", 5, 4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);

        juce::OwnedArray<LedSmallParameter> lights;

        // One light for each index, all on the same parameter, so a single change has to switch
        // one light off and another on.
        for (int i = 0; i < c.choices; ++i)
            placeLight (*lights.add (std::make_unique<LedSmallParameter> (processor.find (c.parameter), i)));

        for (int i = 0; i < c.choices; ++i)
            EXPECT_EQ (lights[i]->lit, i == c.defaultIndex) << "at opening, light " << i;

        for (int chosen = 0; chosen < c.choices; ++chosen)
        {
            // Choices are spread evenly from 0 to 1, so the divisor is one less than their number:
            // index 3 of 8 is 3 / 7, and the last index gives exactly 1.
            processor.setNormalised (c.parameter, (float) chosen / (float) (c.choices - 1));

            for (int i = 0; i < c.choices; ++i)
            {
                // No message loop runs between the change and this check, so the lights must
                // already have followed.
                EXPECT_EQ (lights[i]->lit, i == chosen) << "choice " << chosen << ", light " << i;
                EXPECT_EQ (i == chosen ? showsLit (*lights[i]) : showsDark (*lights[i]), true) << "choice " << chosen << ", light " << i;
            }
        }
    }
}

TEST_F (ParameterLightTest, AnOnOffLightIsLitWhileItsParameterIsOn)
{
    for (const auto* identifier : { "Trig A Left", "Trig H Right", "Shake Left", "Invert Skew", "Looper Enable" })
    {
        SCOPED_TRACE (identifier);
        // The expected opening state is read from the parameter, so the test holds for switches
        // that start on as well as off.
        const auto startsOn = processor.getNormalised (identifier) >= 0.5f;

        LedBigParameter light (processor.find (identifier));
        placeLight (light);
        EXPECT_EQ (showsLit (light), startsOn);

        processor.setNormalised (identifier, 1.0f);
        EXPECT_TRUE (showsLit (light));

        processor.setNormalised (identifier, 0.0f);
        EXPECT_TRUE (showsDark (light));
    }
}

TEST_F (ParameterLightTest, ChangesFromAnotherThreadReachTheLights)
{
    LedBigParameter onOff (processor.find ("Trig C Left"));
    LedSmallParameter choice (processor.find ("Quantize"), 6);

    // The thread is joined before the message loop runs, so both changes are complete by then and
    // the loop only has to deliver them. Quantize has 8 choices, so 6 / 7 selects index 6.
    std::thread ([this]
    {
        processor.setNormalised ("Trig C Left", 0.0f);
        processor.setNormalised ("Quantize", 6.0f / 7.0f);
    }).join();

    EXPECT_TRUE (runMessageLoopUntil ([&] { return onOff.level.load() == 0.0f && choice.lit; }));
}

TEST_F (ParameterLightTest, ALightWithoutItsParameterStaysDark)
{
    // Everything below depends on this name being unknown. If it existed, the lights would follow
    // a real parameter.
    ASSERT_EQ (processor.find ("Trig I Left"), nullptr);

    LedBigParameter onOff (processor.find ("Trig I Left"));
    LedSmallParameter choice (processor.find ("Trig I Left"), 0);
    placeLight (onOff);
    placeLight (choice);

    EXPECT_TRUE (showsDark (onOff));
    EXPECT_TRUE (showsDark (choice));

    // Calling the listener method by hand shows that the light can still be lit, so its darkness
    // above comes from having no parameter.
    onOff.parameterValueChanged (0, 1.0f);
    runMessageLoopFor (2 * EventAsync::periodMs);
    EXPECT_TRUE (showsLit (onOff));
}

TEST (Lights, NeverTakeTheMouse)
{
    LedSmall hit;
    LedBigParameter onOff (nullptr);
    LedSmallParameter choice (nullptr, 0);

    // The casts give the three pointers one type, which the braced list needs.
    for (juce::Component* light : { (juce::Component*) &hit, (juce::Component*) &onOff, (juce::Component*) &choice })
    {
        // Both start as true, so a call that left them untouched would fail the test.
        bool self = true, children = true;
        light->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
    }
}
