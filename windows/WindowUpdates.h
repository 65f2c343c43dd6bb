#pragma once

#include "CustomLookAndFeel.h"
#include "ReleaseNotesEntry.h"
#include "SettingsStore.h"
#include "Window.h"
#include "WindowButton.h"
#include "WindowLabel.h"

/**
    The release notes: whether a release newer than this plug-in exists and, if so, what every
    newer release brings, with a button that downloads the newest; and the switch of the daily
    update notice. It shows the update check as it stands when the window is built.
*/
class WindowUpdates  : public Window
{
public:
    static constexpr const char* windowTitle = "Updates";
    static constexpr const char* upToDateText = "kestrivel is up to date";
    static constexpr const char* couldNotCheckText = "Could not check for updates.";
    static constexpr const char* dailyCheckText = "Daily check for updates";

    static inline const juce::Rectangle<int> dailyCheckLabelBounds { 48, 176, 320, 32 };
    static inline const juce::Rectangle<int> dailyCheckButtonBounds { 272, 176, 96, 32 };
    static inline const juce::Rectangle<int> newReleaseHeadingBounds { 48, 224, 320, 32 };
    static inline const juce::Rectangle<int> statusHeadingBounds { 48, 296, 320, 32 };
    static inline const juce::Rectangle<int> downloadButtonBounds { 272, 224, 96, 32 };
    static inline const juce::Rectangle<int> notesEditorBounds { 48, 272, 320, 192 };
    static inline const juce::Rectangle<int> backButtonBounds { 240, 496, 128, 32 };

    /** How far a label's text may reach before the button that lies over the label's right part. */
    static constexpr int labelTextWidth = 272 - 48 - 8;

    static constexpr float notesFontHeight = 24.0f;
    static constexpr float notesKerning = 0.05f;
    static constexpr int notesBorder = 10;
    static constexpr int notesScrollBarThickness = 5;

    /** Built by the window manager, whose opener the download goes through. */
    explicit WindowUpdates (WindowManager& managerToUse);
    ~WindowUpdates() override;

    /** "New kestrivel version " and the version, and " available". */
    static juce::String makeHeading (const juce::String& version);

    WindowButton downloadButton { "Download" };
    WindowLabel headingLabel { upToDateText, juce::Justification::centred };
    WindowButton dailyCheckButton { {} };
    WindowLabel dailyCheckLabel { dailyCheckText, juce::Justification::left };
    juce::TextEditor notesEditor { {} };
    WindowButton backButton { "Back" };
    CustomLookAndFeel lookAndFeel;
    juce::SharedResourcePointer<SettingsStore> settings;

    /** The window's own copy of the releases the check found, newest first. */
    juce::Array<ReleaseNotesEntry> releases;
    juce::String notesText;

private:
    void showNewReleases (const juce::String& latestVersion);
    void setUpNotesEditor();
    void download() const;
    void toggleDailyCheck();
    void showDailyCheckState();

    // Where the release notes came from; the download must come from the same host.
    const juce::URL releaseNotesAddress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowUpdates)
};

/**
    The text with " - " and the line and a line break appended for every non-empty line, in order;
    the text unchanged when there are no lines or the first line is empty.
*/
juce::String appendBulletList (juce::String text, const juce::StringArray& lines);
