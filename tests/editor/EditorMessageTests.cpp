// What the editor does with the patch's messages, the eight quantise switches and the host's
// transport: hit lights, the ghost fader, the "Quantize" choice and the quantise hint.

#include "EditorTestHost.h"
#include "JucePrinters.h"
#include "PatchListMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace
{
    // The tag is computed from the outport's name just as TrigRecorder computes the one it
    // compares, so a test can address a message by name. No list is set, which makes this the
    // counterpart of listMessage for values that travel as a plain number.
    Tessera::MessageEvent numberMessage (const char* outport, double value)
    {
        Tessera::MessageEvent message;
        message.tag = Tessera::computeMessageTag (outport);
        message.type = Tessera::MessageEvent::Number;
        message.number = value;
        return message;
    }

    // The order is left, right, then the two shake lights. The editor owns the lights; the
    // pointers hold only while it is open.
    std::vector<LedSmall*> hitLights (CustomAudioEditor& e)
    {
        std::vector<LedSmall*> lights;

        for (auto* led : e.leftHitLeds)   lights.push_back (led);
        for (auto* led : e.rightHitLeds)  lights.push_back (led);

        lights.push_back (&e.shakeLeftHitLed);
        lights.push_back (&e.shakeRightHitLed);
        return lights;
    }

    // A light counts as lit at any level above zero, so a caller has to set the levels to zero
    // first or an earlier flash is counted too.
    std::vector<LedSmall*> litHitLights (CustomAudioEditor& e)
    {
        std::vector<LedSmall*> lit;

        for (auto* led : hitLights (e))
            if (led->level > 0.0f)
                lit.push_back (led);

        return lit;
    }

    class EditorMessages  : public testing::Test
    {
    protected:
        // The order of these three members matters. The folders set the environment before the
        // host makes its processor, and the editor needs that host. Destruction runs backwards, so
        // the host closes the editor and drops the processor before the folders are deleted. The
        // editor reference dangles once a test calls closeEditor.
        EditorDataFolders folders;
        EditorTestHost host;
        CustomAudioEditor& editor = host.openEditor();
    };
} // namespace

TEST_F (EditorMessages, TrigFlashesTheHitLightOfItsIndex)
{
    // A null expected light means that the message must leave every hit light dark.
    struct TrigCase
    {
        const char* name;
        Tessera::MessageEvent message;
        LedSmall* expected;
    };

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // The first list value is the index, cut towards zero: 3.9 becomes 3 and -0.5 becomes 0, so
    // -0.5 lights the first light while -1 lights none. From 16 to 19, even indexes go to the left
    // shake light and odd ones to the right.
    std::vector<TrigCase> cases {
        { "an empty list reads index 0", listMessage ("Trig", {}), editor.leftHitLeds[0] },
        { "[3.9, 1] truncates to 3", listMessage ("Trig", { 3.9, 1.0 }), editor.leftHitLeds[3] },
        { "just above -1 truncates to 0", listMessage ("Trig", { -0.5, 1.0 }), editor.leftHitLeds[0] },
        { "16, the first shake", listMessage ("Trig", { 16.0, 1.0 }), &editor.shakeLeftHitLed },
        { "17, the second shake", listMessage ("Trig", { 17.0, 1.0 }), &editor.shakeRightHitLed },
        { "18 is the left shake light", listMessage ("Trig", { 18.0, 0.5 }), &editor.shakeLeftHitLed },
        { "19 is the right shake light", listMessage ("Trig", { 19.0, 0.5 }), &editor.shakeRightHitLed },
        { "20 has no light", listMessage ("Trig", { 20.0, 1.0 }), nullptr },
        { "-1 has no light", listMessage ("Trig", { -1.0, 1.0 }), nullptr },
        { "a huge index", listMessage ("Trig", { 1.0e300, 1.0 }), nullptr },
        { "not a number", listMessage ("Trig", { nan, 1.0 }), nullptr },
        { "a number, not a list", numberMessage ("Trig", 3.0), nullptr },
        { "another outport's list", listMessage ("GroupRms", { 3.0, 1.0 }), nullptr },
    };

    // Indexes 0 to 7 are the left lights and 8 to 15 the right ones. With k = 3, index 3 expects
    // the fourth left light and index 11 the fourth right one.
    for (int k = 0; k < 8; ++k)
    {
        cases.push_back ({ "left trigger", listMessage ("Trig", { (double) k, 1.0 }), editor.leftHitLeds[k] });
        cases.push_back ({ "right trigger", listMessage ("Trig", { (double) (8 + k), 1.0 }), editor.rightHitLeds[k] });
    }

    // A bang has the right tag but carries no list, so the tag alone must not be enough to flash a
    // light.
    Tessera::MessageEvent bang;
    bang.tag = Tessera::computeMessageTag ("Trig");
    bang.type = Tessera::MessageEvent::Bang;
    cases.push_back ({ "a bang", bang, nullptr });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (auto* led : hitLights (editor))
            led->level = 0.0f;

        // The handler is called directly and the lights are read straight after, with no message
        // loop in between, so the flash has to happen within the call.
        editor.handleMessage (c.message);

        const auto lit = litHitLights (editor);

        // Comparing the whole list catches a second light lit by mistake as well as a wrong one.
        if (c.expected == nullptr)
            EXPECT_TRUE (lit.empty());
        else
            EXPECT_EQ (lit, std::vector<LedSmall*> { c.expected });
    }
}

