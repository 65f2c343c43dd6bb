#include "ControlsTestProcessor.h"
#include "JucePrinters.h"
#include "MessageLoop.h"

#include "FaderGhost.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    /** The ghost as the editor lays it out: its picture is the fader thumb's size. */
    struct Ghost
    {
        explicit Ghost (juce::RangedAudioParameter* parameter)
            : ghost (parameter)
        {
            ghost.picture.setSize (176, 176);
        }

        // A component keeps its opacity in eight bits.
        bool isShown() const            { return std::abs (ghost.picture.getAlpha() - 0.5f) < 0.01f; }
        bool isHidden() const           { return ghost.picture.getAlpha() == 0.0f; }
        int getLeft() const             { return ghost.picture.getX(); }

        FaderGhost ghost;
    };

    class FaderGhostTest  : public testing::Test
    {
    protected:
        void setLooperEnable (bool on)
        {
            processor.setNormalised ("Looper Enable", on ? 1.0f : 0.0f);
        }

        /** Switches the looper and lets the message thread show it. */
        void switchLooper (Ghost& ghost, bool on)
        {
            setLooperEnable (on);
            ASSERT_TRUE (runMessageLoopUntil ([&] { return ghost.isShown() == on; }));
        }

        void setLooperEnableFromAnotherThread (bool on)
        {
            std::thread ([this, on] { setLooperEnable (on); }).join();
        }

        ControlsTestProcessor processor;
    };
} // namespace

TEST_F (FaderGhostTest, OnAtOpeningItShowsAtTheFadersZeroPosition)
{
    setLooperEnable (true);
    Ghost ghost (processor.find ("Looper Enable"));

    EXPECT_TRUE (ghost.isShown());
    EXPECT_EQ (ghost.ghost.picture.getBounds(), juce::Rectangle<int> (55, 400, 176, 176));
    EXPECT_FALSE (ghost.ghost.isVisible());
}

TEST_F (FaderGhostTest, OffAtOpeningItIsInvisible)
{
    Ghost ghost (processor.find ("Looper Enable"));
    EXPECT_TRUE (ghost.isHidden());
}

TEST_F (FaderGhostTest, LooperReportsMoveItOnlyWhileItIsShown)
{
    struct Case
    {
        bool looperOn;
        float position;
        int left;
    };

    // Within about a pixel of the fader thumb at the same value (55, 120, 184).
    const Case cases[] {
        { true, 0.5f, 119 },
        { true, 1.0f, 184 },
        { true, 0.0f, 55 },
        { false, 0.75f, 55 },   // hidden: only the position is kept
        { true, 0.75f, 151 },   // shown again: where the looper was last reported
        { true, 0.25f, 87 },
    };

    Ghost ghost (processor.find ("Looper Enable"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.position) + (c.looperOn ? " on" : " off"));
        switchLooper (ghost, c.looperOn);
        ghost.ghost.setLooperPosition (c.position);

        EXPECT_EQ (ghost.isShown(), c.looperOn);
        EXPECT_EQ (ghost.ghost.picture.getBounds(), juce::Rectangle<int> (c.left, 400, 176, 176));
    }
}

TEST_F (FaderGhostTest, SwitchedOnAnyThreadItFollowsOnTheMessageThread)
{
    Ghost ghost (processor.find ("Looper Enable"));
    ghost.ghost.setLooperPosition (0.5f);

    struct Case
    {
        bool on;
        bool fromAnotherThread;
    };

    const Case cases[] { { true, true }, { false, true }, { true, false }, { false, false }, { true, true }, { false, false } };

    for (const auto& testCase : cases)
    {
        // A lambda may not capture a structured binding before C++20, so these are plain copies.
        const auto on = testCase.on;
        const auto fromAnotherThread = testCase.fromAnotherThread;
        SCOPED_TRACE (juce::String (on ? "on" : "off") + (fromAnotherThread ? " from another thread" : " on the message thread"));

        if (fromAnotherThread)
            setLooperEnableFromAnotherThread (on);
        else
            setLooperEnable (on);

        // The change only left a value behind; the picture changes when the message thread's poll looks.
        EXPECT_EQ (ghost.isShown(), ! on);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return ghost.isShown() == on; }));
        EXPECT_EQ (ghost.isHidden(), ! on);

        if (on)
        {
            EXPECT_EQ (ghost.getLeft(), 119);
        }
    }
}

TEST_F (FaderGhostTest, ManyQuickSwitchesFromAnotherThreadEndInTheLastState)
{
    Ghost ghost (processor.find ("Looper Enable"));

    std::thread ([this]
    {
        for (int i = 0; i < 101; ++i)
            setLooperEnable (i % 2 == 0);
    }).join();

    EXPECT_TRUE (runMessageLoopUntil ([&] { return ghost.isShown(); }));
}

TEST (FaderGhost, WithoutAParameterItNeverShows)
{
    FaderGhost ghost (nullptr);
    ghost.picture.setBounds (10, 20, 176, 176);
    ghost.setLooperPosition (0.5f);

    EXPECT_EQ (ghost.picture.getAlpha(), 0.0f);
    EXPECT_EQ (ghost.picture.getBounds(), juce::Rectangle<int> (10, 20, 176, 176));
}
