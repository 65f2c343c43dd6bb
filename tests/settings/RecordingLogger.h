/*
 * Collects JUCE log messages under a mutex, so that threads can log while a test reads the lines.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

/** Becomes JUCE's current logger while it exists and keeps every line logged meanwhile. */
class RecordingLogger  : public juce::Logger
{
public:
    RecordingLogger()           { juce::Logger::setCurrentLogger (this); }
    ~RecordingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

    juce::StringArray getLines() const
    {
        /* Returns a copy made under the lock, so the caller can go through it while logging
           continues. */
        const std::lock_guard<std::mutex> lock (mutex);
        return lines;
    }

    bool hasLineContaining (const juce::String& text) const
    {
        /* Takes no lock here: getLines locks the mutex itself, and locking a std::mutex twice on
           one thread is undefined. */
        for (const auto& line : getLines())
            if (line.contains (text))
                return true;

        return false;
    }

private:
    void logMessage (const juce::String& message) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        lines.add (message);
    }

    mutable std::mutex mutex;
    juce::StringArray lines;
};
