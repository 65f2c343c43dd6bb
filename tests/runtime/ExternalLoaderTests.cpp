/*
 * Checks the start-up registry and, where external loading is compiled in, how modules are found,
 * loaded, refused and connected to an engine. A loader is obtained for every name, usable or not:
 * one without a usable module answers through stubs, which expectStubs verifies. The module tests
 * rely on prebuilt bundles in moduleFolder, chiefly TessEcho, whose parameters and outputs reveal
 * whether calls really reached it. Engine services travel the other way, looked up by name and
 * called with the loader as the handle.
 */
#include "TesseraPlatform.h"
#include "TesseraRegistry.h"

#if TESSERA_EXTERNAL_LOADER
 #include "TesseraEngine.h"
 #include "TesseraExternalLoader.h"
#endif

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

using namespace Tessera;

namespace
{
    // Compares names by content, returns the first match, and gives nullptr when there is none.
    const RegistryEntry* findEntry (const char* name)
    {
        for (const auto& entry : getRegistryEntries())
            if (std::strcmp (entry.name, name) == 0)
                return &entry;

        return nullptr;
    }
}

TEST (Registry, TheConsoleIsRegisteredAtStartUp)
{
    const auto* entry = findEntry ("console");
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->pointer, &console);
}

TEST (Registry, LongNamesAreCutTo255Characters)
{
    const std::string longName (300, 'x');
    // The new entry is read back as the last one, so nothing else may register between these two
    // statements. It goes behind the start-up entries, whose positions another test checks.
    registerEntry (longName.c_str(), nullptr);

    EXPECT_EQ (std::strlen (getRegistryEntries().back().name), 255u);
}

#if TESSERA_EXTERNAL_LOADER

namespace
{
    const std::string moduleFolder = TESSERA_TEST_MODULE_FOLDER;

    // Takes ownership of the loader made by the factory. Callers dereference the result at once,
    // so even a refused name has to yield an object.
    std::unique_ptr<ExternalLoader> load (const std::string& name, const std::string& folder = moduleFolder)
    {
        return std::unique_ptr<ExternalLoader> (ExternalLoader::loadExternal (nullptr, name.c_str(), folder.c_str()));
    }

    // The lookup gives an untyped pointer and the cast is unchecked, so Function must match the
    // service's real signature exactly.
    template <typename Function>
    Function service (const char* name)
    {
        return reinterpret_cast<Function> (ExternalLoader::lookupEngineCallback (name));
    }

    /** Every operation of a loader whose module could not be used does nothing and answers 0. */
    void expectStubs (ExternalLoader& loader)
    {
        // The 0.5 and the 9.0 values are markers: a stub that cleared the info or the output
        // buffer, instead of leaving them alone, would change them.
        ParameterInfo info;
        info.initialValue = 0.5;
        double channel[4] = { 9.0, 9.0, 9.0, 9.0 };
        SampleValue* outputs[] = { channel };

        loader.initialize();
        loader.setParameterValue (0, 1.0, 0.0);
        loader.getParameterInfo (0, &info);
        loader.process (nullptr, 0, outputs, 1, 4);

        EXPECT_EQ (loader.getNumParameters(), 0);
        EXPECT_EQ (loader.getParameterValue (0), 0.0);
        EXPECT_EQ (loader.getParameterName (0), nullptr);
        EXPECT_EQ (loader.constrainParameterValue (0, 0.7), 0.0);
        EXPECT_EQ (loader.getNumOutputChannels(), 0u);
        EXPECT_EQ (loader.getNumMidiInputPorts(), 0u);
        EXPECT_EQ (info.initialValue, 0.5);
        EXPECT_EQ (channel[0], 9.0);
    }
}

TEST (Registry, TheLoaderFactoryIsRegisteredBeforeTheConsole)
{
    const auto& entries = getRegistryEntries();
    ASSERT_GE (entries.size(), 2u);
    EXPECT_STREQ (entries[0].name, "ExternalLoaderFactory");
    // The factory has to sit at index 0 and the console at index 1, so this depends on the order
    // in which the two register themselves at start-up.
    EXPECT_EQ (entries[0].pointer, reinterpret_cast<void*> (&ExternalLoader::loadExternal));
    EXPECT_STREQ (entries[1].name, "console");
}

TEST (ExternalLoader, AModuleLoadsAndAnswersThroughWhatItProvides)
{
    auto loader = load ("TessEcho");

    EXPECT_EQ (loader->getNumParameters(), 3);
    EXPECT_EQ (loader->getNumOutputChannels(), 2u);

    // TessEcho writes parameter 0 to its outputs: after setting 0.25, the last left sample and the
    // first right sample must both read 0.25.
    loader->setParameterValue (0, 0.25, 0.0);
    EXPECT_EQ (loader->getParameterValue (0), 0.25);

    double left[4] {};
    double right[4] {};
    SampleValue* outputs[] = { left, right };
    loader->process (nullptr, 0, outputs, 2, 4);
    EXPECT_EQ (left[3], 0.25);
    EXPECT_EQ (right[0], 0.25);

    // What the module does not provide is a stub.
    EXPECT_EQ (loader->getNumInputChannels(), 0u);
    EXPECT_EQ (loader->getParameterName (0), nullptr);
    EXPECT_EQ (loader->convertToNormalizedParameterValue (0, 0.5), 0.0);
}

