#include "TesseraPlatform.h"

#include "TesseraRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace Tessera
{

void PlatformInterfaceStdLib::printMessage (const char* text)
{
    std::fputs (text, stdout);
    std::fputc ('\n', stdout);
    std::fflush (stdout);
}

void PlatformInterfaceStdLib::printErrorMessage (const char* text)
{
    printMessage (text);
}

void* PlatformInterfaceStdLib::malloc (size_t bytes)                      { return std::malloc (bytes); }
void* PlatformInterfaceStdLib::calloc (size_t count, size_t elementSize)  { return std::calloc (count, elementSize); }

void* PlatformInterfaceStdLib::realloc (void* pointer, size_t bytes)
{
    // A zero size frees the block rather than leaving the choice to the C library.
    if (bytes == 0)
    {
        if (pointer != nullptr)
            std::free (pointer);

        return nullptr;
    }

    return std::realloc (pointer, bytes);
}

void PlatformInterfaceStdLib::free (void* pointer)                                              { std::free (pointer); }
void* PlatformInterfaceStdLib::memcpy (void* destination, const void* source, size_t bytes)     { return std::memcpy (destination, source, bytes); }
void* PlatformInterfaceStdLib::memmove (void* destination, const void* source, size_t bytes)    { return std::memmove (destination, source, bytes); }
void* PlatformInterfaceStdLib::memset (void* destination, int value, size_t bytes)              { return std::memset (destination, value, bytes); }
size_t PlatformInterfaceStdLib::strlen (const char* text)                                       { return std::strlen (text); }
int PlatformInterfaceStdLib::strcmp (const char* a, const char* b)                              { return std::strcmp (a, b); }
char* PlatformInterfaceStdLib::strcpy (char* destination, const char* source)                   { return std::strcpy (destination, source); }

void PlatformInterfaceStdLib::toString (char* buffer, size_t size, double value)              { if (size > 0) std::snprintf (buffer, size, "%f", value); }
void PlatformInterfaceStdLib::toString (char* buffer, size_t size, int value)                 { if (size > 0) std::snprintf (buffer, size, "%d", value); }
void PlatformInterfaceStdLib::toString (char* buffer, size_t size, unsigned int value)        { if (size > 0) std::snprintf (buffer, size, "%u", value); }
void PlatformInterfaceStdLib::toString (char* buffer, size_t size, long value)                { if (size > 0) std::snprintf (buffer, size, "%ld", value); }
void PlatformInterfaceStdLib::toString (char* buffer, size_t size, long long value)           { if (size > 0) std::snprintf (buffer, size, "%lld", value); }
void PlatformInterfaceStdLib::toString (char* buffer, size_t size, unsigned long value)       { if (size > 0) std::snprintf (buffer, size, "%lu", value); }
void PlatformInterfaceStdLib::toString (char* buffer, size_t size, unsigned long long value)  { if (size > 0) std::snprintf (buffer, size, "%llu", value); }
void PlatformInterfaceStdLib::toString (char* buffer, size_t size, const void* value)         { if (size > 0) std::snprintf (buffer, size, "%p", value); }

void PlatformInterfaceStdLib::abort()
{
    std::abort();
}

void PlatformInterfaceStdLib::error (int kind, const char* text)
{
    if (kind == 0)
        throw std::out_of_range (text);

    throw std::runtime_error (text);
}

void PlatformInterfaceStdLib::assertTrue (bool condition, const char* text)
{
    if (! condition)
        throw std::runtime_error (text);
}

namespace
{
    /** Holds a service object that is constant-initialised before any other code runs and is
        never destroyed, so code running at process exit can still use it. */
    template <typename Object>
    union ImmortalHolder
    {
        template <typename... Args>
        constexpr ImmortalHolder (Args... args) : object (args...) {}
        ~ImmortalHolder() {}

        Object object;
    };

    ImmortalHolder<PlatformInterfaceStdLib> stdLibPlatform;
    ImmortalHolder<Logger> consoleLogger { consoleOutput };
}

PlatformInterface* const currentPlatform = &stdLibPlatform.object;
LoggerInterface* const console = &consoleLogger.object;

namespace
{
    // The static linker leaves out every file of the runtime's library that a binary does not
    // call into, and a plug-in never calls the registry. Every binary of the runtime uses the
    // platform, so the registry is filled from this file, after the platform and the console
    // exist, which pulls the registry in wherever the runtime goes.
    [[maybe_unused]] const bool runtimeEntriesRegistered = (registerRuntimeEntries(), true);
}

void reportListIndexError() noexcept
{
    if (! stdLibPlatform.object.listIndexErrorReported.exchange (true))
        currentPlatform->printErrorMessage ("list index out of range");
}

MessageTag computeMessageTag (const char* text) noexcept
{
    uint32_t hash = 0;

    for (auto* c = text; *c != 0; ++c)
        hash = static_cast<uint32_t> (static_cast<int32_t> (static_cast<signed char> (*c))) + hash * 65599u;

    return hash;
}

} // namespace Tessera
