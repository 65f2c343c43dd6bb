#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

/**
    Points the data folders at a fresh temporary folder for as long as it exists: XDG_DATA_HOME
    at "home" inside it and XDG_DATA_DIRS at "system-a" and "system-b", none of which exist yet.
    Afterwards these variables and HOME are put back and the folder is deleted with everything
    in it.
*/
class IsolatedDataFolders
{
public:
    IsolatedDataFolders()
        // Unique across processes too: tests run in parallel, each in a process of its own.
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("kestrivel-data-folders-" + juce::Uuid().toString())),
          savedDataHome (get ("XDG_DATA_HOME")),
          savedDataDirs (get ("XDG_DATA_DIRS")),
          savedHome (get ("HOME"))
    {
        root.createDirectory();
        set ("XDG_DATA_HOME", getHome().getFullPathName());
        set ("XDG_DATA_DIRS", getSystemFolder (0).getFullPathName() + ":" + getSystemFolder (1).getFullPathName());
    }

    ~IsolatedDataFolders()
    {
        restore ("XDG_DATA_HOME", savedDataHome);
        restore ("XDG_DATA_DIRS", savedDataDirs);
        restore ("HOME", savedHome);
        root.deleteRecursively();
    }

    juce::File getRoot() const                   { return root; }
    juce::File getHome() const                   { return root.getChildFile ("home"); }
    juce::File getSystemFolder (int index) const { return root.getChildFile (index == 0 ? "system-a" : "system-b"); }

    juce::File getUserFolder() const             { return getHome().getChildFile ("Varnholmics/Kestrivel"); }
    juce::File getSettingsFile() const           { return getUserFolder().getChildFile ("settings.xml"); }

    static void set (const char* name, const juce::String& value)
    {
        ::setenv (name, value.toRawUTF8(), 1);
    }

    static void unset (const char* name)
    {
        ::unsetenv (name);
    }

private:
    static std::optional<std::string> get (const char* name)
    {
        if (const auto* value = std::getenv (name))
            return std::string (value);

        return {};
    }

    static void restore (const char* name, const std::optional<std::string>& value)
    {
        if (value.has_value())
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    const juce::File root;
    const std::optional<std::string> savedDataHome;
    const std::optional<std::string> savedDataDirs;
    const std::optional<std::string> savedHome;

    JUCE_DECLARE_NON_COPYABLE (IsolatedDataFolders)
};
