#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

/**
    Collects the log lines written while it is installed as JUCE's logger, from any thread. It can
    also hold a thread at a chosen line until that thread is asked to stop, to catch the kit
    loader in the middle of a kit.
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

    juce::WaitableEvent holding;

private:
    void logMessage (const juce::String& message) override;

    mutable std::mutex lock;
    juce::StringArray lines;
    juce::String holdFragment;
};
