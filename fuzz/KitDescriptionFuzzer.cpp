// A kit description found in the "Kits" folder: the kit manager scans it at construction, and
// every kit the scan lists is loaded into a real engine with the patch installed, samples and slot
// settings included, while the engine's blocks run. The description sits beside the sample folder
// of a small, valid kit, so that loading reaches the samples.

#include "FuzzSupport.h"

#include "KestrivelPatch.h"
#include "KitManager.h"
#include "TesseraEngine.h"

#include <array>
#include <cmath>
#include <memory>

namespace
{
    constexpr size_t blockSize = 32;

    const juce::String provider ("Fuzz");
    const juce::String identifier ("Input");

    juce::File getKitsFolder()
    {
        return Fuzz::getScratchFolder().getChildFile ("Kits");
    }

    class EngineWithPatch
    {
    public:
        EngineWithPatch()
        {
            engine.setPatcher (std::make_unique<Tessera::KestrivelPatch>());
            engine.prepareToProcess (44100.0, blockSize, false);
        }

        void runBlock()
        {
            engine.processBlock (nullptr, 0, outputPointers.data(), outputPointers.size(), blockSize, nullptr, nullptr);
        }

        Tessera::Engine engine;

    private:
        std::array<std::array<Tessera::SampleValue, blockSize>, 2> outputs {};
        std::array<Tessera::SampleValue*, 2> outputPointers { outputs[0].data(), outputs[1].data() };
    };

    /** The per-slot lists go to the patch's inports as they are, so whatever a description says
        must arrive there as finite numbers.
    */
    KitSlotSettings::SentList sendList (const juce::String& inport, const std::vector<float>& values)
    {
        for (const auto value : values)
            if (! std::isfinite (value))
                Fuzz::fail ("the kit sent " + juce::String (value) + " to " + inport);

        return {};
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Fuzz::isolateDataFolders (false);

    // The samples the description may name; the description itself is replaced by each input.
    Fuzz::writeSmallKit (getKitsFolder(), provider, identifier);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Fuzz::writeInput (getKitsFolder().getChildFile (provider).getChildFile (identifier + ".xml"), data, size);

    EngineWithPatch patch;
    KitManager manager (patch.engine, sendList, getKitsFolder());

    for (const auto& kit : manager.getKits())
    {
        manager.loadKit (kit);

        Fuzz::waitUntil ([&]
        {
            patch.runBlock();
            const auto loaded = manager.getLoadedKit();
            return manager.getState() == KitManager::State::loaded && loaded.has_value() && loaded->file == kit.file;
        },
        "the kit to load");
    }

    patch.runBlock();
    return 0;
}
