/*
 * Brings separately compiled modules into the process by name and lets the engine drive them as
 * patch objects. loadExternal checks the name, finds the module in a process-wide map or opens its
 * library, then has the module create an instance; later calls on the loader go through the
 * module's table of function pointers with that instance. Calls the other way start from
 * lookupEngineCallback, which hands a module the service functions, and most of these reach the
 * engine through the loader pointer the module received in initialize. Table slots start as stubs,
 * so forwarding needs no null checks.
 */
#include "TesseraExternalLoader.h"

#include "TesseraEngineInterface.h"
#include "TesseraPlatform.h"
#include "TesseraRegistry.h"

#include <dlfcn.h>

#include <mutex>
#include <unordered_map>

namespace Tessera
{

namespace
{
    /** Does nothing and answers 0: what a module entry point it does not provide does. */
    template <typename Result, typename... Args>
    Result stub (Args...)
    {
        // Result() also compiles for void, and for a pointer result it is null, so asking a stub
        // for a parameter name gives a null pointer rather than an empty string.
        return Result();
    }

    template <typename Result, typename... Args>
    void setStub (Result (*&slot) (Args...)) noexcept
    {
        slot = &stub<Result, Args...>;
    }

    /** Takes one entry point from the module's resolver, leaving the stub when there is none. */
    template <typename Result, typename... Args>
    void fetch (FunctionLookup resolver, const char* name, Result (*&slot) (Args...))
    {
        if (resolver == nullptr)
            return;

        // The cast is unchecked: the slot's type must match the signature the module compiled
        // under this name, since the lookup goes by name alone.
        if (auto function = resolver (name))
            slot = reinterpret_cast<Result (*) (Args...)> (function);
    }

    /** The modules loaded so far; modules stay loaded until the process ends. */
    struct ModuleMap
    {
        std::mutex lock;
        // Keyed by module name alone, so the folder matters only until a load succeeds; later
        // requests for the name share that module.
        std::unordered_map<String, std::shared_ptr<ExternalModule>, StringHash> modules;
    };

    ModuleMap& moduleMap()
    {
        static ModuleMap map;
        return map;
    }

    void report (const char* what, const String& detail)
    {
        String message (what);
        message.append (detail.c_str());
        console->log (LogLevel::Error, message.c_str());
    }

    //==============================================================================
    // The engine services a module calls back, reached through the loader it was given.
    EngineInterface* engineOf (ExternalLoader* handle) noexcept
    {
        // Null covers two cases, no handle and a loader without an engine; the services below then
        // drop the call.
        return handle != nullptr ? handle->getEngine() : nullptr;
    }

    void serviceGetInterfaceVersion (int32_t* major, int32_t* minor)
    {
        *major = 1;
        *minor = 0;
    }

    void serviceScheduleClockEvent (ExternalLoader* handle, ClockId clockIndex, MillisecondTime time)
    {
        if (auto* engine = engineOf (handle))
            engine->scheduleClockEvent (handle, clockIndex, time);
    }

    void serviceScheduleClockEventWithValue (ExternalLoader* handle, ClockId clockIndex, MillisecondTime time, ParameterValue value)
    {
        if (auto* engine = engineOf (handle))
            engine->scheduleClockEventWithValue (handle, clockIndex, time, value);
    }

    void serviceFlushClockEvents (ExternalLoader* handle, ClockId clockIndex, bool execute)
    {
        if (auto* engine = engineOf (handle))
            engine->flushClockEvents (handle, clockIndex, execute);
    }

    void serviceFlushClockEventsWithValue (ExternalLoader* handle, ClockId clockIndex, ParameterValue value, bool execute)
    {
        if (auto* engine = engineOf (handle))
            engine->flushClockEventsWithValue (handle, clockIndex, value, execute);
    }

    // Unlike the clock services, this one uses the handle just to find the engine, which is not
    // told which loader sent the event.
    void serviceSendMidiEvent (ExternalLoader* handle, int port, int status, int data1, int data2, MillisecondTime time)
    {
        if (auto* engine = engineOf (handle))
            engine->sendMidiEvent (port, status, data1, data2, time);
    }

