#pragma once

#include "UpdateCheckResults.h"

#include <functional>

/**
    The once-per-processor notice of a newer release: the processor's 1000 ms timer calls poll,
    which shows the notice in the open editor when a newer release is known and the daily check
    is due, and tells the timer when there is nothing left to wait for.
*/
class UpdateNotice
{
public:
    /** The settings the notice reads and writes, as properties of the shared settings tree. */
    class Settings
    {
    public:
        virtual ~Settings() = default;

        /** The property's value, or a void var when the key is absent. */
        virtual juce::var getProperty (const juce::Identifier& key) const = 0;
        virtual void setProperty (const juce::Identifier& key, const juce::var& value) = 0;
    };

    /** The open editor as the notice uses it: its notification banner and its window manager. */
    class Editor
    {
    public:
        virtual ~Editor() = default;

        virtual bool isNoticeShown() const = 0;

        /** Sets the banner's text and click action (replacing any earlier one), makes it visible
            and slides it into view, marking it shown. */
        virtual void showNotice (const juce::String& text, std::function<void()> onClick) = 0;

        virtual void openUpdatesWindow() = 0;

        /** Slides the banner up by the given distance over the given time and marks it not shown. */
        virtual void dismissNotice (int slideUpBy, int durationMs) = 0;
    };

    /** Returns the processor's open editor, or nullptr when none is open. */
    using EditorFinder = std::function<Editor*()>;
    using Clock = std::function<juce::Time()>;

    static constexpr int timerIntervalMs = 1000;
    static constexpr juce::int64 checkIntervalMs = 24 * 60 * 60 * 1000;
    static constexpr int dismissSlideUpBy = 48;
    static constexpr int dismissDurationMs = 500;
    static constexpr const char* noticePrefix = "New version available. Download version ";

    UpdateNotice (const UpdateCheckResults& checkResults,
                  Settings& settings,
                  EditorFinder findOpenEditor,
                  Clock clock = [] { return juce::Time::getCurrentTime(); });

    /** One tick of the processor's timer. Returns false once the notice has been shown or the
        check has ended with an editor open; from then on it does nothing and the timer should
        stop for good. */
    bool poll();

    /** What a click on the notice does: opens the updates window and slides the notice away. */
    static std::function<void()> makeClickAction (Editor& editor);

private:
    bool isNoticeDue (juce::Time now) const;

    const UpdateCheckResults& results;
    Settings& settings;
    EditorFinder findEditor;
    Clock getNow;
    bool done = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateNotice)
};
