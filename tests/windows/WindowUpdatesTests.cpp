/*
 * Checks the updates window against release notes served, withheld or unreachable through an
 * UpdatesTestHost. Each test chooses how the check goes, waits for the host to say it has gone as
 * far as it will, and only then opens the window, whose layout follows from the checker's state.
 * Two layouts are told apart: a status heading alone, or a heading with a download button and a
 * notes box. Tests that click put the host on the desktop first, so that a DesktopMouse can reach
 * the window. The last test takes the longer way in, from the processor's timer through the
 * editor's banner.
 */
#include "DesktopMouse.h"
#include "UpdatesTestHost.h"
#include "WindowImages.h"

#include "FittedText.h"
#include "Identifiers.h"
#include "Palette.h"
#include "WindowSettings.h"

namespace
{
    using Check = UpdatesTestHost::Check;

    const juce::String upToDate = WindowUpdates::upToDateText;
    const juce::String couldNotCheck = WindowUpdates::couldNotCheckText;

    /** What the window shows for the releases served; a heading of nullptr means the up-to-date
        layout, with neither download button nor text box.
    */
    struct NotesCase
    {
        const char* name;
        std::string notes;
        const char* heading;
        const char* text;
    };

    // The expected texts take this build as 1.2.0. In the first case 1.3.0 and 1.2.5 are newer:
    // their lines are gathered under shared headings, newest release first, giving A, B, then D,
    // while 1.2.0 and 1.1.0 add nothing. Version parts compare as numbers, so 1.10.0 comes before
    // 1.9.2. A newer release without any lines still gets the full layout with an empty text. The
    // first entry must stay first, because the daily notice test uses it by index.
    const NotesCase notesCases[] = {
        // Two newer releases among an equal and an older one, in no particular order in the file.
        { "two newer releases",
          R"([{"version": "1.1.0", "new-features": ["old feature"], "fixes": ["old fix"], "notes": ["old note"]},
              {"version": "1.2.5", "new-features": ["D"], "notes": ["E"]},
              {"version": "1.2.0", "fixes": ["this release's own fix"]},
              {"version": "1.3.0", "new-features": ["A", "B"], "fixes": ["C"]}])",
          "New kestrivel version 1.3.0 available",
          "New features:\n - A\n - B\n - D\n\nFixes:\n - C\n\nNotes:\n - E\n\n" },
        { "only fixes",
          R"([{"version": "1.2.1", "fixes": ["F1", "F2"]}, {"version": "1.2.0", "new-features": ["old"]}])",
          "New kestrivel version 1.2.1 available",
          "Fixes:\n - F1\n - F2\n\n" },
        // An empty first line silences its whole list; empty lines elsewhere are only skipped.
        { "lists with an empty first line",
          R"([{"version": "1.3.0", "new-features": ["", "hidden"], "fixes": ["C", "", "D"], "notes": ["", ""]},
              {"version": "1.2.5", "new-features": ["D2"], "notes": ["", "hidden too"]}])",
          "New kestrivel version 1.3.0 available",
          "New features:\n - D2\n\nFixes:\n - C\n - D\n\n" },
        { "a newer release with nothing to say",
          R"([{"version": "1.3.0"}])",
          "New kestrivel version 1.3.0 available",
          "" },
        { "numeric order of the parts",
          R"([{"version": "1.9.2", "fixes": ["nine"]}, {"version": "1.10.0", "fixes": ["ten"]}])",
          "New kestrivel version 1.10.0 available",
          "Fixes:\n - ten\n - nine\n\n" },
        { "newest equal to this one",
          R"([{"version": "1.2.0", "new-features": ["x"]}, {"version": "1.1.0", "fixes": ["y"]}])",
          nullptr, nullptr },
        { "only older releases",
          R"([{"version": "1.1.9", "new-features": ["x"]}])",
          nullptr, nullptr },
        { "no releases", "[]", nullptr, nullptr },
    };

    // The download button and the notes box must have no parent at all here; being hidden would
    // not be enough.
    void expectStatusLayout (WindowUpdates& window, const juce::String& status)
    {
        EXPECT_EQ (window.headingLabel.text, status);
        EXPECT_EQ (window.headingLabel.getBounds(), WindowUpdates::statusHeadingBounds);
        EXPECT_EQ (window.headingLabel.justification, juce::Justification (juce::Justification::centred));
        EXPECT_TRUE (window.headingLabel.isVisible());
        EXPECT_EQ (window.headingLabel.getParentComponent(), &window);
        EXPECT_EQ (window.downloadButton.getParentComponent(), nullptr);
        EXPECT_EQ (window.notesEditor.getParentComponent(), nullptr);
        EXPECT_TRUE (window.notesText.isEmpty());
    }

    /** The children every state shows, where they belong. */
    void expectStandingParts (WindowUpdates& window)
    {
        // The list's type is spelled out because the three parts are of different classes, from
        // which a plain braced list could not deduce one.
        for (auto* part : std::initializer_list<juce::Component*> { &window.dailyCheckLabel, &window.dailyCheckButton, &window.backButton })
        {
            EXPECT_EQ (part->getParentComponent(), &window);
            EXPECT_TRUE (part->isVisible());
        }

        EXPECT_EQ (window.dailyCheckLabel.getBounds(), WindowUpdates::dailyCheckLabelBounds);
        EXPECT_EQ (window.dailyCheckButton.getBounds(), WindowUpdates::dailyCheckButtonBounds);
        EXPECT_EQ (window.backButton.getBounds(), WindowUpdates::backButtonBounds);
        EXPECT_EQ (window.dailyCheckLabel.text, "Daily check for updates");
        EXPECT_EQ (window.backButton.text, "Back");
    }
}

