#pragma once

#include <cstddef>
#include <vector>

namespace Tessera
{

/** One named entry point of the runtime's process-wide registry. */
struct RegistryEntry
{
    static constexpr size_t maxNameLength = 255;

    char name[maxNameLength + 1] {};
    void* pointer = nullptr;
};

/** Appends an entry under a copy of the name, cut to maxNameLength characters. The runtime
    registers its console logger here, and its module loader when that is built. */
void registerEntry (const char* name, void* pointer);

/** The entries in the order they were registered. */
const std::vector<RegistryEntry>& getRegistryEntries();

/** Registers the runtime's own entries: the module loader's factory when it is built, then the
    console. Runs once, at image load. */
void registerRuntimeEntries();

} // namespace Tessera
