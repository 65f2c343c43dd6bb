#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
    // JUCE's own message loops are built from this; the plug-in build leaves out the public
    // loop that runs for a while, so the tests step the queue themselves.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** Delivers messages on the calling (message) thread until the condition holds. The deadline
    only keeps a broken test from hanging; the result tells whether the condition came true.
*/
inline bool runMessageLoopUntil (const std::function<bool()>& condition, int deadlineMs = 10000)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > giveUpAt)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** Delivers messages on the calling (message) thread until the time has passed. */
inline void runMessageLoopFor (int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    runMessageLoopUntil ([until] { return juce::Time::getMillisecondCounterHiRes() >= until; }, milliseconds + 10000);
}

/** Delivers every message already waiting, then returns. */
inline void dispatchPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** Collects the action messages a broadcaster sends, as they arrive on the message thread. */
class ActionMessageRecorder  : public juce::ActionListener
{
public:
    explicit ActionMessageRecorder (juce::ActionBroadcaster& broadcasterToUse)
        : broadcaster (broadcasterToUse)
    {
        broadcaster.addActionListener (this);
    }

    ~ActionMessageRecorder() override
    {
        broadcaster.removeActionListener (this);
    }

    /** Waits until this many messages have arrived in all. */
    bool waitForMessages (int count)
    {
        return runMessageLoopUntil ([this, count] { return messages.size() >= count; });
    }

    juce::StringArray messages;

private:
    void actionListenerCallback (const juce::String& message) override
    {
        messages.add (message);
    }

    juce::ActionBroadcaster& broadcaster;
};
