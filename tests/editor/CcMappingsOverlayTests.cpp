// The learn mark: the area of the control whose parameter waits for MIDI learn, drawn while the
// learn is pending and gone once it completes or is aborted; clicks go through to the controls.

#include "EditorTestHost.h"
#include "JucePrinters.h"
#include "TestImages.h"

#include "CcMappingsOverlay.h"

#include <gtest/gtest.h>

namespace
{
    const juce::Rectangle<float> faderArea { 128, 456, 160, 64 };
    const juce::Rectangle<float> looperClearArea { 116, 292, 24, 24 };

    juce::Image paintOverlay (CcMappingsOverlay& overlay)
    {
        return TestImages::paintOf (overlay);
    }

    /** Whether the image holds the mark over exactly the area: the mark's colour inside it (away
        from the rounded corners), nothing outside.
    */
    ::testing::AssertionResult marksExactly (const juce::Image& image, juce::Rectangle<float> area)
    {
        const auto inner = area.reduced (3.0f).getSmallestIntegerContainer();

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (inner.contains (x, y))
                {
                    if (pixel.getAlpha() < 0x7f || pixel.getAlpha() > 0x81 || TestImages::channelDistance (pixel, juce::Colours::firebrick) > 2)
                        return ::testing::AssertionFailure() << "at " << x << ", " << y << " inside: " << pixel.toDisplayString (true);
                }
                else if (! area.contains ((float) x + 0.5f, (float) y + 0.5f) && pixel.getAlpha() != 0)
                {
                    return ::testing::AssertionFailure() << "at " << x << ", " << y << " outside: " << pixel.toDisplayString (true);
                }
            }
        }

        // The corners are rounded off.
        if (image.getPixelAt ((int) area.getX(), (int) area.getY()).getAlpha() >= 0x40)
            return ::testing::AssertionFailure() << "the top left corner is square";

        return ::testing::AssertionSuccess();
    }

    juce::MidiBuffer controlChange (int number, int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), 0);
        return midi;
    }

    class LearnOverlay  : public testing::Test
    {
    protected:
        LearnOverlay()
        {
            layer.setBounds (0, 0, 416, 576);
            overlay.setBounds (0, 0, 416, 576);
            overlay.addParameterArea ("Fader", faderArea);
            overlay.addParameterArea ("Looper Clear", looperClearArea);
            overlay.addParameterArea ("Fader", { 0, 0, 10, 10 });
        }

        MidiCcMapper& mapper()    { return host.getProcessor().getCcMapper(); }

        /** Waits for the mapper's next announcements to reach the overlay. */
        void deliver (ActionMessageRecorder& announcements, int count)
        {
            ASSERT_TRUE (announcements.waitForMessages (count));
            dispatchPendingMessages();
        }

        EditorDataFolders folders;
        EditorTestHost host;
        juce::Component layer;
        WindowManager windows { host.getProcessor(), layer };
        CcMappingsOverlay overlay { mapper(), windows };
    };
} // namespace

TEST_F (LearnOverlay, MarksTheAreaWhileTheLearnIsPendingAndNotOnceACcCompletesIt)
{
    EXPECT_TRUE (TestImages::isFullyTransparent (paintOverlay (overlay)));

    ActionMessageRecorder announcements (mapper());
    mapper().beginLearn (juce::Identifier ("Fader"));
    deliver (announcements, 1);
    EXPECT_EQ (overlay.lastAnnouncedId, "Fader");
    EXPECT_TRUE (marksExactly (paintOverlay (overlay), faderArea)) << "the first area registered for a parameter is the one marked";

    // The next control change, on the audio thread, ends the learn; the announcement that
    // follows on the message thread takes the mark away.
    mapper().process (controlChange (21, 64));
    deliver (announcements, 2);
    EXPECT_EQ (mapper().getLearnIndex(), -1);
    EXPECT_TRUE (TestImages::isFullyTransparent (paintOverlay (overlay)));
}

TEST_F (LearnOverlay, TheMarkGoesWhenTheLearnIsAborted)
{
    ActionMessageRecorder announcements (mapper());
    mapper().beginLearn (juce::Identifier ("Looper Clear"));
    deliver (announcements, 1);
    EXPECT_TRUE (marksExactly (paintOverlay (overlay), looperClearArea));

    mapper().endLearn();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return TestImages::isFullyTransparent (paintOverlay (overlay)); }));
}