TEST (WindowUpdates, ShowsTheNotesOfEveryNewerReleaseNewestFirst)
{
    for (const auto& expected : notesCases)
    {
        SCOPED_TRACE (expected.name);
        UpdatesTestHost updates (Check::served, expected.notes);
        // The releases have to be in before the window opens, or it would show the layout of a
        // check still under way.
        updates.waitForTheCheck();

        auto* window = updates.openUpdates();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->title, "Updates");
        expectStandingParts (*window);

        if (expected.heading == nullptr)
        {
            expectStatusLayout (*window, upToDate);
            // The remaining checks are for the download button and the notes box, which this
            // layout leaves out.
            continue;
        }

        EXPECT_EQ (window->headingLabel.text, expected.heading);
        EXPECT_EQ (window->headingLabel.getBounds(), WindowUpdates::newReleaseHeadingBounds);
        EXPECT_EQ (window->headingLabel.justification, juce::Justification (juce::Justification::left));
        EXPECT_EQ (window->notesText, expected.text);
        // The window keeps the notes as a string of its own besides what the editor holds, so both
        // are compared.
        EXPECT_EQ (window->notesEditor.getText(), expected.text);
        EXPECT_TRUE (window->notesEditor.isReadOnly());
        EXPECT_TRUE (window->notesEditor.isMultiLine());

        EXPECT_EQ (window->downloadButton.getParentComponent(), window);
        EXPECT_TRUE (window->downloadButton.isVisible());
        EXPECT_EQ (window->downloadButton.getBounds(), WindowUpdates::downloadButtonBounds);
        EXPECT_EQ (window->downloadButton.text, "Download");
        EXPECT_EQ (window->notesEditor.getParentComponent(), window);
        EXPECT_TRUE (window->notesEditor.isVisible());
        EXPECT_EQ (window->notesEditor.getBounds(), WindowUpdates::notesEditorBounds);

        // The buttons lie over the labels' right parts, so they must be above them to be clicked.
        EXPECT_GT (window->getIndexOfChildComponent (&window->downloadButton), window->getIndexOfChildComponent (&window->headingLabel));
    }
}

