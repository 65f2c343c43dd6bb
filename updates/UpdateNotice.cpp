#include "UpdateNotice.h"

#include "Identifiers.h"

UpdateNotice::UpdateNotice (const UpdateCheckResults& checkResults,
                            Settings& settingsToUse,
                            EditorFinder findOpenEditor,
                            Clock clock)
    : results (checkResults),
      settings (settingsToUse),
      findEditor (std::move (findOpenEditor)),
      getNow (std::move (clock))
{
}

bool UpdateNotice::poll()
{
    if (done)
        return false;

    auto* editor = findEditor();

    if (editor == nullptr || editor->isNoticeShown())
        return true;

    if (const auto* releases = results.getReleases(); releases != nullptr && isNewerReleaseAvailable (*releases))
    {
        const auto now = getNow();

        if (isNoticeDue (now))
        {
            // Stamped only when the notice is really shown, so that a check which finds the
            // notice not yet due never pushes the next one further away.
            settings.setProperty (Ids::lastUpdateCheck, now.toISO8601 (true));
            editor->showNotice (noticePrefix + results.getLatestVersion(), makeClickAction (*editor));
            done = true;
            return false;
        }
    }

    if (results.hasFinished())
        done = true;

    return ! done;
}

bool UpdateNotice::isNoticeDue (juce::Time now) const
{
    const auto checkSetting = settings.getProperty (Ids::checkForUpdates);

    // The updates window shows an absent setting as on, so the notice must treat it so too.
    if (! checkSetting.isVoid() && ! static_cast<bool> (checkSetting))
        return false;

    // fromISO8601 gives the start of 1970 for absent or unreadable text, so such a stamp is due.
    const auto lastCheck = juce::Time::fromISO8601 (settings.getProperty (Ids::lastUpdateCheck).toString());
    return lastCheck.toMilliseconds() + checkIntervalMs < now.toMilliseconds();
}

std::function<void()> UpdateNotice::makeClickAction (Editor& editor)
{
    return [&editor]
    {
        editor.openUpdatesWindow();
        editor.dismissNotice (dismissSlideUpBy, dismissDurationMs);
    };
}
