#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** Hands an address or a file to the desktop's default handler (the browser, the PDF reader).
    The windows reach it through their manager, so that tests can put one of their own there and
    nothing is ever launched from a test.
*/
class ExternalOpener
{
public:
    virtual ~ExternalOpener() = default;

    /** Asks the desktop to open the target (an address, or a "file://" address); false when the
        request could not even be started.
    */
    virtual bool open (const juce::String& target) = 0;
};

/** Opens targets with xdg-open, started directly with the target as its one argument: no shell
    ever reads the target, so no character in it can become a command.
*/
class ChildProcessOpener  : public ExternalOpener
{
public:
    static constexpr const char* programName = "xdg-open";

    ChildProcessOpener() = default;
    ~ChildProcessOpener() override;

    /** Refuses a target that is empty, that xdg-open would read as an option (a leading '-'), or
        that holds a control character, and fails when no xdg-open can be found on the PATH or it
        cannot be started. Whether the handler then manages to show the target is not waited for.
    */
    bool open (const juce::String& target) override;

    /** Whether xdg-open would be given the target; nothing is started. */
    static bool isAcceptableTarget (const juce::String& target);

    /** The xdg-open to start: the first executable file of that name in an absolute folder of the
        PATH (or of the system's default search path when there is no PATH); relative folders and
        empty entries are passed over, so the host's working folder never decides what runs.
        A default file when there is none.
    */
    static juce::File findProgram();

private:
    /** Collects the exit of programs that have finished, so none is left behind as a zombie. */
    void forgetFinishedPrograms();

    std::vector<std::unique_ptr<juce::ChildProcess>> started;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChildProcessOpener)
};