TEST_F (EditorMessages, EveryHitThePatchPlaysFlashesItsLight)
{
    // Off: a hit is played at once rather than held for the host's grid.
    host.setChoice ("Quantize", 7);
    // Four blocks run with the new choice before the recorder is attached, so hits from this
    // warm-up are not recorded.
    host.play();

    TrigRecorder hits (host.getProcessor());
    std::vector<int> rightTriggers;

    // Up across the right-hand trigger points and back down across the left-hand ones.
    for (int step = 0; step <= 80; ++step)
    {
        for (auto* led : hitLights (editor))
            led->level = 0.0f;

        hits.indexes.clear();
        // Steps 0 to 40 raise the fader from 0 to 1 and steps 41 to 80 lower it again: step 20 and
        // step 60 both give 0.5.
        host.parameter ("Fader").setValueNotifyingHost (step <= 40 ? (float) step / 40.0f : (float) (80 - step) / 40.0f);
        // Eight blocks of 32 samples are about 5.3 ms at 48 kHz. After each block play() hands out
        // the engine's events, so the recorder and the editor have both had the hits by the time
        // the loop below reads them.
        host.play (8);

        for (const auto index : hits.indexes)
        {
            SCOPED_TRACE ("trigger index " + std::to_string (index));

            // The counting sounds (20 to 27) have no light in this editor.
            if (index < 0 || index >= 20)
                continue;

            auto* light = index < 16 ? editor.hitLeds.at (index) : (index % 2 == 0 ? &editor.shakeLeftHitLed : &editor.shakeRightHitLed);
            // Full level is required here, not merely a level above zero as in litHitLights.
            EXPECT_EQ (light->level, 1.0f);

            if (index >= 8 && index < 16)
                rightTriggers.push_back (index);
        }
    }

    // A step without hits checks nothing, so this keeps the test from passing when the sweep
    // triggered no right-hand point.
    EXPECT_FALSE (rightTriggers.empty());
}