TEST (WindowUpdates, SaysItCouldNotCheckWhenTheCheckEndedWithoutAList)
{
    {
        SCOPED_TRACE ("a reply that is no list");
        UpdatesTestHost updates (Check::served, "<html><body>Not Found</body></html>");
        updates.waitForTheCheck();
        // No list at all is a null pointer. That differs from an empty list, which counts as up to
        // date in the table above.
        ASSERT_EQ (updates.checker().getReleases(), nullptr);

        auto* window = updates.openUpdates();
        ASSERT_NE (window, nullptr);
        expectStatusLayout (*window, couldNotCheck);
    }

    // A check that is switched off and one that reaches no server end the same way: finished, with
    // no list, and so with the same status.
    for (const auto check : { Check::off, Check::unreachable })
    {
        SCOPED_TRACE (check == Check::off ? "no release-notes address" : "nothing listening");
        UpdatesTestHost updates (check);
        updates.waitForTheCheck();
        ASSERT_EQ (updates.checker().getReleases(), nullptr);

        auto* window = updates.openUpdates();
        ASSERT_NE (window, nullptr);
        expectStandingParts (*window);
        expectStatusLayout (*window, couldNotCheck);
    }
}

TEST (WindowUpdates, ShowsUpToDateWhileTheCheckIsStillUnderWayAndKeepsIt)
{
    UpdatesTestHost updates (Check::stalled);
    updates.waitForTheCheck();
    // Guards the premise: with a stalled server the wait returns although the check has not
    // finished. Without this, the test could pass on a check that had ended.
    ASSERT_FALSE (updates.checker().hasFinished());

    auto* window = updates.openUpdates();
    ASSERT_NE (window, nullptr);
    expectStandingParts (*window);
    // The failure text is kept for a check that has ended; until then the window says up to date.
    expectStatusLayout (*window, upToDate);
}

TEST (WindowUpdates, TheDailySwitchShowsTheSettingAndFlipsAndStoresIt)
{
    struct SwitchCase
    {
        const char* stored;     // nullptr: the key is absent
        bool initiallyOn;
    };

    // An absent key means on, the same as "1"; only "0" starts the switch off.
    for (const auto& c : { SwitchCase { nullptr, true }, SwitchCase { "1", true }, SwitchCase { "0", false } })
    {
        SCOPED_TRACE (c.stored == nullptr ? "absent" : c.stored);
        UpdatesTestHost::SettingsAttributes settings;

        // Left out altogether for the absent case, since an empty value would be a different
        // setting.
        if (c.stored != nullptr)
            settings.push_back ({ "checkForUpdates", c.stored });

        UpdatesTestHost updates (Check::off, {}, settings);
        updates.waitForTheCheck();
        // The layer needs a window on the display before mouse events can reach the switch.
        updates.host().putOnDesktop();
        auto* window = updates.openUpdates();
        ASSERT_NE (window, nullptr);
        auto& dailySwitch = window->dailyCheckButton;

        EXPECT_EQ (dailySwitch.selected, c.initiallyOn);
        EXPECT_EQ (dailySwitch.text, c.initiallyOn ? "on" : "off");
        // Showing the default for an absent key must not store it.
        EXPECT_EQ (updates.settingsTree().hasProperty (Ids::checkForUpdates), c.stored != nullptr) << "opening stores nothing";

        DesktopMouse mouse (updates.host().layer());
        auto expectedOn = c.initiallyOn;

        // Two clicks go both ways and end where they began. With the key absent the switch goes
        // on, off, on, and the setting ends as a stored true where there was none.
        for (int click = 1; click <= 2; ++click)
        {
            SCOPED_TRACE (click);
            mouse.click (mouse.centreOf (dailySwitch));
            expectedOn = ! expectedOn;

            EXPECT_EQ (dailySwitch.selected, expectedOn);
            EXPECT_EQ (dailySwitch.text, expectedOn ? "on" : "off");
            const auto stored = updates.settingsTree()[Ids::checkForUpdates];
            // The settings are given as the texts "1" and "0", so this shows that a click stores a
            // real bool.
            EXPECT_TRUE (stored.isBool());
            EXPECT_EQ ((bool) stored, expectedOn);
        }

        EXPECT_EQ (updates.manager().getCurrentWindow(), window) << "the switch keeps the window open";
    }
}