    void serviceSendMidiEventList (ExternalLoader* handle, int port, const list* bytes, MillisecondTime time)
    {
        if (auto* engine = engineOf (handle))
            engine->sendMidiEventList (port, *bytes, time);
    }

    MillisecondTime serviceGetCurrentTime (ExternalLoader* handle)
    {
        auto* engine = engineOf (handle);
        return engine != nullptr ? engine->getCurrentTime() : 0.0;
    }

    void serviceSendOutlet (ExternalLoader* handle, OutletIndex index, ParameterValue value, SampleOffset offset)
    {
        if (auto* engine = engineOf (handle))
            engine->sendOutlet (handle, index, value, offset);
    }

    // Takes no handle, so a module can log from its initialiser, before it has been given a
    // loader.
    void serviceLog (LogLevel level, const char* text)
    {
        console->log (level, text);
    }

    void serviceGetPlatformInterface (PlatformInterface** platform)
    {
        *platform = currentPlatform;
    }

    // One row of the service table. The function's real signature is lost here, so the module must
    // cast it back to the exact type before calling it.
    struct EngineService
    {
        const char* name;
        AnyFunction function;
    };

    template <typename Function>
    AnyFunction asAny (Function function) noexcept
    {
        return reinterpret_cast<AnyFunction> (function);
    }

