#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

/**
    Runs an action on the message thread soon after any thread asked for it. Asking only raises a
    flag, with no lock and no allocation, so the audio thread may ask; a message-thread timer
    shared by every instance looks for raised flags once per period, so however often it is asked
    for, the action runs at most once per period.
*/
class EventAsync
{
public:
    static constexpr int periodMs = 40;

    /** Message thread. */
    explicit EventAsync (std::function<void()> actionToRun);

    /** Message thread; a request still waiting is dropped. */
    ~EventAsync();

    /** Any thread: the action runs on the message thread within about one period. */
    void post() noexcept;

private:
    class Poller;

    void runIfPosted();

    const std::function<void()> action;
    std::atomic<bool> posted { false };
    juce::SharedResourcePointer<Poller> poller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EventAsync)
};
