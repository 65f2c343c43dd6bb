#include "ExternalOpener.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
    bool isHexDigit (juce::juce_wchar c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    bool isAddressCharacter (juce::juce_wchar c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || juce::String ("-._~:/?#[]@&=+").containsChar (c);
    }

    /** The programs started so far that may still be running. Message thread only. */
    std::vector<std::unique_ptr<juce::ChildProcess>>& getStartedPrograms()
    {
        static std::vector<std::unique_ptr<juce::ChildProcess>> programs;
        return programs;
    }
}

ExternalOpener::ExternalOpener (Launcher launcherToUse)
    : launcher (std::move (launcherToUse))
{
}

bool ExternalOpener::openWebAddress (const juce::String& address) const
{
    return isWebAddress (address) && launch (address);
}

bool ExternalOpener::openFile (const juce::File& file) const
{
    // A full path always begins with the separator, so the opener can never take it for an option.
    return file.existsAsFile() && launch (file.getFullPathName());
}

bool ExternalOpener::isWebAddress (const juce::String& address)
{
    if (! address.startsWithIgnoreCase ("https://") || address.length() <= 8)
        return false;

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '%')
        {
            if (! isHexDigit (p[1]) || ! isHexDigit (p[2]))
                return false;

            p += 2;
        }
        else if (! isAddressCharacter (c))
        {
            return false;
        }
    }

    return true;
}

const char* ExternalOpener::getOpenerProgram() noexcept
{
   #if JUCE_MAC
    return "open";
   #else
    return "xdg-open";
   #endif
}

bool ExternalOpener::launchChildProcess (const juce::StringArray& arguments)
{
    auto& programs = getStartedPrograms();

    // Asking whether a program still runs collects the exit of one that has finished.
    programs.erase (std::remove_if (programs.begin(), programs.end(),
                                    [] (const auto& program) { return ! program->isRunning(); }),
                    programs.end());

    auto program = std::make_unique<juce::ChildProcess>();

    if (! program->start (arguments, 0))
        return false;

    programs.push_back (std::move (program));
    return true;
}

bool ExternalOpener::launch (const juce::String& target) const
{
    return launcher != nullptr && launcher ({ getOpenerProgram(), target });
}
