// Writes the plug-in's factory content, laid out as in its common data folder: the default kit
// under "Kits" and the factory presets under "Factory Presets".

#include "DefaultKit.h"
#include "FactoryPresets.h"

#include <filesystem>
#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <content folder>\n";
        return 2;
    }

    const std::filesystem::path contentFolder (argv[1]);

    if (! DefaultKit::write ((contentFolder / "Kits").string()))
        return 1;

    if (! FactoryPresets::write ((contentFolder / "Factory Presets").string()))
        return 1;

    return 0;
}
