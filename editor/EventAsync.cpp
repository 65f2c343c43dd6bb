#include "EventAsync.h"

/** The one timer of the process that looks at every instance's flag: a wake-up per period for
    all of them, not one per light.
*/
class EventAsync::Poller  : private juce::Timer
{
public:
    ~Poller() override
    {
        stopTimer();
    }

    void add (EventAsync& instance)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        instances.add (&instance);

        if (! isTimerRunning())
            startTimer (periodMs);
    }

    void remove (EventAsync& instance)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        instances.removeFirstMatchingValue (&instance);

        if (instances.isEmpty())
            stopTimer();
    }

private:
    void timerCallback() override
    {
        // An action may delete instances, itself included, even the last one: the poller stays
        // alive until the pass ends, the list is read afresh at every step, and nothing of an
        // instance is touched after its action ran.
        const juce::SharedResourcePointer<Poller> keepAlive;

        for (int i = 0; i < instances.size(); ++i)
            instances.getUnchecked (i)->runIfPosted();
    }

    juce::Array<EventAsync*> instances;
};

EventAsync::EventAsync (std::function<void()> actionToRun)
    : action (std::move (actionToRun))
{
    poller->add (*this);
}

EventAsync::~EventAsync()
{
    poller->remove (*this);
}

void EventAsync::post() noexcept
{
    posted.store (true, std::memory_order_release);
}

void EventAsync::runIfPosted()
{
    if (! posted.exchange (false, std::memory_order_acq_rel))
        return;

    // Run from a copy: the action may delete this instance, and the function it runs in with it.
    if (const auto toRun = action)
        toRun();
}
