#include "ControlPanel.h"
#include "ControlsTestProcessor.h"
#include "MessageLoop.h"
#include "OnScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    /** Design units of the editor's surface. */
    juce::Point<float> leftTrigger (int k)     { return { 84.0f + 32.0f * (float) k + 12.0f, 532.0f + 12.0f }; }
    juce::Point<float> rightTrigger (int k)    { return { 84.0f + 32.0f * (float) k + 12.0f, 420.0f + 12.0f }; }

    const juce::Point<float> overTheFader { 208.0f, 488.0f };

    /** Every control of the editor on a window at one and at two pixels per unit. */
    class ControlGestureTest  : public testing::TestWithParam<float>
    {
    protected:
        ControlGestureTest()
        {
            panel.setLook (ControlPanel::dark());
        }

        void setTriggers (const juce::String& pattern)
        {
            for (int i = 0; i < 16; ++i)
                processor.setNormalised (ControlPanel::triggerIdentifier (i % 8, i < 8), pattern[i] == '1' ? 1.0f : 0.0f);

            dispatchPendingMessages();
        }

        juce::String getTriggers()
        {
            juce::String pattern;

            for (int i = 0; i < 16; ++i)
                pattern << (processor.getNormalised (ControlPanel::triggerIdentifier (i % 8, i < 8)) >= 0.5f ? "1" : "0");

            return pattern;
        }

        ControlsTestProcessor processor;
        ControlPanel panel { processor.get() };
        OnScreen screen { panel, GetParam() };
    };
} // namespace

TEST_P (ControlGestureTest, ADragAlongTheBottomRowFlipsAllEightFromTheirOwnStates)
{
    ASSERT_TRUE (screen.isShowing());
    setTriggers ("1001101011111111");

    screen.slide ({ leftTrigger (0), leftTrigger (7) });

    EXPECT_EQ (getTriggers(), juce::String ("0110010111111111"));
}

TEST_P (ControlGestureTest, BackAndForthOverABoundaryFlipsOnEachEntry)
{
    setTriggers ("0000000000000000");

    // Right C at the press, then D, C, D.
    screen.slide ({ rightTrigger (2), rightTrigger (3), rightTrigger (2), rightTrigger (3) });
    EXPECT_EQ (getTriggers(), juce::String ("0000000000000000"));

    // Right C, D, C: C twice, D once.
    screen.slide ({ rightTrigger (2), rightTrigger (3), rightTrigger (2) });
    EXPECT_EQ (getTriggers(), juce::String ("0000000000010000"));
}

TEST_P (ControlGestureTest, APressBetweenTheRowsMovesTheFaderAndSwitchesNoTrigger)
{
    setTriggers ("1100110011001100");
    processor.setNormalised ("Fader", 0.0f);

    screen.press (overTheFader);
    EXPECT_NEAR (processor.getNormalised ("Fader"), 0.5f, 0.01f);

    for (const auto to : { leftTrigger (3), leftTrigger (7), rightTrigger (7), rightTrigger (0) })
        screen.dragTo (to);

    screen.release (rightTrigger (0));
    EXPECT_EQ (getTriggers(), juce::String ("1100110011001100"));
}

TEST_P (ControlGestureTest, APressInTheGapBetweenTwoCellsSwitchesNothing)
{
    setTriggers ("0000000000000000");

    // Between left A and left B, and at left A's right edge.
    for (const auto start : { juce::Point<float> { 84.0f + 28.0f, 544.0f }, juce::Point<float> { 84.0f + 24.0f, 544.0f } })
    {
        screen.slide ({ start, leftTrigger (3) });
        EXPECT_EQ (getTriggers(), juce::String ("0000000000000000"));
    }
}

