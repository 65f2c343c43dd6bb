#include "TesseraList.h"
#include "TesseraRegistry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

// This binary uses the runtime the way the plug-in does, through its lists and platform, and
// never calls the registry itself: the static linker keeps only what is referenced, so the
// registry is looked up by name at run time rather than called.
TEST (RegistryLink, ABinaryThatNeverCallsTheRegistryStillHasItsEntries)
{
    Tessera::list values;
    values.push (1.0);
    ASSERT_EQ (values.size(), 1u);

    using GetEntries = const std::vector<Tessera::RegistryEntry>& (*)();
    auto* getEntries = reinterpret_cast<GetEntries> (dlsym (RTLD_DEFAULT, "_ZN7Tessera18getRegistryEntriesEv"));
    ASSERT_NE (getEntries, nullptr) << "the registry was left out of the binary";

    std::vector<std::string> names;

    for (const auto& entry : getEntries())
        names.push_back (entry.name);

   #if TESSERA_EXTERNAL_LOADER
    EXPECT_EQ (names, (std::vector<std::string> { "ExternalLoaderFactory", "console" }));
   #else
    EXPECT_EQ (names, std::vector<std::string> { "console" });
   #endif
}
