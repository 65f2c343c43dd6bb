// The editor in a window of its own on the (virtual) screen, driven by the X server's own pointer:
// clicks at twice the design size land on the controls at their design places, and the update
// notice travels from a release-notes server on this machine to the banner, whose click opens the
// updates window with the notes.

#include "EditorTestHost.h"
#include "LoopbackHttpServer.h"
#include "OnScreen.h"

#include "Identifiers.h"
#include "PresetUiController.h"
#include "WindowUpdates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace
{
    /** A design point of the editor as a pixel of the window at the given scale. */
    juce::Point<float> at (float x, float y, float scale)
    {
        return { x * scale, y * scale };
    }

    class EditorOnScreen  : public testing::Test
    {
    protected:
        EditorDataFolders folders;
        EditorTestHost host;
        CustomAudioEditor& editor = host.openEditor();
    };
} // namespace

TEST_F (EditorOnScreen, ClicksAtTwiceTheSizeReachEveryControlAtItsDesignPlace)
{
    constexpr float scale = 2.0f;
    editor.setSize (832, 1152);
    OnScreen screen (editor, 1.0f, { 20, 20 });
    ASSERT_TRUE (screen.isShowing());

    struct Toggle
    {
        const char* parameter;
        juce::Point<float> designCentre;
    };

    for (const auto& toggle : { Toggle { "Trig A Left", { 96, 544 } }, Toggle { "Trig H Left", { 320, 544 } },
                                Toggle { "Trig A Right", { 96, 432 } }, Toggle { "Trig H Right", { 320, 432 } },
                                Toggle { "Shake Left", { 312, 488 } }, Toggle { "Shake Right", { 336, 488 } },
                                Toggle { "Invert Skew", { 80, 488 } }, Toggle { "Looper Enable", { 96, 304 } },
                                Toggle { "Looper Clear", { 128, 304 } } })
    {
        SCOPED_TRACE (toggle.parameter);
        const auto before = host.parameter (toggle.parameter).getValue();
        const auto point = at (toggle.designCentre.x, toggle.designCentre.y, scale);
        screen.press (point);
        screen.release (point);
        EXPECT_EQ (host.parameter (toggle.parameter).getValue(), 1.0f - before);
    }

    // The fader's ends, three units in, pin it to 0 and 1; its middle is 0.5.
    for (const auto& [designX, expected] : { std::pair<float, float> { 131.0f, 0.0f }, std::pair<float, float> { 285.0f, 1.0f },
                                             std::pair<float, float> { 208.0f, 0.5f } })
    {
        const auto point = at (designX, 488.0f, scale);
        screen.press (point);
        screen.release (point);
        EXPECT_NEAR (host.parameter ("Fader").getValue(), expected, 0.01f) << designX;
    }

    // The preset bar's next button, then the settings button, whose window covers the editor.
    screen.press (at (372, 32, scale));
    screen.release (at (372, 32, scale));
    ASSERT_TRUE (host.getProcessor().getCurrentPreset().has_value());
    EXPECT_EQ (host.getProcessor().getCurrentPreset()->getFileName(), "Dark Room.preset");

    screen.press (at (40, 40, scale));
    screen.release (at (40, 40, scale));
    EXPECT_EQ (editor.windowManager.getCurrentType(), WindowType::settings);
}

TEST_F (EditorOnScreen, AControlMarkedForLearnStillTakesTheClick)
{
    OnScreen screen (editor, 1.0f);
    ActionMessageRecorder announcements (host.getProcessor().getCcMapper());
    host.getProcessor().getCcMapper().beginLearn (juce::Identifier ("Looper Enable"));
    ASSERT_TRUE (announcements.waitForMessages (1));
    dispatchPendingMessages();
    ASSERT_EQ (editor.learnOverlay.lastAnnouncedId, "Looper Enable");

    const auto before = host.parameter ("Looper Enable").getValue();
    screen.press ({ 96, 304 });
    screen.release ({ 96, 304 });
    EXPECT_EQ (host.parameter ("Looper Enable").getValue(), 1.0f - before);
}

//==============================================================================
namespace
{
    const std::string notesPath = "/kestrivelReleaseNotes.json";
    const std::string newerRelease = R"([{"version": "1.2.1"}, {"version": "1.3.0", "new-features": ["a feature"]}])";

