#pragma once

#include "ScopedEnvironmentVariable.h"

#include <juce_core/juce_core.h>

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
          dataHome ("XDG_DATA_HOME", getHome().getFullPathName().toStdString()),
          dataDirs ("XDG_DATA_DIRS", (getSystemFolder (0).getFullPathName() + ":" + getSystemFolder (1).getFullPathName()).toStdString()),
          home ("HOME")
    {
        root.createDirectory();
    }

    ~IsolatedDataFolders()
    {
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
    const juce::File root;
    const ScopedEnvironmentVariable dataHome, dataDirs, home;

    JUCE_DECLARE_NON_COPYABLE (IsolatedDataFolders)
};
