/*
 * Keeps one process-wide list of named pointers, which only grows and is read back in registration
 * order.
 */
#include "TesseraRegistry.h"

#include "TesseraPlatform.h"

#if TESSERA_EXTERNAL_LOADER
 #include "TesseraExternalLoader.h"
#endif

#include <cstring>

namespace Tessera
{

namespace
{
    std::vector<RegistryEntry>& registry()
    {
        // Built on first use, so registrations made during static initialisation find it ready.
        static std::vector<RegistryEntry> entries;
        return entries;
    }
}

void registerRuntimeEntries()
{
   #if TESSERA_EXTERNAL_LOADER
    ExternalLoader::registerFactory ("ExternalLoaderFactory", reinterpret_cast<void*> (&ExternalLoader::loadExternal));
   #endif

    // Stores the address of the console pointer, not the logger's own address.
    registerEntry ("console", const_cast<LoggerInterface**> (&console));
}

void registerEntry (const char* name, void* pointer)
{
    RegistryEntry entry;
    // Copies at most 255 characters; the zero-initialised last byte keeps a cut name terminated.
    std::strncpy (entry.name, name, RegistryEntry::maxNameLength);
    entry.pointer = pointer;
    registry().push_back (entry);
}

const std::vector<RegistryEntry>& getRegistryEntries()
{
    return registry();
}

} // namespace Tessera