    // The strings are the contract with compiled modules: after a rename, lookupEngineCallback
    // answers null to a module that asks for the old name. Row order does not matter as long as
    // the names are unique.
    const EngineService engineServices[] =
    {
        { "getInterfaceVersion",         asAny (&serviceGetInterfaceVersion) },
        { "scheduleClockEvent",          asAny (&serviceScheduleClockEvent) },
        { "scheduleClockEventWithValue", asAny (&serviceScheduleClockEventWithValue) },
        { "flushClockEvents",            asAny (&serviceFlushClockEvents) },
        { "flushClockEventsWithValue",   asAny (&serviceFlushClockEventsWithValue) },
        { "sendMidiEvent",               asAny (&serviceSendMidiEvent) },
        { "sendMidiEventList",           asAny (&serviceSendMidiEventList) },
        { "getCurrentTime",              asAny (&serviceGetCurrentTime) },
        { "sendOutlet",                  asAny (&serviceSendOutlet) },
        { "log",                         asAny (&serviceLog) },
        { "getPlatformInterface",        asAny (&serviceGetPlatformInterface) }
    };
}

//==============================================================================
ExternalModule::ExternalModule (const char* moduleName, const char* moduleFolder)
    : name (moduleName),
      folder (moduleFolder)
{
    // The function pointer fields have no initialisers of their own, so each needs a line here or
    // it would hold an indeterminate value. A new entry point takes three edits: the field, its
    // stub here and its fetch in load.
    setStub (getInterfaceVersion);
    setStub (createExternal);
    setStub (deleteExternal);
    setStub (initialize);
    setStub (getNumMidiInputPorts);
    setStub (getNumMidiOutputPorts);
    setStub (getNumParameters);
    setStub (getParameterName);
    setStub (getParameterId);
    setStub (getParameterInfo);
    setStub (getParameterValue);
    setStub (setParameterValue);
    setStub (convertToNormalizedParameterValue);
    setStub (convertFromNormalizedParameterValue);
    setStub (constrainParameterValue);
    setStub (prepareToProcess);
    setStub (process);
    setStub (getNumInputChannels);
    setStub (getNumOutputChannels);
    setStub (processMidiEvent);
    setStub (processClockEvent);
}

bool ExternalModule::load()
{
    // Folder "/x" and name "gain" give "/x/gain.tmod/Contents/MacOS/gain", the executable inside a
    // macOS bundle.
    String path (folder);
    path.append ("/");
    path.append (name.c_str());
    path.append (".tmod/Contents/MacOS/");
    path.append (name.c_str());

    // RTLD_LOCAL keeps the module's symbols out of the symbol lookup of libraries loaded later,
    // which matters because modules export the same ext_initialize name. RTLD_LAZY puts off
    // resolving functions until they are first called.
    auto* library = dlopen (path.c_str(), RTLD_LAZY | RTLD_LOCAL);

    if (library == nullptr)
    {
        report ("Could not open the external module ", path);
        return false;
    }

    // Gives the module the engine's lookup and gets the module's own in return. A library without
    // the symbol leaves resolver null and ends in the failure path below.
    if (auto* initialiser = reinterpret_cast<ModuleInitialiser> (dlsym (library, "ext_initialize")))
        resolver = initialiser (&ExternalLoader::lookupEngineCallback);

    if (resolver != nullptr)
    {
        // Starting from 0 rejects a module with no getInterfaceVersion, because the stub leaves
        // major untouched. Version 1.4 passes, since minor is not compared; 2.0 does not.
        int32_t major = 0;
        int32_t minor = 0;
        fetch (resolver, "getInterfaceVersion", getInterfaceVersion);
        getInterfaceVersion (&major, &minor);

        if (major != 1)
            resolver = nullptr;
    }

    if (resolver == nullptr)
    {
        // The slot may point into the library about to be closed, so it goes back to the stub. No
        // other slot has been fetched yet, so the module is left with stubs throughout and can
        // still be called.
        setStub (getInterfaceVersion);
        dlclose (library);
        report ("Not an external module of interface version 1: ", path);
        return false;
    }

    // The library stays open for the rest of the process: the entry points live in it.
    fetch (resolver, "createExternal", createExternal);
    fetch (resolver, "deleteExternal", deleteExternal);
    fetch (resolver, "initialize", initialize);
    fetch (resolver, "getNumMidiInputPorts", getNumMidiInputPorts);
    fetch (resolver, "getNumMidiOutputPorts", getNumMidiOutputPorts);
    fetch (resolver, "getNumParameters", getNumParameters);
    fetch (resolver, "getParameterName", getParameterName);
    fetch (resolver, "getParameterId", getParameterId);
    fetch (resolver, "getParameterInfo", getParameterInfo);
    fetch (resolver, "getParameterValue", getParameterValue);
    fetch (resolver, "setParameterValue", setParameterValue);
    fetch (resolver, "convertToNormalizedParameterValue", convertToNormalizedParameterValue);
    fetch (resolver, "convertFromNormalizedParameterValue", convertFromNormalizedParameterValue);
    fetch (resolver, "constrainParameterValue", constrainParameterValue);
    fetch (resolver, "prepareToProcess", prepareToProcess);
    fetch (resolver, "process", process);
    fetch (resolver, "getNumInputChannels", getNumInputChannels);
    fetch (resolver, "getNumOutputChannels", getNumOutputChannels);
    fetch (resolver, "processMidiEvent", processMidiEvent);
    fetch (resolver, "processClockEvent", processClockEvent);
    return true;
}

//==============================================================================
ExternalLoader* ExternalLoader::loadExternal (void*, const char* name, const char* folder)
{
    // Frees the loader if something below throws; release hands it to the caller at the end.
    std::unique_ptr<ExternalLoader> loader (new ExternalLoader());

    if (! isValidModuleName (name))
    {
        // A name is a single path component: anything else could reach outside the folder.
        report ("Refused the external module name ", String (name != nullptr ? name : ""));
        // The forwarding methods dereference module unchecked, so even a refused name gets a
        // module object, one whose slots stay stubs because load is not called.
        loader->module = std::make_shared<ExternalModule> ("", "");
        return loader.release();
    }

    {
        auto& map = moduleMap();
        // Held through load as well, so when two threads ask for the same new name, the second
        // waits and then finds the module the first one loaded.
        const std::lock_guard<std::mutex> guard (map.lock);
        const String key (name);
        const auto found = map.modules.find (key);

        if (found != map.modules.end())
        {
            loader->module = found->second;
        }
        else
        {
            auto module = std::make_shared<ExternalModule> (name, folder != nullptr ? folder : "");

            // Only a usable module is kept, so a later attempt tries the library again.
            if (module->load())
                map.modules.emplace (key, module);

            loader->module = std::move (module);
        }
    }

    // Runs after the lock is released, so a module that loads another external while creating its
    // instance does not deadlock on the map. A stub leaves instance null, which the destructor
    // checks for.
    loader->module->createExternal (&loader->instance);
    return loader.release();
}

void ExternalLoader::registerFactory (const char* name, void* pointer)
{
    registerEntry (name, pointer);
}

AnyFunction ExternalLoader::lookupEngineCallback (const char* name)
{
    if (name == nullptr)
        return nullptr;

    for (const auto& service : engineServices)
        if (currentPlatform->strcmp (service.name, name) == 0)
            return service.function;

    return nullptr;
}

bool ExternalLoader::isValidModuleName (const char* name) noexcept
{
    if (name == nullptr || *name == 0)
        return false;

    // Explicit ranges keep the answer independent of the locale. Both '.' and '/' fail, so
    // "../gain" is refused at its first character and "gain.tmod" at its fifth.
    for (auto* c = name; *c != 0; ++c)
    {
        const auto isLetter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
        const auto isDigit = *c >= '0' && *c <= '9';

        if (! (isLetter || isDigit || *c == '_' || *c == '-'))
            return false;
    }

    return true;
}

// The shared pointer to the module is a member, released only after this body has run, so the
// entry point is still there for the call.
ExternalLoader::~ExternalLoader()
{
    // The instance was made by this module, so it is ended by it too rather than left behind.
    if (instance != nullptr)
        module->deleteExternal (instance);
}

//==============================================================================
ParameterIndex ExternalLoader::getNumParameters() const                            { return module->getNumParameters (instance); }
const char* ExternalLoader::getParameterName (ParameterIndex index) const          { return module->getParameterName (instance, index); }
const char* ExternalLoader::getParameterId (ParameterIndex index) const            { return module->getParameterId (instance, index); }
void ExternalLoader::getParameterInfo (ParameterIndex index, ParameterInfo* info) const  { module->getParameterInfo (instance, index, info); }
ParameterValue ExternalLoader::getParameterValue (ParameterIndex index)            { return module->getParameterValue (instance, index); }

void ExternalLoader::setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    module->setParameterValue (instance, index, value, time);
}