TEST (WindowUpdates, DownloadOpensOnlyAnHttpsAddressOnTheReleaseNotesHost)
{
    struct DownloadCase
    {
        const char* name;
        const char* urlMac;     // as written in the notes' JSON; nullptr: the key is absent
        bool opened;
    };

    // The mark {host} is filled in with the test server's host and port. An address without the
    // port still opens, so the host alone has to match. In the user name case the text before the
    // @ is no host, and the real one comes after it. The doubled backslash leaves an escape in the
    // JSON, so the line break exists only once the notes are parsed.
    const DownloadCase cases[] = {
        { "on the notes' host and port",      "https://{host}/kestrivel-1.3.0.pkg",                       true },
        { "on the notes' host, no port",      "https://127.0.0.1/kestrivel-1.3.0.pkg",                    true },
        { "with a query and an escape",       "https://{host}/get?file=kestrivel%201.3.0.pkg&os=mac#top", true },
        { "a back-tick",                      "https://{host}/kestrivel-`id`.pkg",                        false },
        { "a command substitution",           "https://{host}/kestrivel-$(id).pkg",                       false },
        { "a command substitution in the query", "https://{host}/get?file=$(id)",                         false },
        { "a back-tick in the query",         "https://{host}/get?file=`id`",                             false },
        { "a file path",                      "/tmp/kestrivel-1.3.0.pkg",                                 false },
        { "a file address",                   "file:///tmp/kestrivel-1.3.0.pkg",                          false },
        { "plain http",                       "http://{host}/kestrivel-1.3.0.pkg",                        false },
        { "another host",                     "https://downloads.example/kestrivel-1.3.0.pkg",            false },
        { "the notes' host as user name",     "https://127.0.0.1@downloads.example/kestrivel-1.3.0.pkg",  false },
        { "a space",                          "https://{host}/kestrivel 1.3.0.pkg",                       false },
        { "a line break",                     "https://{host}/kestrivel.pkg\\nhttps://{host}/other.pkg",  false },
        { "a broken escape",                  "https://{host}/kestrivel%2",                               false },
        { "an option for the opener",         "--help",                                                   false },
        { "empty",                            "",                                                         false },
        { "absent, with a Windows address",   nullptr,                                                    false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Only the newest release's macOS address counts; the others here are all openable.
        std::string newest = R"({"version": "1.3.0", "new-features": ["A"], "url_win": "https://{host}/kestrivel-1.3.0.exe")";

        // The address goes in as written, so that its JSON escapes keep their meaning. A nullptr
        // leaves the key out, while an empty string writes a key with an empty value.
        if (c.urlMac != nullptr)
            newest += std::string (R"(, "url_mac": ")") + c.urlMac + "\"";

        // The closing brace of the newest release stands here, because the key for its macOS
        // address may or may not have been added before it.
        UpdatesTestHost updates (Check::served, "[" + newest + R"(}, {"version": "1.2.5", "url_mac": "https://{host}/kestrivel-1.2.5.pkg"}])");
        updates.waitForTheCheck();
        updates.host().putOnDesktop();
        auto* window = updates.openUpdates();
        ASSERT_NE (window, nullptr);
        // The button must be on the window before its centre is clicked; otherwise a refused
        // address and a missed click would look alike.
        ASSERT_EQ (window->downloadButton.getParentComponent(), window);

        DesktopMouse mouse (updates.host().layer());
        mouse.click (mouse.centreOf (window->downloadButton));

        // A refused address must leave the opener untouched; the targets are printed if one got
        // through.
        if (! c.opened)
        {
            EXPECT_TRUE (updates.getOpenedTargets().isEmpty()) << updates.getOpenedTargets().joinIntoString (" ");
            continue;
        }

        // Filled in the same way as the served notes, so the comparison covers the whole address:
        // port, query, escape and fragment must come through unchanged.
        const auto address = juce::String (UpdatesTestHost::withHost (c.urlMac, updates.getServer()));
        EXPECT_EQ (updates.getOpenedTargets(), juce::StringArray (address));
        EXPECT_EQ (updates.manager().getCurrentWindow(), window) << "the window stays open";
    }
}

TEST (WindowUpdates, BackLeadsToTheSettings)
{
    UpdatesTestHost updates (Check::off);
    updates.waitForTheCheck();
    updates.host().putOnDesktop();
    // Turns null when the window is deleted, which the last check relies on after the settings
    // have taken its place.
    juce::Component::SafePointer<WindowUpdates> window (updates.openUpdates());
    ASSERT_NE (window, nullptr);

    DesktopMouse mouse (updates.host().layer());
    // The window may be gone once this returns, so from here on it is only compared with null.
    mouse.click (mouse.centreOf (window->backButton));

    EXPECT_EQ (updates.manager().getCurrentType(), WindowType::settings);
    EXPECT_NE (dynamic_cast<WindowSettings*> (updates.manager().getCurrentWindow()), nullptr);
    EXPECT_EQ (window, nullptr);
}

TEST (WindowUpdates, TheHeadingAndTheSwitchLabelFitBesideTheirButtons)
{
    struct HeadingCase
    {
        const char* version;
        // Whether the heading, squeezed as far as the fitting allows, still goes into its room in
        // full.
        bool fitsWhole;
    };

    // The longest version a release will have, and one far past any, which may be cut short
    // but must still keep clear of the button.
    for (const auto& c : { HeadingCase { "10.10.10", true }, HeadingCase { "2147483647.2147483647.2147483647", false } })
    {
        SCOPED_TRACE (c.version);
        UpdatesTestHost updates (Check::served, std::string (R"([{"version": ")") + c.version + R"(", "fixes": ["F"]}])");
        updates.waitForTheCheck();
        auto* window = updates.openUpdates();
        ASSERT_NE (window, nullptr);
        // Ties the case to what is drawn: if the version were turned down or changed on its way,
        // the measurements below would be of another text.
        ASSERT_EQ (window->headingLabel.text, WindowUpdates::makeHeading (c.version));

        for (auto* label : { &window->headingLabel, &window->dailyCheckLabel })
        {
            SCOPED_TRACE (label->text);
            ASSERT_TRUE (label->maximumTextWidth.has_value());
            const auto room = (float) *label->maximumTextWidth;
            // Both labels are measured against the download button's left edge and must end at
            // least 8 pixels before it.
            EXPECT_LE (label->getX() + *label->maximumTextWidth, WindowUpdates::downloadButtonBounds.getX() - 8);

            const auto text = label->text.toUpperCase();
            const auto fitted = FittedText::fit (text, label->font, room);
            // Compares two truths, so it demands failure as well as success. For the long version
            // the heading must still be wider than its room after fitting, or the case would not
            // test cutting; the switch label must fit in both passes.
            EXPECT_EQ (fitted.getStringWidthFloat (text) <= room, c.fitsWhole || label == &window->dailyCheckLabel);
            // However long the text, it is squeezed and shrunk no further than these limits;
            // beyond them it is cut instead. The small allowance on the height is for float
            // rounding.
            EXPECT_GE (fitted.getHorizontalScale(), FittedText::minimumHorizontalScale);
            EXPECT_GE (fitted.getHeight(), FittedText::minimumHeightRatio * label->font.getHeight() - 0.01f);

            // Measured from the label painted alone, in its own coordinates, so the right edge
            // compares directly with the text width. This shows that the long heading, which does
            // not fit, was really cut.
            const auto ink = WindowImages::inkBounds (WindowImages::paintOf (*label), juce::Colours::transparentBlack);
            // An empty rectangle would pass the next check without anything having been drawn.
            ASSERT_FALSE (ink.isEmpty());
            EXPECT_LE (ink.getRight(), *label->maximumTextWidth);
        }

        // In the window as drawn, nothing stands in the gap before either button.
        const auto image = WindowImages::snapshot (*window);

        for (auto* button : { &window->dailyCheckButton, &window->downloadButton })
        {
            // For a button at x 100 and y 50 that is 32 high, this covers x 93 to 98 and y 52 to
            // 79. The column right beside the button and two rows at the top and bottom are left
            // out.
            const auto gap = juce::Rectangle<int> (button->getX() - 7, button->getY() + 2, 6, button->getHeight() - 4);
            EXPECT_TRUE (WindowImages::inkBounds (image, Palette::windowBackground, gap).isEmpty()) << button->text;
        }
    }
}

TEST (WindowUpdates, BulletListsTakeEveryNonEmptyLineUnlessTheFirstIsEmpty)
{
    struct BulletCase
    {
        juce::String text;
        juce::StringArray lines;
        juce::String expected;
    };

    // Text already there is kept and the bullets follow it. An empty first line drops the whole
    // list, so "kept" with "", "a", "b" stays as it was, while "a", "", "b", "" gives two bullets.
    // A line holding only a blank is not empty and gets its bullet.
    const BulletCase cases[] = {
        { "", {}, "" },
        { "kept\n", {}, "kept\n" },
        { "", { "a" }, " - a\n" },
        { "kept\n", { "a", "b" }, "kept\n - a\n - b\n" },
        { "", { "a", "", "b", "" }, " - a\n - b\n" },
        { "kept\n", { "" }, "kept\n" },
        { "kept\n", { "", "a", "b" }, "kept\n" },
        { "", { " " }, " -  \n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lines.joinIntoString ("|"));
        EXPECT_EQ (appendBulletList (c.text, c.lines), c.expected);
    }
}

TEST (WindowUpdates, OpensWithTheNotesFromTheDailyNoticeOfANewerRelease)
{
    // The cast gives both entries the same type, without which the braced list could not be
    // deduced. Absent and "1" both leave the daily check on.
    for (const auto* checkSetting : { (const char*) nullptr, "1" })
    {
        SCOPED_TRACE (checkSetting == nullptr ? "daily check absent" : "daily check on");
        // An hour past a full day, so that the daily check is due again.
        const auto lastCheck = juce::Time::getCurrentTime() - juce::RelativeTime::hours (25);
        UpdatesTestHost::SettingsAttributes settings { { "lastUpdateCheck", lastCheck.toISO8601 (true) } };

        if (checkSetting != nullptr)
            settings.push_back ({ "checkForUpdates", checkSetting });

        // Uses the first case of the table, whose newest release is 1.3.0; the banner's message
        // below depends on it.
        UpdatesTestHost updates (Check::served, notesCases[0].notes, settings);
        updates.waitForTheCheck();
        updates.host().putOnDesktop();
        auto& editor = updates.host().editor();
        auto& banner = editor.notificationPrompter;

        // These folders hold no kit: the missing-assets window the editor opened with goes, so
        // that the banner under it shows.
        updates.manager().open (WindowType::none);

        // The processor's own timer finds the open editor and shows the notice in its banner.
        ASSERT_TRUE (runMessageLoopUntil ([&banner] { return banner.shown; }, 10000));
        EXPECT_EQ (banner.message, "New version available. Download version 1.3.0");

        // The stamp given at the start is 90000 seconds old, so an age under 60 shows that the
        // check wrote a new one. The difference is taken without its sign, which leaves room for
        // rounding either way.
        const auto stamped = juce::Time::fromISO8601 (updates.settingsTree()[Ids::lastUpdateCheck].toString());
        EXPECT_LT (std::abs ((juce::Time::getCurrentTime() - stamped).inSeconds()), 60.0);

        auto& animator = juce::Desktop::getInstance().getAnimator();
        // Both conditions are needed: before the slide begins nothing is animating either, and
        // only the position tells that the banner has arrived. The click below goes to a fixed
        // point and would miss a banner still on its way.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! animator.isAnimating (&banner) && banner.getY() == 0; }));
        EXPECT_TRUE (banner.isShowing());

        DesktopMouse mouse (editor);
        // In the editor's coordinates, near the top, where the settled banner lies.
        mouse.click ({ 100, 24 });

        EXPECT_EQ (updates.manager().getCurrentType(), WindowType::updates);
        auto* window = dynamic_cast<WindowUpdates*> (updates.manager().getCurrentWindow());
        ASSERT_NE (window, nullptr);
        // The window opened from the banner must go on the editor's own window layer, as those
        // opened by other ways do.
        EXPECT_EQ (window->getParentComponent(), &editor.windowLayer);
        EXPECT_TRUE (window->isShowing());
        EXPECT_EQ (window->headingLabel.text, notesCases[0].heading);
        EXPECT_EQ (window->notesEditor.getText(), notesCases[0].text);
        // The click that opens the window also puts the notice away.
        EXPECT_FALSE (banner.shown);
    }
}