TEST_F (LearnOverlay, MarksOnlyTheParameterBeingLearnedAndOnlyWhenItHasAnArea)
{
    ActionMessageRecorder announcements (mapper());

    // "Quant_16n" has no control in the editor, so no area.
    mapper().beginLearn (juce::Identifier ("Quant_16n"));
    deliver (announcements, 1);
    EXPECT_EQ (overlay.lastAnnouncedId, "Quant_16n");
    EXPECT_TRUE (TestImages::isFullyTransparent (paintOverlay (overlay)));
    mapper().endLearn();
    deliver (announcements, 2);

    // A learn pending for the fader, while another parameter's mapping is announced.
    mapper().beginLearn (juce::Identifier ("Fader"));
    deliver (announcements, 3);
    EXPECT_TRUE (marksExactly (paintOverlay (overlay), faderArea));

    MidiCcMapping other;
    other.ccNumber = 30;
    other.parameterIdentifier = juce::Identifier ("Spread");
    mapper().addMapping (other);
    deliver (announcements, 4);
    EXPECT_EQ (overlay.lastAnnouncedId, "Spread");
    EXPECT_TRUE (TestImages::isFullyTransparent (paintOverlay (overlay)));
}

TEST_F (LearnOverlay, IgnoresAnnouncementsWhileAnOverlayWindowIsOpen)
{
    windows.open (WindowType::missingAssets);
    ASSERT_NE (windows.getCurrentWindow(), nullptr);

    ActionMessageRecorder announcements (mapper());
    mapper().beginLearn (juce::Identifier ("Fader"));
    deliver (announcements, 1);
    EXPECT_EQ (overlay.lastAnnouncedId, "");
    EXPECT_TRUE (TestImages::isFullyTransparent (paintOverlay (overlay)));

    // Closed again, the overlay takes the next announcement.
    windows.open (WindowType::none);
    mapper().endLearn();
    deliver (announcements, 2);
    EXPECT_EQ (overlay.lastAnnouncedId, "Fader");
}

TEST_F (LearnOverlay, TakesNoClicks)
{
    bool selfAllowed = true, childrenAllowed = false;
    overlay.getInterceptsMouseClicks (selfAllowed, childrenAllowed);
    EXPECT_FALSE (selfAllowed);
    EXPECT_TRUE (childrenAllowed);
}

//==============================================================================
namespace
{
    class EditorLearnMark  : public testing::Test
    {
    protected:
        juce::Image render()
        {
            juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
            return image;
        }

        void learn (const char* parameter)
        {
            ActionMessageRecorder announcements (host.getProcessor().getCcMapper());
            host.getProcessor().getCcMapper().beginLearn (juce::Identifier (parameter));
            ASSERT_TRUE (announcements.waitForMessages (1));
            dispatchPendingMessages();
        }

        EditorDataFolders folders;
        EditorTestHost host;
        CustomAudioEditor& editor = host.openEditor();
    };
} // namespace

TEST_F (EditorLearnMark, MarksTheControlButNotOverItsThumbAndLetsTheClickThrough)
{
    editor.setVisible (true);
    const auto before = render();

    learn ("Looper Clear");
    auto marked = render();
    const auto toggleCentre = juce::Point<int> (128, 304);
    EXPECT_GT (TestImages::channelDistance (marked.getPixelAt (toggleCentre.x, toggleCentre.y), before.getPixelAt (toggleCentre.x, toggleCentre.y)), 20);
    EXPECT_EQ (marked.getPixelAt (200, 200), before.getPixelAt (200, 200));

    // The click still reaches the toggle, and toggles it.
    EXPECT_EQ (editor.getComponentAt (toggleCentre), &editor.looperClear);

    host.getProcessor().getCcMapper().endLearn();
    runMessageLoopFor (100);

    // A knob's picture lies over the mark: its centre is drawn as before, while the mark shows in
    // the corner of the area that the round knob leaves free.
    learn ("Shaker");
    marked = render();
    EXPECT_EQ (marked.getPixelAt (372, 488), before.getPixelAt (372, 488));
    EXPECT_GT (TestImages::channelDistance (marked.getPixelAt (362, 478), before.getPixelAt (362, 478)), 10);
    EXPECT_EQ (editor.getComponentAt (juce::Point<int> (372, 488)), &editor.shaker.slider);
}
