#include "ExternalOpener.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace
{
    // What execvp searches when the PATH is not set.
    constexpr const char* defaultSearchPath = "/bin:/usr/bin";

    bool isExecutableFile (const juce::File& file)
    {
        struct stat info {};

        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
            && S_ISREG (info.st_mode)
            && ::access (file.getFullPathName().toRawUTF8(), X_OK) == 0;
    }
}

ChildProcessOpener::~ChildProcessOpener()
{
    forgetFinishedPrograms();
}

bool ChildProcessOpener::isAcceptableTarget (const juce::String& target)
{
    if (target.isEmpty() || target.startsWithChar ('-'))
        return false;

    for (auto p = target.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c < 0x20 || c == 0x7f)
            return false;
    }

    return true;
}

juce::File ChildProcessOpener::findProgram()
{
    const auto* path = std::getenv ("PATH");
    const auto folders = juce::StringArray::fromTokens (path != nullptr ? path : defaultSearchPath, ":", {});

    for (const auto& folder : folders)
    {
        // An empty entry or a relative one would depend on the host's working folder.
        if (! juce::File::isAbsolutePath (folder))
            continue;

        const auto candidate = juce::File (folder).getChildFile (programName);

        if (isExecutableFile (candidate))
            return candidate;
    }

    return {};
}

bool ChildProcessOpener::open (const juce::String& target)
{
    forgetFinishedPrograms();

    if (! isAcceptableTarget (target))
        return false;

    // A program that is not there still starts a child, which then ends at once; looking first
    // makes a missing xdg-open a failure that can be reported. It is started by the path found,
    // so that what runs is what was checked.
    const auto program = findProgram();

    if (program == juce::File())
        return false;

    auto process = std::make_unique<juce::ChildProcess>();

    // No output is asked for: nothing reads it, and a full pipe would stall the program.
    if (! process->start (juce::StringArray { program.getFullPathName(), target }, 0))
        return false;

    started.push_back (std::move (process));
    return true;
}

void ChildProcessOpener::forgetFinishedPrograms()
{
    // Asking whether it still runs collects the exit of one that has finished.
    started.erase (std::remove_if (started.begin(), started.end(),
                                   [] (const auto& process) { return ! process->isRunning(); }),
                   started.end());
}