TEST_P (ControlGestureTest, TheFadersEndsPinItsValue)
{
    struct Case
    {
        float x;
        float value;
    };

    const Case cases[] { { 128.0f + 3.0f, 0.0f }, { 288.0f - 3.0f, 1.0f }, { 208.0f, 0.5f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        processor.setNormalised ("Fader", 0.3f);
        screen.press ({ c.x, 488.0f });
        screen.release ({ c.x, 488.0f });

        // At two pixels per unit the pointer lands on half units; the framework's bar is one pixel in.
        EXPECT_NEAR (processor.getNormalised ("Fader"), c.value, 0.01f);
    }
}

TEST_P (ControlGestureTest, AMenuClickNeverChangesAControl)
{
    struct Case
    {
        const char* parameter;
        juce::Point<float> at;
    };

    const Case cases[] {
        { "Fader", overTheFader },
        { "Spread", { 170.0f, 404.0f } },
        { "Shaker", { 372.0f, 488.0f } },
        { "Quantize", { 372.0f, 328.0f } },
        { "Invert Skew", { 80.0f, 488.0f } },
        { "Looper Enable", { 96.0f, 304.0f } },
        { "Shake Right", { 336.0f, 488.0f } },
        { "Trig C Left", leftTrigger (2) },
        { "Trig F Right", rightTrigger (5) },
    };

    for (const auto& c : cases)
    {
        for (const auto ctrl : { false, true })
        {
            SCOPED_TRACE (juce::String (c.parameter) + (ctrl ? " ctrl click" : " right click"));
            const auto before = processor.getNormalised (c.parameter);

            screen.holdCtrl (ctrl);
            screen.press (c.at, ctrl ? OnScreen::Button::left : OnScreen::Button::right);
            screen.dragTo (c.at + juce::Point<float> (2.0f, -6.0f));
            screen.dragTo (c.at + juce::Point<float> (1.0f, 1.0f));
            screen.release (c.at + juce::Point<float> (1.0f, 1.0f));
            screen.holdCtrl (false);

            EXPECT_EQ (processor.getNormalised (c.parameter), before);
        }
    }
}

TEST_P (ControlGestureTest, AClickOnAToggleSwitchesIt)
{
    for (const auto expected : { 1.0f, 0.0f })
    {
        screen.press ({ 80.0f, 488.0f });
        screen.release ({ 80.0f, 488.0f });
        EXPECT_EQ (processor.getNormalised ("Invert Skew"), expected);
    }
}

TEST_P (ControlGestureTest, DraggingAKnobUpTurnsItUp)
{
    processor.setNormalised ("Shaker", 0.2f);
    screen.slide ({ { 372.0f, 488.0f }, { 372.0f, 470.0f } });

    EXPECT_GT (processor.getNormalised ("Shaker"), 0.2f);
    EXPECT_GT (panel.shaker.picture.angle, -135.0f + 270.0f * 0.2f);
}

INSTANTIATE_TEST_SUITE_P (Scales, ControlGestureTest, testing::Values (1.0f, 2.0f),
                          [] (const testing::TestParamInfo<float>& info) { return info.param == 1.0f ? std::string ("OnePixelPerUnit") : std::string ("TwoPixelsPerUnit"); });

namespace
{
    /** An on/off light that counts how often the window paints it. */
    class CountingLight  : public LedBigParameter
    {
    public:
        using LedBigParameter::LedBigParameter;

        void paint (juce::Graphics& g) override
        {
            ++paints;
            LedBigParameter::paint (g);
        }

        std::atomic<int> paints { 0 };
    };
} // namespace

TEST (LightRepaints, AHundredChangesASecondFromAnotherThreadRepaintAtMostTwentyFiveTimesASecond)
{
    ControlsTestProcessor processor;
    juce::Component surface;
    surface.setSize (40, 40);

    CountingLight light (processor.find ("Trig D Right"));
    light.setBounds (15, 15, 10, 10);
    surface.addAndMakeVisible (light);

    OnScreen screen (surface, 4.0f);
    ASSERT_TRUE (screen.isShowing());

    // The window's own first paints are over before counting starts.
    for (auto last = -1; last != light.paints.load();)
    {
        last = light.paints.load();
        screen.settle();
    }

    std::atomic<bool> done { false };
    const auto paintsBefore = light.paints.load();
    const auto start = juce::Time::getMillisecondCounterHiRes();

    std::thread automation ([&]
    {
        for (int i = 0; i < 100; ++i)
        {
            processor.setNormalised ("Trig D Right", i % 2 == 0 ? 0.0f : 1.0f);
            juce::Thread::sleep (10);
        }

        done = true;
    });

    runMessageLoopUntil ([&] { return done.load(); });
    automation.join();
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - start;
    const auto paints = light.paints.load() - paintsBefore;

    // One paint per period at most; the framework's timer keeps its period to a millisecond or so.
    EXPECT_GE (paints, 1);
    EXPECT_LE (paints, (int) (elapsedMs / EventAsync::periodMs) + 2) << paints << " paints in " << elapsedMs << " ms";
}
