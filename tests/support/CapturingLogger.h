#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

/**
    Collects the log lines written while it is installed as JUCE's logger, from any thread. It can
    also hold a thread at a chosen line until that thread is asked to stop or let go, to catch the
    kit loader in the middle of a kit, or throw at a chosen line, to see the loader survive it.
*/
class CapturingLogger  : public juce::Logger
{
public:
    CapturingLogger();
    ~CapturingLogger() override;

    bool contains (const juce::String& fragment) const;
    juce::StringArray getLines() const;

    /** A thread that logs a line containing fragment signals holding and stays in the log call
        until it is asked to exit (or ten seconds have passed).
    */
    void holdAt (const juce::String& fragment);

    /** Lets a thread held at the line of holdAt go on, and no other stop there. */
    void letGo();

    /** The first thread to log a line containing fragment gets a std::runtime_error with the
        text thrownText thrown at it from the log call; later lines pass.
    */
    void throwAt (const juce::String& fragment);

    static constexpr const char* thrownText = "thrown by the test's logger";

    juce::WaitableEvent holding;

private:
    void logMessage (const juce::String& message) override;

    mutable std::mutex lock;
    juce::StringArray lines;
    juce::String holdFragment;
    juce::String throwFragment;
    std::atomic<bool> letGoOfHeld { false };
};
