#pragma once

#include "TesseraPatcherInterface.h"
#include "TesseraString.h"

#include <memory>

namespace Tessera
{

/** Any function of a module or of the engine's service table, before it is cast to its own type. */
using AnyFunction = void (*)();

/** Maps an entry-point or service name to its function, or null when there is none. */
using FunctionLookup = AnyFunction (*) (const char* name);

/** What a module exports as "ext_initialize": given the engine's services, it answers the
    resolver of its own entry points. */
using ModuleInitialiser = FunctionLookup (*) (FunctionLookup engineCallbacks);

class ExternalLoader;

/** The entry points of one loaded module, shared by every loader made from it. An entry the
    module does not provide does nothing and answers 0. */
struct ExternalModule
{
    using Instance = void*;

    void (*getInterfaceVersion) (int32_t* major, int32_t* minor);
    void (*createExternal) (Instance* instance);
    void (*deleteExternal) (Instance instance);
    void (*initialize) (Instance instance, ExternalLoader* handle);
    size_t (*getNumMidiInputPorts) (Instance instance);
    size_t (*getNumMidiOutputPorts) (Instance instance);
    ParameterIndex (*getNumParameters) (Instance instance);
    const char* (*getParameterName) (Instance instance, ParameterIndex index);
    const char* (*getParameterId) (Instance instance, ParameterIndex index);
    void (*getParameterInfo) (Instance instance, ParameterIndex index, ParameterInfo* info);
    ParameterValue (*getParameterValue) (Instance instance, ParameterIndex index);
    void (*setParameterValue) (Instance instance, ParameterIndex index, ParameterValue value, MillisecondTime time);
    ParameterValue (*convertToNormalizedParameterValue) (Instance instance, ParameterIndex index, ParameterValue value);
    ParameterValue (*convertFromNormalizedParameterValue) (Instance instance, ParameterIndex index, ParameterValue normalizedValue);
    ParameterValue (*constrainParameterValue) (Instance instance, ParameterIndex index, ParameterValue value);
    void (*prepareToProcess) (Instance instance, double sampleRate, size_t maxBlockSize, bool force);
    void (*process) (Instance instance, const SampleValue* const* inputs, size_t numInputs,
                     SampleValue* const* outputs, size_t numOutputs, size_t frames);
    size_t (*getNumInputChannels) (Instance instance);
    size_t (*getNumOutputChannels) (Instance instance);
    void (*processMidiEvent) (Instance instance, MillisecondTime time, int port, const uint8_t* data, size_t length);
    void (*processClockEvent) (Instance instance, MillisecondTime time, ClockId clockIndex, bool hasValue, ParameterValue value);

    String name;
    String folder;

    /** The module's own resolver; null when it could not be loaded or is of another interface version. */
    FunctionLookup resolver = nullptr;

    /** A module of stubs; load fills in what the module provides. */
    ExternalModule (const char* moduleName, const char* moduleFolder);

    /** Opens <folder>/<name>.tmod/Contents/MacOS/<name> and takes its entry points; answers
        whether the module is usable (interface version 1). */
    bool load();
};

/** The common bases of an object built from a module: processing, its engine link and the
    events it receives. */
class ExternalBase : public ProcessInterface,
                     public EngineLink,
                     public EventTarget
{
};

/** A separately compiled patch object seen through the patcher-facing interfaces: every
    operation forwards to the module entry point of the same name with the module's instance. */
class ExternalLoader final : public ExternalBase
{
public:
    ~ExternalLoader() override;

    /** Makes a loader for the named module from the folder; the caller owns it. A module name
        may hold only letters, digits, '_' and '-'; a module that cannot be used is reported,
        is not kept, and gives a loader whose every operation does nothing. */
    static ExternalLoader* loadExternal (void* context, const char* name, const char* folder);

    /** Adds a named entry point to the runtime's registry. */
    static void registerFactory (const char* name, void* pointer);

    /** The engine service of that name for a module's code, or null. */
    static AnyFunction lookupEngineCallback (const char* name);

    /** True for a non-empty name of letters, digits, '_' and '-' only. */
    static bool isValidModuleName (const char* name) noexcept;

    ParameterIndex getNumParameters() const override;
    const char* getParameterName (ParameterIndex index) const override;
    const char* getParameterId (ParameterIndex index) const override;
    void getParameterInfo (ParameterIndex index, ParameterInfo* info) const override;
    ParameterValue getParameterValue (ParameterIndex index) override;
    void setParameterValue (ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    ParameterValue convertToNormalizedParameterValue (ParameterIndex index, ParameterValue value) const override;
    ParameterValue convertFromNormalizedParameterValue (ParameterIndex index, ParameterValue normalizedValue) const override;
    ParameterValue constrainParameterValue (ParameterIndex index, ParameterValue value) const override;

    void initialize() override;
    size_t getNumMidiInputPorts() const override;
    size_t getNumMidiOutputPorts() const override;
    size_t getNumInputChannels() const override;
    size_t getNumOutputChannels() const override;
    void prepareToProcess (double sampleRate, size_t maxBlockSize, bool force) override;
    void process (const SampleValue* const* inputs, size_t numInputs,
                  SampleValue* const* outputs, size_t numOutputs,
                  size_t frames) override;

    void processMidiEvent (MillisecondTime time, int port, const uint8_t* data, size_t length) override;
    void processClockEvent (MillisecondTime time, ClockId clockIndex, bool hasValue, ParameterValue value) override;

private:
    ExternalLoader() = default;

    std::shared_ptr<ExternalModule> module;
    ExternalModule::Instance instance = nullptr;
};

} // namespace Tessera