    /** Counts the ticks of a timer of the processor's own period, started with the editor. */
    struct TickCounter  : private juce::Timer
    {
        TickCounter()             { startTimer (UpdateNotice::timerIntervalMs); }
        ~TickCounter() override   { stopTimer(); }

        void timerCallback() override    { ++ticks; }

        int ticks = 0;
    };

    juce::String hoursAgo (int hours)
    {
        return (juce::Time::getCurrentTime() - juce::RelativeTime::hours (hours)).toISO8601 (true);
    }
} // namespace

TEST (EditorUpdateNotice, ShowsTheNewerReleaseInTheBannerWithinThreeTicksAndItsClickOpensTheUpdatesWindow)
{
    LoopbackHttpServer server ([] (const std::string&, const LoopbackHttpServer&) { return LoopbackHttpServer::respond (200, newerRelease); });
    EditorDataFolders folders (EditorDataFolders::Content::factory,
                               { { "releaseNotesUrl", server.addressOf (notesPath) },
                                 { "checkForUpdates", "1" },
                                 { "lastUpdateCheck", hoursAgo (25) } });
    EditorTestHost host;
    ASSERT_TRUE (server.waitForRequests (1, std::chrono::seconds (10)));

    // The check answers at once; give it a moment to be read before the editor opens.
    runMessageLoopFor (200);

    auto& editor = host.openEditor();
    auto screen = std::make_unique<OnScreen> (editor, 1.0f);
    auto& banner = editor.notificationPrompter;
    TickCounter clock;

    ASSERT_TRUE (runMessageLoopUntil ([&] { return banner.shown || clock.ticks > 3; }, 20000));
    EXPECT_TRUE (banner.shown);
    EXPECT_LE (clock.ticks, 3);
    EXPECT_EQ (banner.message, "New version available. Download version 1.3.0");

    juce::SharedResourcePointer<SettingsStore> settings;
    const auto stamped = juce::Time::fromISO8601 (settings->tree[Ids::lastUpdateCheck].toString());
    EXPECT_LT (std::abs ((juce::Time::getCurrentTime() - stamped).inSeconds()), 60.0) << "the check is stamped when the notice is shown";

    // Slid down into view, it takes the click.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! animator.isAnimating (&banner) && banner.getY() == 0; }));
    EXPECT_TRUE (banner.isVisible());
    EXPECT_EQ (banner.getBounds(), juce::Rectangle<int> (0, 0, 416, 48));

    screen->press ({ 150, 24 });
    screen->release ({ 150, 24 });

    EXPECT_EQ (editor.windowManager.getCurrentType(), WindowType::updates);
    auto* updatesWindow = dynamic_cast<WindowUpdates*> (editor.windowManager.getCurrentWindow());
    ASSERT_NE (updatesWindow, nullptr);
    EXPECT_TRUE (updatesWindow->isShowing());
    EXPECT_EQ (updatesWindow->headingLabel.text, "New kestrivel version 1.3.0 available");
    EXPECT_EQ (updatesWindow->notesEditor.getText(), "New features:\n - a feature\n\n");
    EXPECT_FALSE (banner.shown);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! animator.isAnimating (&banner) && banner.getY() == -NotificationPrompter::slideDistance; }));

    // Once shown, never again for this processor.
    screen.reset();
    host.closeEditor();
    auto& next = host.openEditor();
    runMessageLoopFor (2 * UpdateNotice::timerIntervalMs + 200);
    EXPECT_FALSE (next.notificationPrompter.shown);
}

TEST (EditorUpdateNotice, NoNoticeWhenTheLastCheckIsNotADayOld)
{
    LoopbackHttpServer server ([] (const std::string&, const LoopbackHttpServer&) { return LoopbackHttpServer::respond (200, newerRelease); });
    const auto lastCheck = hoursAgo (23);
    EditorDataFolders folders (EditorDataFolders::Content::factory,
                               { { "releaseNotesUrl", server.addressOf (notesPath) },
                                 { "checkForUpdates", "1" },
                                 { "lastUpdateCheck", lastCheck } });
    EditorTestHost host;
    ASSERT_TRUE (server.waitForRequests (1, std::chrono::seconds (10)));

    auto& editor = host.openEditor();
    runMessageLoopFor (3 * UpdateNotice::timerIntervalMs + 200);
    EXPECT_FALSE (editor.notificationPrompter.shown);

    juce::SharedResourcePointer<SettingsStore> settings;
    EXPECT_EQ (settings->tree[Ids::lastUpdateCheck].toString(), lastCheck);
}