// A module without this entry point answers 0 for any value, not the value unchanged: 0.7 comes
// back as 0. The same holds for the inverse conversion and for constrainParameterValue.
ParameterValue ExternalLoader::convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const
{
    return module->convertToNormalizedParameterValue (instance, index, value);
}

ParameterValue ExternalLoader::convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const
{
    return module->convertFromNormalizedParameterValue (instance, index, normalizedValue);
}

ParameterValue ExternalLoader::constrainParameterValue (ParameterIndex index, ParameterValue value) const
{
    return module->constrainParameterValue (instance, index, value);
}

// Passing this gives the module the handle it must hand back when it calls the engine services.
void ExternalLoader::initialize()                          { module->initialize (instance, this); }
size_t ExternalLoader::getNumMidiInputPorts() const        { return module->getNumMidiInputPorts (instance); }
size_t ExternalLoader::getNumMidiOutputPorts() const       { return module->getNumMidiOutputPorts (instance); }
size_t ExternalLoader::getNumInputChannels() const         { return module->getNumInputChannels (instance); }
size_t ExternalLoader::getNumOutputChannels() const        { return module->getNumOutputChannels (instance); }

void ExternalLoader::prepareToProcess (double sampleRate, size_t maxBlockSize, bool force)
{
    module->prepareToProcess (instance, sampleRate, maxBlockSize, force);
}

// The pointers and counts reach the module unchanged, with no lock or allocation on the way, just
// one call through the table.
void ExternalLoader::process (const SampleValue* const* inputs, size_t numInputs,
                              SampleValue* const* outputs, size_t numOutputs,
                              size_t frames)
{
    module->process (instance, inputs, numInputs, outputs, numOutputs, frames);
}

void ExternalLoader::processMidiEvent (MillisecondTime time, int port, const uint8_t* data, size_t length)
{
    module->processMidiEvent (instance, time, port, data, length);
}

void ExternalLoader::processClockEvent (MillisecondTime time, ClockId clockIndex, bool hasValue, ParameterValue value)
{
    module->processClockEvent (instance, time, clockIndex, hasValue, value);
}

} // namespace Tessera
