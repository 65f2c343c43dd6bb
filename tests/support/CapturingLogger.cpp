/*
 * Stores each logged line for tests to search, and can make the logging thread throw or wait at a
 * chosen message. Creating it installs it as JUCE's current logger; destroying it leaves none
 * installed.
 */
#include "CapturingLogger.h"

#include <stdexcept>

CapturingLogger::CapturingLogger()
{
    juce::Logger::setCurrentLogger (this);
}

CapturingLogger::~CapturingLogger()
{
    juce::Logger::setCurrentLogger (nullptr);
}

bool CapturingLogger::contains (const juce::String& fragment) const
{
    const std::lock_guard<std::mutex> guard (lock);

    for (const auto& line : lines)
        if (line.contains (fragment))
            return true;

    return false;
}

juce::StringArray CapturingLogger::getLines() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return lines;
}

void CapturingLogger::holdAt (const juce::String& fragment)
{
    const std::lock_guard<std::mutex> guard (lock);
    holdFragment = fragment;
}

void CapturingLogger::letGo()
{
    letGoOfHeld.store (true);
}

void CapturingLogger::throwAt (const juce::String& fragment)
{
    const std::lock_guard<std::mutex> guard (lock);
    throwFragment = fragment;
}

void CapturingLogger::logMessage (const juce::String& message)
{
    bool hold = false;
    bool throwHere = false;

    {
        const std::lock_guard<std::mutex> guard (lock);
        lines.add (message);
        hold = holdFragment.isNotEmpty() && message.contains (holdFragment) && ! letGoOfHeld.load();
        throwHere = throwFragment.isNotEmpty() && message.contains (throwFragment);

        // Cleared before throwing, so only the first matching message throws.
        if (throwHere)
            throwFragment.clear();
    }

    if (throwHere)
        throw std::runtime_error (thrownText);

    if (! hold)
        return;

    // Signalled after the lock is released, so other threads can log and search lines while this
    // one waits.
    holding.signal();

    // Gives up after 10000 sleeps of 1 ms, about ten seconds, if letGo() is never called.
    for (int waited = 0; waited < 10000 && ! juce::Thread::currentThreadShouldExit() && ! letGoOfHeld.load(); ++waited)
        juce::Thread::sleep (1);
}
