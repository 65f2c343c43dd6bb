// Built into our copy of JUCE's LV2 helper, which loads the freshly built plug-in during the build
// to write the bundle's Turtle files. The plug-in instance it creates must not read or write the
// user's data folders, nor reach the network through the settings found there, nor load installed
// kits, so the helper points XDG_DATA_HOME and XDG_DATA_DIRS at a folder of the build tree before
// the plug-in is loaded.

#include <cstdlib>

namespace
{
    const bool dataHomeIsIsolated = ::setenv ("XDG_DATA_HOME", KESTRIVEL_BUILD_DATA_HOME, 1) == 0
                                 && ::setenv ("XDG_DATA_DIRS", KESTRIVEL_BUILD_DATA_HOME, 1) == 0;
} // namespace
