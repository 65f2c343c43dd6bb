// Built into our copy of JUCE's LV2 helper, which loads the freshly built plug-in during the build
// to write the bundle's Turtle files. The plug-in instance it creates must not read or write the
// user's data folders, nor reach the network through the settings found there, so the helper
// points XDG_DATA_HOME at a folder of the build tree before the plug-in is loaded.

#include <cstdlib>

namespace
{
    const bool dataHomeIsIsolated = ::setenv ("XDG_DATA_HOME", KESTRIVEL_BUILD_DATA_HOME, 1) == 0;
} // namespace
