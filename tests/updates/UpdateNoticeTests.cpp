/*
 * Drives UpdateNotice::poll with fakes for the check results, the settings and the editor, and
 * with a clock that moves only when a test ticks it. A poll that returns true asks for another
 * tick, and false ends the ticking. The tests set up results, stamp and editor state first, then
 * tick, then look at the editor's recorded calls and at the stored settings. A shown notice must
 * leave the current time as its stamp, while a notice that is not due must leave the settings
 * untouched.
 */
#include "Identifiers.h"
#include "UpdateNotice.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
    constexpr juce::int64 hourMs = 60 * 60 * 1000;
    constexpr int ticksAllowed = 3;

    // Starts as a check still running: not finished and without a list. Setting finished alone,
    // with no list, plays a check that failed.
    struct FakeResults  : public UpdateCheckResults
    {
        bool hasFinished() const noexcept override                              { return finished; }
        // The pointer leads into the optional held here, so it stays good only until the list is
        // replaced.
        const juce::Array<ReleaseNotesEntry>* getReleases() const noexcept override { return releases ? &*releases : nullptr; }

        // Entries are stored in the order given, without sorting, so callers must pass the newest
        // first.
        void finishWith (std::initializer_list<const char*> newestFirst)
        {
            // Creates the list before any entry is added, so even an empty argument gives an empty
            // list rather than null.
            releases.emplace();

            for (const auto* text : newestFirst)
            {
                ReleaseNotesEntry entry;
                entry.version = VersionNumber (juce::String (text));
                releases->add (entry);
            }

            finished = true;
        }

        bool finished = false;
        std::optional<juce::Array<ReleaseNotesEntry>> releases;
    };

    struct FakeSettings  : public UpdateNotice::Settings
    {
        // An absent key reads as a void var, which lets tests tell a missing setting from one that
        // is switched off.
        juce::var getProperty (const juce::Identifier& key) const override       { return values[key]; }
        void setProperty (const juce::Identifier& key, const juce::var& value) override { values.set (key, value); }

        juce::NamedValueSet values;
    };

    // Logs each action as text in one list, so a single comparison checks which calls came and in
    // what order. Tests also set shown directly to raise or hide the banner without leaving a log
    // entry.
    struct FakeEditor  : public UpdateNotice::Editor
    {
        bool isNoticeShown() const override { return shown; }

        void showNotice (const juce::String& text, std::function<void()> onClick) override
        {
            calls.add ("show");
            noticeText = text;
            clickAction = std::move (onClick);
            shown = true;
        }

        void openUpdatesWindow() override { calls.add ("open updates"); }

        void dismissNotice (int slideUpBy, int durationMs) override
        {
            calls.add ("dismiss " + juce::String (slideUpBy) + " " + juce::String (durationMs));
            shown = false;
        }

        bool shown = false;
        juce::String noticeText;
        std::function<void()> clickAction;
        juce::StringArray calls;
    };

    class UpdateNoticeTest  : public testing::Test
    {
    protected:
        // The stamp is worked out from the test clock at the time of the call, so call it before
        // ticking. With 25 * hourMs the stamp lies one hour past the daily limit.
        void setLastCheck (juce::int64 msBeforeNow)
        {
            settings.values.set (Ids::lastUpdateCheck, juce::Time (now.toMilliseconds() - msBeforeNow).toISO8601 (true));
        }

        /** Ticks like the processor's timer, a second apart, until the notice asks it to stop or the
            ticks run out; returns the number of the tick that stopped it (maxTicks + 1 for none). */
        int tickUntilStopped (int maxTicks)
        {
            for (int tick = 1; tick <= maxTicks; ++tick)
            {
                // Returns before the clock moves on, so afterwards now is still the moment of the
                // poll that stopped. The tests rely on this when they compare the stamp with now.
                if (! notice.poll())
                    return tick;

                now = now + juce::RelativeTime::milliseconds (UpdateNotice::timerIntervalMs);
            }

            return maxTicks + 1;
        }

        // JUCE counts months from 0, so this is 1 May 2024. The odd 250 ms are there to be lost: a
        // stamp that dropped milliseconds would not read back as the same instant.
        juce::Time now { 2024, 4, 1, 13, 45, 10, 250 };
        FakeResults results;
        FakeSettings settings;
        FakeEditor editor;
        bool editorOpen = true;
        // Declared last, so the results, settings and editor it works with are built before it and
        // destroyed after it.
        UpdateNotice notice { results, settings,
                              [this]() -> UpdateNotice::Editor* { return editorOpen ? &editor : nullptr; },
                              [this] { return now; } };
    };

    TEST_F (UpdateNoticeTest, aDueNoticeIsShownWithinThreeTicksAndStamped)
    {
        setLastCheck (25 * hourMs);
        settings.values.set (Ids::checkForUpdates, true);
        results.finishWith ({ "1.3.0", "1.2.5" });

        // A notice that never stopped would give 4 here, one more than the ticks allowed.
        EXPECT_LE (tickUntilStopped (ticksAllowed), ticksAllowed);
        EXPECT_EQ (editor.noticeText, "New version available. Download version 1.3.0");
        EXPECT_TRUE (editor.shown);
        EXPECT_EQ (settings.values[Ids::lastUpdateCheck].toString(), now.toISO8601 (true));
        EXPECT_EQ (juce::Time::fromISO8601 (settings.values[Ids::lastUpdateCheck].toString()), now);
    }

    TEST_F (UpdateNoticeTest, waitsForTheCheckWhileItIsStillRunning)
    {
        settings.values.set (Ids::checkForUpdates, true);

        EXPECT_TRUE (notice.poll());
        EXPECT_TRUE (notice.poll());

        results.finishWith ({ "1.3.0" });
        EXPECT_FALSE (notice.poll());
        EXPECT_EQ (editor.noticeText, "New version available. Download version 1.3.0");
    }

    TEST_F (UpdateNoticeTest, aNoticeNotYetDueLeavesTheStampAlone)
    {
        setLastCheck (1 * hourMs);
        // Taken as a copy before ticking, to compare with whatever is stored afterwards.
        const auto stampBefore = settings.values[Ids::lastUpdateCheck];
        settings.values.set (Ids::checkForUpdates, true);
        results.finishWith ({ "1.3.0" });

        EXPECT_EQ (tickUntilStopped (ticksAllowed), 1);
        EXPECT_TRUE (editor.calls.isEmpty());
        EXPECT_EQ (settings.values[Ids::lastUpdateCheck], stampBefore);
    }

    TEST_F (UpdateNoticeTest, nothingHappensUntilAnEditorOpens)
    {
        setLastCheck (25 * hourMs);
        results.finishWith ({ "1.3.0" });
        editorOpen = false;

        // The result 6 means all five ticks asked to go on.
        EXPECT_EQ (tickUntilStopped (5), 6);
        EXPECT_TRUE (editor.calls.isEmpty());
        // The one value is the stamp set above, so waiting for an editor has written nothing. The
        // notice therefore stays due and appears at the first tick once an editor is there.
        EXPECT_EQ (settings.values.size(), 1);

        editorOpen = true;
        EXPECT_EQ (tickUntilStopped (1), 1);
        EXPECT_EQ (editor.noticeText, "New version available. Download version 1.3.0");
    }

    TEST_F (UpdateNoticeTest, waitsWhileTheBannerIsAlreadyShowing)
    {
        results.finishWith ({ "1.3.0" });
        // Raised directly, so the log stays empty and a later "show" can only come from the
        // notice.
        editor.shown = true;

        EXPECT_EQ (tickUntilStopped (3), 4);
        EXPECT_TRUE (editor.calls.isEmpty());

        editor.shown = false;
        EXPECT_EQ (tickUntilStopped (1), 1);
        EXPECT_EQ (editor.calls, juce::StringArray ("show"));
    }

    TEST_F (UpdateNoticeTest, aFailedCheckStopsAtTheFirstTickWithAnEditor)
    {
        results.finished = true;

        EXPECT_EQ (tickUntilStopped (ticksAllowed), 1);
        EXPECT_TRUE (editor.calls.isEmpty());
        // A failed check leaves no stamp, so it does not use up the day's notice.
        EXPECT_TRUE (settings.values.isEmpty());
    }

    TEST_F (UpdateNoticeTest, isShownAtMostOnce)
    {
        results.finishWith ({ "1.3.0" });
        ASSERT_EQ (tickUntilStopped (1), 1);

        // Hidden by hand, so that the visible banner cannot be what holds back a second one.
        editor.shown = false;
        EXPECT_FALSE (notice.poll());
        EXPECT_EQ (editor.calls, juce::StringArray ("show"));
    }

    TEST_F (UpdateNoticeTest, clickingTheNoticeOpensTheUpdatesWindowThenSlidesItAway)
    {
        results.finishWith ({ "1.3.0" });
        ASSERT_EQ (tickUntilStopped (1), 1);
        // Calling an empty std::function would throw, so the test stops here if no click action
        // was handed over.
        ASSERT_TRUE (editor.clickAction != nullptr);

        editor.clickAction();

        // The last entry reads as a slide of 48 over 500 ms.
        EXPECT_EQ (editor.calls, juce::StringArray ({ "show", "open updates", "dismiss 48 500" }));
        EXPECT_FALSE (editor.shown);
    }

    struct DailyCase
    {
        // Also becomes the gtest name of the case, so it may hold only letters and digits.
        const char* name;
        std::optional<juce::int64> lastCheckMsAgo;   // nothing: no stamp yet
        juce::var checkForUpdates;                   // void: the key is absent
        const char* newestRelease;
        bool shown;
    };

    std::ostream& operator<< (std::ostream& out, const DailyCase& c)
    {
        return out << c.name;
    }

    // Takes the fakes and the clock from the fixture and adds GetParam through the interface
    // class.
    class UpdateNoticeDailyRule  : public UpdateNoticeTest,
                                   public testing::WithParamInterface<DailyCase> {};

    // The limit is strict: a stamp exactly 24 hours old is not yet due, one of 25 hours is. A
    // missing stamp counts as due and a missing check setting counts as on, but neither helps when
    // the newest release is not above the plugin's version.
    TEST_P (UpdateNoticeDailyRule, showsAndStampsOnlyWhenDue)
    {
        const auto& c = GetParam();

        if (c.lastCheckMsAgo)
            setLastCheck (*c.lastCheckMsAgo);

        if (! c.checkForUpdates.isVoid())
            settings.values.set (Ids::checkForUpdates, c.checkForUpdates);

        // Copied after the setup and before the first tick, so the comparison below catches any
        // key added or changed.
        const auto settingsBefore = settings.values;
        results.finishWith ({ c.newestRelease });

        // Both outcomes stop at the first tick: a notice that is not due is given up, not tried
        // again later.
        EXPECT_EQ (tickUntilStopped (ticksAllowed), 1);

        if (c.shown)
        {
            EXPECT_EQ (editor.noticeText, "New version available. Download version " + juce::String (c.newestRelease));
            EXPECT_EQ (settings.values[Ids::lastUpdateCheck].toString(), now.toISO8601 (true));
        }
        else
        {
            EXPECT_TRUE (editor.calls.isEmpty());
            EXPECT_EQ (settings.values, settingsBefore);
        }
    }

    // Settings read back from settings.xml hold booleans as the text "1" or "0".
    INSTANTIATE_TEST_SUITE_P (Cases, UpdateNoticeDailyRule, testing::Values (
        DailyCase { "stampedADayAndAnHourAgo",  25 * hourMs,     true,            "1.3.0", true },
        DailyCase { "stampedAnHourAgo",          1 * hourMs,     true,            "1.3.0", false },
        DailyCase { "stamped23HoursAgo",        23 * hourMs,     true,            "1.3.0", false },
        DailyCase { "stampedExactlyADayAgo",    24 * hourMs,     true,            "1.3.0", false },
        DailyCase { "neverStamped",             std::nullopt,    true,            "1.3.0", true },
        DailyCase { "checkSettingAbsent",       25 * hourMs,     juce::var(),     "1.3.0", true },
        DailyCase { "checkSwitchedOff",         25 * hourMs,     false,           "1.3.0", false },
        DailyCase { "checkOnAsText",            25 * hourMs,     "1",             "1.3.0", true },
        DailyCase { "checkOffAsText",           25 * hourMs,     "0",             "1.3.0", false },
        DailyCase { "newestIsThePluginVersion", 25 * hourMs,     true,            "1.2.0", false },
        DailyCase { "newestIsOlder",            std::nullopt,    true,            "1.1.0", false }),
        [] (const testing::TestParamInfo<DailyCase>& info) { return std::string (info.param.name); });

    // Text that is no date must not block the notice for good. It counts as due, and the bad value
    // is replaced by a proper stamp.
    TEST_F (UpdateNoticeTest, anUnreadableStampCountsAsNeverStamped)
    {
        settings.values.set (Ids::lastUpdateCheck, "yesterday, roughly");
        results.finishWith ({ "1.3.0" });

        EXPECT_EQ (tickUntilStopped (1), 1);
        EXPECT_EQ (editor.noticeText, "New version available. Download version 1.3.0");
        EXPECT_EQ (settings.values[Ids::lastUpdateCheck].toString(), now.toISO8601 (true));
    }
}