TEST (ExternalLoader, ALoadedModuleIsReusedWhateverTheFolder)
{
    auto first = load ("TessEcho");
    // This folder does not exist, so the three parameters seen below can only come from the module
    // that is already loaded. Each loader still has its own state: the first reads 3.0 for
    // parameter 1 and the second 0.0.
    auto second = load ("TessEcho", "/nonexistent");

    first->setParameterValue (1, 3.0, 0.0);

    EXPECT_EQ (second->getNumParameters(), 3);
    EXPECT_EQ (second->getParameterValue (1), 0.0);
    EXPECT_EQ (first->getParameterValue (1), 3.0);
}

TEST (ExternalLoader, ModulesThatCannotBeUsedGiveStubs)
{
    const char* const names[] =
    {
        "TessOldVersion",   // reports interface version 2
        "TessNoEntry",      // exports no initialiser
        "TessMissing",      // no such bundle
    };

    for (auto* name : names)
    {
        SCOPED_TRACE (name);
        expectStubs (*load (name));
    }
}

TEST (ExternalLoader, NamesThatAreNotASinglePlainComponentAreRefused)
{
    struct Case
    {
        const char* name;
        bool valid;
    };

    const Case cases[] =
    {
        { "TessEcho",        true },
        { "a-b_9",           true },
        { "",                false },
        { "..",              false },
        { "../TessEcho",     false },
        { "modules/TessEcho", false },
        { "Tess.Echo",       false },
        { "Tess Echo",       false },
        { "Tess\xc3\xa9",    false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The rule is checked twice: directly, and through a load that must end in stubs.
        // Separators and dots are refused, so a name such as "../TessEcho" cannot lead out of the
        // module folder.
        EXPECT_EQ (ExternalLoader::isValidModuleName (c.name), c.valid);

        if (! c.valid)
            expectStubs (*load (c.name));
    }
}

TEST (ExternalLoader, AFailedLoadIsNotKept)
{
    namespace fs = std::filesystem;
    // The process id keeps simultaneous test runs apart, and removing the folder first clears what
    // an interrupted run left behind.
    const auto folder = fs::path (::testing::TempDir()) / ("tessera-late-module-" + std::to_string (getpid()));
    fs::remove_all (folder);
    // The bundle's folders exist but hold no binary yet, so the first load has to fail.
    fs::create_directories (folder / "TessLate.tmod/Contents/MacOS");

    expectStubs (*load ("TessLate", folder.string()));

    // Putting the echo binary in place under the late name makes the same request loadable. Had
    // the failure been remembered, the second load would still report 0 parameters instead of 3.
    fs::copy_file (fs::path (moduleFolder) / "TessEcho.tmod/Contents/MacOS/TessEcho",
                   folder / "TessLate.tmod/Contents/MacOS/TessLate");

    EXPECT_EQ (load ("TessLate", folder.string())->getNumParameters(), 3);
    fs::remove_all (folder);
}

TEST (ExternalLoader, TheModuleReachesTheEngineThroughItsHandle)
{
    Engine engine;
    engine.prepareToProcess (48000.0, 32, true);

    double left[32] {};
    double right[32] {};
    SampleValue* outputs[] = { left, right };
    // One block moves the engine's time above zero; at zero, the comparison with parameter 2 below
    // could hold without the module ever asking the engine.
    engine.process (nullptr, 0, outputs, 2, 32, nullptr, nullptr);
    ASSERT_GT (engine.getCurrentTime(), 0.0);

    auto loader = load ("TessEcho");
    loader->setEngineAndParent (&engine, nullptr);
    loader->initialize();

    EXPECT_EQ (loader->getParameterValue (2), engine.getCurrentTime());

    using ScheduleClock = void (*) (ExternalLoader*, ClockId, MillisecondTime);
    const auto before = engine.getNumScheduledEvents();
    // The event is due 10 ms ahead and no block runs before the count is read again, so it must
    // still be pending and raise the count by exactly one.
    service<ScheduleClock> ("scheduleClockEvent") (loader.get(), 4, engine.getCurrentTime() + 10.0);
    EXPECT_EQ (engine.getNumScheduledEvents(), before + 1);
}

TEST (ExternalLoader, EngineServicesAreFoundByName)
{
    const char* const names[] =
    {
        "getInterfaceVersion", "scheduleClockEvent", "scheduleClockEventWithValue", "flushClockEvents",
        "flushClockEventsWithValue", "sendMidiEvent", "sendMidiEventList", "getCurrentTime",
        "sendOutlet", "log", "getPlatformInterface"
    };

    for (auto* name : names)
        EXPECT_NE (ExternalLoader::lookupEngineCallback (name), nullptr) << name;

    EXPECT_EQ (ExternalLoader::lookupEngineCallback ("process"), nullptr);

    int32_t major = 0;
    // Starts at 7 because the expected answer is 0; with a zero start, a service that did not
    // write it would go unnoticed.
    int32_t minor = 7;
    service<void (*) (int32_t*, int32_t*)> ("getInterfaceVersion") (&major, &minor);
    EXPECT_EQ (major, 1);
    EXPECT_EQ (minor, 0);

    PlatformInterface* platform = nullptr;
    service<void (*) (PlatformInterface**)> ("getPlatformInterface") (&platform);
    EXPECT_EQ (platform, currentPlatform);
}

#endif
