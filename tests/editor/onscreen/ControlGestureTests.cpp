// The editor's controls on a real window, under the X server's own pointer: the trigger strip's
// slide-through, the fader's ends, menu clicks that must change nothing, toggles and knobs, with
// the editor scaled by its window to one and to two pixels per design unit.

#include "ControlsTestProcessor.h"
#include "EditorTestHost.h"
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

    /** The plug-in's editor on a window at one and at two pixels per design unit, the window's size
        choosing the scale as a player's resizing does. Every position is in design units.
    */
    class ControlGestureTest  : public testing::TestWithParam<float>
    {
    protected:
        void setNormalised (const juce::String& identifier, float value)
        {
            host.parameter (identifier).setValueNotifyingHost (value);
        }

        float getNormalised (const juce::String& identifier)
        {
            return host.parameter (identifier).getValue();
        }

        void setTriggers (const juce::String& pattern)
        {
            for (int i = 0; i < 16; ++i)
                setNormalised (CustomAudioEditor::getTriggerIdentifier (i % 8, i < 8), pattern[i] == '1' ? 1.0f : 0.0f);

            dispatchPendingMessages();
        }

        juce::String getTriggers()
        {
            juce::String pattern;

            for (int i = 0; i < 16; ++i)
                pattern << (getNormalised (CustomAudioEditor::getTriggerIdentifier (i % 8, i < 8)) >= 0.5f ? "1" : "0");

            return pattern;
        }

        void press (juce::Point<float> at, OnScreen::Button button = OnScreen::Button::left)    { screen.press (toWindow (at), button); }
        void dragTo (juce::Point<float> to)                                                     { screen.dragTo (toWindow (to)); }
        void release (juce::Point<float> at)                                                    { screen.release (toWindow (at)); }

        void slide (std::initializer_list<juce::Point<float>> points)
        {
            std::vector<juce::Point<float>> onWindow;

            for (auto point : points)
                onWindow.push_back (toWindow (point));

            screen.slide (onWindow);
        }

        juce::Point<float> toWindow (juce::Point<float> design) const    { return design * GetParam(); }

        CustomAudioEditor& openAtTheScale()
        {
            auto& opened = host.openEditor();
            opened.setSize (juce::roundToInt ((float) CustomAudioEditor::designWidth * GetParam()),
                            juce::roundToInt ((float) CustomAudioEditor::designHeight * GetParam()));
            return opened;
        }

        EditorDataFolders folders;
        EditorTestHost host;
        CustomAudioEditor& editor = openAtTheScale();

        // Near the screen's corner, so that the editor at twice its size fits on it.
        OnScreen screen { editor, 1.0f, { 20, 20 } };
    };
} // namespace

TEST_P (ControlGestureTest, ADragAlongTheBottomRowFlipsAllEightFromTheirOwnStates)
{
    ASSERT_TRUE (screen.isShowing());
    setTriggers ("1001101011111111");

    slide ({ leftTrigger (0), leftTrigger (7) });

    EXPECT_EQ (getTriggers(), juce::String ("0110010111111111"));
}

TEST_P (ControlGestureTest, BackAndForthOverABoundaryFlipsOnEachEntry)
{
    setTriggers ("0000000000000000");

    // Right C at the press, then D, C, D.
    slide ({ rightTrigger (2), rightTrigger (3), rightTrigger (2), rightTrigger (3) });
    EXPECT_EQ (getTriggers(), juce::String ("0000000000000000"));

    // Right C, D, C: C twice, D once.
    slide ({ rightTrigger (2), rightTrigger (3), rightTrigger (2) });
    EXPECT_EQ (getTriggers(), juce::String ("0000000000010000"));
}

TEST_P (ControlGestureTest, APressBetweenTheRowsMovesTheFaderAndSwitchesNoTrigger)
{
    setTriggers ("1100110011001100");
    setNormalised ("Fader", 0.0f);

    press (overTheFader);
    EXPECT_NEAR (getNormalised ("Fader"), 0.5f, 0.01f);

    for (const auto to : { leftTrigger (3), leftTrigger (7), rightTrigger (7), rightTrigger (0) })
        dragTo (to);

    release (rightTrigger (0));
    EXPECT_EQ (getTriggers(), juce::String ("1100110011001100"));
}

TEST_P (ControlGestureTest, APressInTheGapBetweenTwoCellsSwitchesNothing)
{
    setTriggers ("0000000000000000");

    // Between left A and left B, and at left A's right edge.
    for (const auto start : { juce::Point<float> { 84.0f + 28.0f, 544.0f }, juce::Point<float> { 84.0f + 24.0f, 544.0f } })
    {
        slide ({ start, leftTrigger (3) });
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
        setNormalised ("Fader", 0.3f);
        press ({ c.x, 488.0f });
        release ({ c.x, 488.0f });

        // At two pixels per unit the pointer lands on half units; the framework's bar is one pixel in.
        EXPECT_NEAR (getNormalised ("Fader"), c.value, 0.01f);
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
            const auto before = getNormalised (c.parameter);

            screen.holdCtrl (ctrl);
            press (c.at, ctrl ? OnScreen::Button::left : OnScreen::Button::right);
            dragTo (c.at + juce::Point<float> (2.0f, -6.0f));
            dragTo (c.at + juce::Point<float> (1.0f, 1.0f));
            release (c.at + juce::Point<float> (1.0f, 1.0f));
            screen.holdCtrl (false);

            EXPECT_EQ (getNormalised (c.parameter), before);
        }
    }
}

TEST_P (ControlGestureTest, AClickOnAToggleSwitchesIt)
{
    for (const auto expected : { 1.0f, 0.0f })
    {
        press ({ 80.0f, 488.0f });
        release ({ 80.0f, 488.0f });
        EXPECT_EQ (getNormalised ("Invert Skew"), expected);
    }
}

TEST_P (ControlGestureTest, DraggingAKnobUpTurnsItUp)
{
    setNormalised ("Shaker", 0.2f);
    slide ({ { 372.0f, 488.0f }, { 372.0f, 470.0f } });

    EXPECT_GT (getNormalised ("Shaker"), 0.2f);
    EXPECT_GT (editor.shaker.picture.angle, -135.0f + 270.0f * 0.2f);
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
