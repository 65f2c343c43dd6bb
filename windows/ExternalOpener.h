#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    Hands a web address or a file to the desktop's default handler: the target is checked first,
    then given as one argument to the desktop's opener program, started directly, never through a
    shell. The launcher can be replaced, so that tests can see what would be started and nothing
    is.
*/
class ExternalOpener
{
public:
    /** Starts the program named by the first argument with the others as its arguments, and
        returns whether it started.
    */
    using Launcher = std::function<bool (const juce::StringArray& arguments)>;

    /** The opener the product uses starts the program as a child process. */
    explicit ExternalOpener (Launcher launcherToUse = launchChildProcess);

    /** Opens an HTTPS address that consists only of the characters isWebAddress allows; returns
        false, and starts nothing, for any other text or when the program did not start.
    */
    bool openWebAddress (const juce::String& address) const;

    /** Opens an existing regular file with its default handler, by its full path; returns false,
        and starts nothing, when there is no such file or when the program did not start.
    */
    bool openFile (const juce::File& file) const;

    /** An HTTPS address made only of letters, digits, "-._~", the delimiters ":/?#[]@", "&=+",
        and percent escapes of two hex digits. The rest of the reserved set (such as "$", "(",
        "'" and "!"), white space, control characters, back-ticks and anything beyond ASCII are
        left out: they have meanings of their own to shells and openers, and a real address can
        always escape them.
    */
    static bool isWebAddress (const juce::String& address);

    /** The desktop's opener program: "xdg-open", or "open" on macOS. */
    static const char* getOpenerProgram() noexcept;

    /** Starts the program as a juce::ChildProcess with its output discarded; finished programs
        are reaped at the next launch, so none lingers as a zombie.
    */
    static bool launchChildProcess (const juce::StringArray& arguments);

private:
    bool launch (const juce::String& target) const;

    Launcher launcher;
};