TEST_F (EditorMessages, FaderLooperMovesTheGhostOnlyWhileTheLooperIsOn)
{
    auto& ghost = editor.faderGhost.picture;
    // The looper switch takes effect through the message loop, so its result is awaited for three
    // periods. Messages given to handleMessage are checked without a wait.
    const auto waitForGhost = [] { runMessageLoopFor (3 * EventAsync::periodMs); };

    host.parameter ("Looper Enable").setValueNotifyingHost (0.0f);
    waitForGhost();
    const auto hiddenAt = ghost.getPosition();

    // While the looper is off the value is stored but neither moves nor shows the ghost; the 0.5
    // given here is what places it once the looper is switched on.
    editor.handleMessage (numberMessage ("Fader Looper", 0.5));
    EXPECT_EQ (ghost.getPosition(), hiddenAt);
    EXPECT_EQ (ghost.getAlpha(), 0.0f);

    // Switched on, it shows the position it was last given.
    host.parameter ("Looper Enable").setValueNotifyingHost (1.0f);
    waitForGhost();
    EXPECT_EQ (ghost.getPosition(), juce::Point<int> (119, 400));
    // JUCE keeps a component's alpha in eight bits, so 0.5 cannot be held exactly and may be off
    // by up to one step of 1/255.
    EXPECT_NEAR (ghost.getAlpha(), 0.5f, 1.0f / 255.0f);

    editor.handleMessage (numberMessage ("Fader Looper", 0.25));
    // With 0.5 at x = 119 and 0.25 at x = 87, a quarter of the range is 32 pixels. Both points fit
    // x = 55 + 128 * value.
    EXPECT_EQ (ghost.getPosition(), juce::Point<int> (87, 400));

    // Messages that carry no number leave it where it is.
    editor.handleMessage (listMessage ("Fader Looper", { 0.9 }));
    // This one has the right type, so it must be rejected by its value: converting NaN to a pixel
    // position as an int is undefined in C++.
    editor.handleMessage (numberMessage ("Fader Looper", std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ (ghost.getPosition(), juce::Point<int> (87, 400));

    host.parameter ("Looper Enable").setValueNotifyingHost (0.0f);
    waitForGhost();
    editor.handleMessage (numberMessage ("Fader Looper", 1.0));
    // Switching off hides the ghost through its alpha and leaves it at its last place, so the 1.0
    // just sent must not show in the position.
    EXPECT_EQ (ghost.getPosition(), juce::Point<int> (87, 400));
    EXPECT_EQ (ghost.getAlpha(), 0.0f);
}

// Nothing is handed to the editor by hand here. The fader value goes through the patch, comes back
// as a message and must land on the same pixel as the 0.5 sent directly in the test above.
TEST_F (EditorMessages, TheGhostFollowsThePatchsFaderWhileTheLooperIsOn)
{
    host.parameter ("Looper Enable").setValueNotifyingHost (1.0f);
    host.parameter ("Fader").setValueNotifyingHost (0.5f);
    host.play (16);
    runMessageLoopFor (3 * EventAsync::periodMs);

    EXPECT_EQ (editor.faderGhost.picture.getPosition(), juce::Point<int> (119, 400));
}

//==============================================================================
namespace
{
    /** Records, as a host would, which parameters told it of a change. */
    struct HostRecorder  : public juce::AudioProcessorListener
    {
        // The recorder registers itself for its own lifetime, so it must be destroyed before the
        // processor. Callbacks arrive on the thread that changes the parameter, and the list has
        // no lock, so changes must come from the test's thread while it listens.
        explicit HostRecorder (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)    { processor.addListener (this); }
        ~HostRecorder() override                                                                         { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override             { changed.add (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override                  {}

        juce::AudioProcessor& processor;
        juce::Array<int> changed;
    };

    struct SwitchCase
    {
        const char* identifier;
        int choice;
        const char* choiceName;
    };

    // Pairs each switch with the "Quantize" index it selects and the text that index shows. The
    // index decides, not the likeness of the names: "Quant_16n" selects 4, which reads "16nt", and
    // "Quant_Ext" selects 7, which reads "Off".
    const std::vector<SwitchCase> switchCases {
        { "Quant_Off", 0, "Ext" }, { "Quant_32nt", 1, "8n" }, { "Quant_32n", 2, "8nt" }, { "Quant_16nt", 3, "16n" },
        { "Quant_16n", 4, "16nt" }, { "Quant_8nt", 5, "32n" }, { "Quant_8n", 6, "32nt" }, { "Quant_Ext", 7, "Off" },
    };
} // namespace

TEST_F (EditorMessages, EachQuantiseSwitchTurnedOnSelectsTheChoiceBesideIt)
{
    auto& quantize = host.parameter ("Quantize");

    for (const auto& c : switchCases)
    {
        SCOPED_TRACE (c.identifier);
        auto& quantizeSwitch = host.parameter (c.identifier);
        quantizeSwitch.setValueNotifyingHost (0.0f);
        // Adding 3 modulo 8 gives a choice other than the expected one, such as 1 for choice 6, so
        // the check below passes only if the switch really moved "Quantize".
        host.setChoice ("Quantize", (c.choice + 3) % 8);

        // Created after the setup, so the changes made above are not mistaken for the one under
        // test.
        HostRecorder recorder (host.getProcessor());
        quantizeSwitch.setValueNotifyingHost (1.0f);
        // Read without running the message loop: a switch turned on by the message thread moves
        // the choice within the call.
        EXPECT_EQ (host.getChoice ("Quantize"), c.choice);
        EXPECT_EQ (quantize.getCurrentValueAsText(), c.choiceName);
        EXPECT_TRUE (recorder.changed.contains (quantize.getParameterIndex())) << "the host is told";

        // Turning it off, or on again while "Quantize" moved elsewhere, is a change of its own.
        host.setChoice ("Quantize", (c.choice + 5) % 8);
        quantizeSwitch.setValueNotifyingHost (0.0f);
        EXPECT_EQ (host.getChoice ("Quantize"), (c.choice + 5) % 8);
    }

    // "Quantize" never moves a switch.
    for (int choice = 0; choice < 8; ++choice)
    {
        host.setChoice ("Quantize", choice);

        // Each pass of the loop above left its switch off, so a value other than 0 here would come
        // from "Quantize".
        for (const auto& c : switchCases)
            EXPECT_EQ (host.parameter (c.identifier).getValue(), 0.0f) << c.identifier;
    }
}

TEST_F (EditorMessages, ASwitchTurnedOnByAnotherThreadSelectsItsChoiceOnTheMessageThread)
{
    for (const auto& c : switchCases)
    {
        SCOPED_TRACE (c.identifier);
        host.parameter (c.identifier).setValueNotifyingHost (0.0f);
        host.setChoice ("Quantize", (c.choice + 1) % 8);

        // The thread is joined before the message loop runs, so the change has to wait for the
        // message thread to carry it out. The join also keeps the captured references valid.
        std::thread automation ([&] { host.parameter (c.identifier).setValueNotifyingHost (1.0f); });
        automation.join();

        EXPECT_TRUE (runMessageLoopUntil ([&] { return host.getChoice ("Quantize") == c.choice; }));
    }
}

TEST_F (EditorMessages, WithNoEditorOpenTheSwitchesLeaveQuantizeAlone)
{
    host.closeEditor();

    for (const auto& c : switchCases)
    {
        host.setChoice ("Quantize", (c.choice + 1) % 8);
        host.parameter (c.identifier).setValueNotifyingHost (1.0f);
        // Two periods give a queued change time to arrive; without the wait the check could pass
        // merely because nothing had been delivered yet.
        runMessageLoopFor (2 * EventAsync::periodMs);
        EXPECT_EQ (host.getChoice ("Quantize"), (c.choice + 1) % 8) << c.identifier;
        host.parameter (c.identifier).setValueNotifyingHost (0.0f);
    }
}

//==============================================================================
TEST_F (EditorMessages, TheHintShowsExactlyWhileAGridChoiceWaitsForTheTransport)
{
    for (const auto playing : { false, true })
    {
        host.playHead.position = HostPosition { 120.0, std::pair<int, int> { 4, 4 }, 0.0, playing };
        // The processor takes up the play head's state while processing a block, so one must run
        // before isHostPlaying is checked and the hint depends on it.
        host.processBlock();
        ASSERT_EQ (host.getProcessor().isHostPlaying(), playing);

        for (int choice = 0; choice < 8; ++choice)
        {
            host.setChoice ("Quantize", choice);
            // Calling the timer's callback directly makes the result immediate. Choices 1 to 6 are
            // the grids; 0 ("Ext") and 7 ("Off") need no transport, so choice 3 shows the hint
            // when stopped and choice 7 does not.
            editor.timerCallback();
            EXPECT_EQ (editor.quantizeHint.isVisible(), ! playing && choice >= 1 && choice <= 6)
                << "choice " << choice << (playing ? ", playing" : ", stopped");
        }
    }

    EXPECT_EQ (editor.quantizeHint.getText(), "Press PLAY in your DAW to enable quantization");
    EXPECT_EQ (editor.quantizeHint.findColour (juce::Label::backgroundColourId), juce::Colour (0xff009b6a));
    EXPECT_EQ (editor.quantizeHint.getFont().getHeight(), 11.0f);
    EXPECT_EQ (editor.quantizeHint.getJustificationType(), juce::Justification (juce::Justification::centred));
}

TEST_F (EditorMessages, TheEditorsOwnTimerShowsAndHidesTheHint)
{
    host.setChoice ("Quantize", 7);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! editor.quantizeHint.isVisible(); }));

    host.setChoice ("Quantize", 3);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return editor.quantizeHint.isVisible(); }));

    // The grid choice stays at 3, so it is the transport starting that must hide the hint.
    host.playHead.position = HostPosition { 120.0, std::pair<int, int> { 4, 4 }, 0.0, true };
    host.processBlock();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! editor.quantizeHint.isVisible(); }));
}

// Does without the fixture, which would open its editor before the body could set the choice. The
// hint is read directly after opening, with no message loop run, so it must be right before the
// first timer tick.
TEST (EditorOpening, ShowsTheHintAtOnceOnlyWhenItIsDue)
{
    EditorDataFolders folders;
    EditorTestHost host;

    host.setChoice ("Quantize", 7);
    EXPECT_FALSE (host.openEditor().quantizeHint.isVisible());
    host.closeEditor();

    host.setChoice ("Quantize", 4);
    EXPECT_TRUE (host.openEditor().quantizeHint.isVisible());
}
