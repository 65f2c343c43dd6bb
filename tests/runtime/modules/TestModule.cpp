// A module for the external loader's tests: it keeps three parameter values, answers two output
// channels and fills them with its first parameter, and on initialisation asks the engine for the
// current time through the handle it was given, keeping it as its third parameter. It provides
// only some entry points, so the loader's stubs stand in for the rest. Built as several modules
// that differ in the interface version they report and in whether they export their initialiser.

#include "TesseraTypes.h"

#include <cstddef>
#include <cstring>

// The engine's handle is opaque to a module, but the entry points and services are called through
// pointers of exactly these types, so the module declares them alike.
namespace Tessera
{
    class ExternalLoader;
}

namespace
{
    using AnyFunction = void (*)();
    using FunctionLookup = AnyFunction (*) (const char*);

    struct Instance
    {
        Tessera::ParameterValue values[3] {};
        Tessera::ExternalLoader* handle = nullptr;
    };

    FunctionLookup engineServices = nullptr;

    Instance& instanceOf (void* instance)  { return *static_cast<Instance*> (instance); }

    void getInterfaceVersion (int32_t* major, int32_t* minor)
    {
        *major = TEST_MODULE_MAJOR;
        *minor = 3;
    }

    void createExternal (void** instance)   { *instance = new Instance(); }
    void deleteExternal (void* instance)    { delete static_cast<Instance*> (instance); }
    void initialize (void* instance, Tessera::ExternalLoader* handle)
    {
        using GetCurrentTime = Tessera::MillisecondTime (*) (Tessera::ExternalLoader*);
        auto getCurrentTime = reinterpret_cast<GetCurrentTime> (engineServices ("getCurrentTime"));

        instanceOf (instance).handle = handle;
        instanceOf (instance).values[2] = getCurrentTime (handle);
    }

    Tessera::ParameterIndex getNumParameters (void*)  { return 3; }

    Tessera::ParameterValue getParameterValue (void* instance, Tessera::ParameterIndex index)
    {
        return index >= 0 && index < 3 ? instanceOf (instance).values[index] : 0.0;
    }

    void setParameterValue (void* instance, Tessera::ParameterIndex index, Tessera::ParameterValue value, Tessera::MillisecondTime)
    {
        if (index >= 0 && index < 3)
            instanceOf (instance).values[index] = value;
    }

    size_t getNumOutputChannels (void*)  { return 2; }

    void process (void* instance, const Tessera::SampleValue* const*, size_t,
                  Tessera::SampleValue* const* outputs, size_t numOutputs, size_t frames)
    {
        for (size_t channel = 0; channel < numOutputs; ++channel)
            for (size_t i = 0; i < frames; ++i)
                outputs[channel][i] = instanceOf (instance).values[0];
    }

    struct Entry
    {
        const char* name;
        AnyFunction function;
    };

    template <typename Function>
    AnyFunction asAny (Function function)  { return reinterpret_cast<AnyFunction> (function); }

    const Entry entries[] =
    {
        { "getInterfaceVersion",  asAny (&getInterfaceVersion) },
        { "createExternal",       asAny (&createExternal) },
        { "deleteExternal",       asAny (&deleteExternal) },
        { "initialize",           asAny (&initialize) },
        { "getNumParameters",     asAny (&getNumParameters) },
        { "getParameterValue",    asAny (&getParameterValue) },
        { "setParameterValue",    asAny (&setParameterValue) },
        { "getNumOutputChannels", asAny (&getNumOutputChannels) },
        { "process",              asAny (&process) },
    };

    AnyFunction resolve (const char* name)
    {
        for (const auto& entry : entries)
            if (std::strcmp (entry.name, name) == 0)
                return entry.function;

        return nullptr;
    }
}

#if TEST_MODULE_WITHOUT_ENTRY
 #define TEST_MODULE_INITIALISER misnamed_initialize
#else
 #define TEST_MODULE_INITIALISER ext_initialize
#endif

extern "C" __attribute__ ((visibility ("default"))) FunctionLookup TEST_MODULE_INITIALISER (FunctionLookup services)
{
    engineServices = services;
    return &resolve;
}
