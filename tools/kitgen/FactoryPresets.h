#pragma once

#include <map>
#include <string>
#include <vector>

/**
    The factory presets delivered beside the default kit: each is the plug-in's saved state for
    the default kit, every parameter at the patch's initial value except the few a preset sets.
*/
namespace FactoryPresets
{
    struct Preset
    {
        std::string name;
        std::map<std::string, double> values;
    };

    std::vector<Preset> makePresets();

    /** Writes one ".preset" file per preset into folder. The parameters come from the patch
        itself; a preset value for an unknown parameter, or outside its range, fails the write.
        Returns false, having said why on the error stream, when something cannot be written.
    */
    bool write (const std::string& folder);
}
