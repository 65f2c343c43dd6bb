// Hostile sample files in the default kit, loaded into a running processor; values that are not
// finite reaching a kit slot; a processor destroyed while its worker is held mid-kit; and a
// request for the kit that is loaded.

#include "ProcessorTestHost.h"

#include "CapturingLogger.h"
#include "SampleFiles.h"
#include "Watchdog.h"

#include "SampleBlockLedger.h"
#include "SampleBufferIds.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace
{
    constexpr int numSlots = 28;

    /** TRIG_06L, among the left points, is the slot the tests break. */
    constexpr int brokenSlot = 5;

    int countFilledSlots (ProcessorTestHost& host)
    {
        int filled = 0;

        for (const auto* slot : host.getEngine().getExternalDataRefList())
            if (slot->currentData != nullptr && slot->dataRef->data != nullptr)
                ++filled;

        return filled;
    }

    bool isSlotFilled (ProcessorTestHost& host, int slot)
    {
        const auto* ref = host.getEngine().getExternalDataRefList()[(size_t) slot];
        return ref->currentData != nullptr && ref->dataRef->data != nullptr;
    }

    /** Plays until the kit manager has read the default kit and the given number of slots hold
        a block; false when ten seconds pass first.
    */
    bool playUntilLoadedWith (ProcessorTestHost& host, int numFilledSlots)
    {
        return host.playUntil ([&]
        {
            const auto& kits = host.getProcessor().getKitManager();
            return kits.getState() == KitManager::State::loaded && kits.getLoadedIndex() >= 0
                && countFilledSlots (host) == numFilledSlots;
        });
    }

    /** Fires every one of the 20 hits once, a tenth of a second apart, as MIDI notes from 36. */
    void fireEveryHit (ProcessorTestHost& host)
    {
        for (int slot = 0; slot < 20; ++slot)
        {
            juce::MidiBuffer note;
            note.addEvent (juce::MidiMessage::noteOn (1, 36 + slot, (juce::uint8) 127), 0);
            host.processBlock (note);
            host.runMessageThread();
            host.play ((int) (ProcessorTestHost::sampleRate / 10) / host.blockSize);
        }
    }

    struct Levels
    {
        bool finite = true;
        double peak = 0.0;
        double energy = 0.0;
    };

    Levels levelsOf (const std::array<std::vector<float>, 2>& output)
    {
        Levels levels;

        for (const auto& channel : output)
        {
            for (const auto value : channel)
            {
                levels.finite = levels.finite && std::isfinite (value);
                levels.peak = std::max (levels.peak, (double) std::abs (value));
                levels.energy += (double) value * value;
            }
        }

        return levels;
    }

    //==============================================================================
    class HostileSampleInAKit  : public ::testing::TestWithParam<SampleFiles::HostileCase>
    {
    };

    TEST_P (HostileSampleInAKit, IsSkippedWithALogLineNamingItAndTheRestOfTheKitPlays)
    {
        const auto& hostile = GetParam();
        CapturingLogger logger;
        ProcessorDataFolders folders { ProcessorDataFolders::Content::factoryCopy };
        const auto file = folders.getDefaultKitSamples().getChildFile (sampleBufferIds[brokenSlot] + ".wav");
        hostile.write (file);

        const Watchdog watchdog (std::string ("a processor loading a kit with ") + hostile.name);
        ProcessorTestHost host;
        ASSERT_TRUE (playUntilLoadedWith (host, numSlots - 1)) << logger.getLines().joinIntoString ("\n");
        EXPECT_FALSE (isSlotFilled (host, brokenSlot));

        const auto lines = logger.getLines();
        const auto named = std::any_of (lines.begin(), lines.end(), [&] (const juce::String& line)
        {
            return line.contains (file.getFullPathName()) && line.contains (hostile.refusal);
        });

        EXPECT_TRUE (named) << lines.joinIntoString ("\n");

        host.clearOutput();
        fireEveryHit (host);
        const auto levels = levelsOf (host.output);
        EXPECT_TRUE (levels.finite);
        EXPECT_GT (levels.energy, 1.0);
    }

    INSTANTIATE_TEST_SUITE_P (CustomAudioProcessor, HostileSampleInAKit, ::testing::ValuesIn (SampleFiles::getHostileCases()),
                              [] (const auto& info) { return std::string (info.param.name); });

    //==============================================================================
    // The decoder makes every value of the file finite and keeps it within +/-16: a sample of
    // NaNs, infinities and 1e30 plays as a loud but bounded hit.
    TEST (CustomAudioProcessor, ASampleOfValuesThatAreNotFiniteOrHugePlaysFiniteAndBounded)
    {
        CapturingLogger logger;
        ProcessorDataFolders folders { ProcessorDataFolders::Content::factoryCopy };
        const auto file = folders.getDefaultKitSamples().getChildFile (sampleBufferIds[0] + ".wav");

        std::vector<float> values;

        for (int i = 0; i < 4800; ++i)
        {
            const auto nan = std::numeric_limits<float>::quiet_NaN();
            const auto inf = std::numeric_limits<float>::infinity();
            const float pattern[] = { 0.5f, nan, inf, -inf, 1.0e30f, -1.0e30f, -0.5f, 0.25f };
            values.push_back (pattern[i % 8]);
        }

        SampleFiles::Riff().format (3, 1, 32).chunk ("data", SampleFiles::littleEndianFloats (values)).writeTo (file);

        ProcessorTestHost host;
        ASSERT_TRUE (playUntilLoadedWith (host, numSlots));
        EXPECT_TRUE (logger.contains (file.getFullPathName() + ": 1800 values that were not finite numbers were made 0"))
            << logger.getLines().joinIntoString ("\n");
        EXPECT_TRUE (logger.contains (file.getFullPathName() + ": 1200 values outside -16 to 16 were clamped"));

        host.clearOutput();
        juce::MidiBuffer note;
        note.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        host.processBlock (note);
        host.play ((int) (ProcessorTestHost::sampleRate / 4) / host.blockSize);

        const auto levels = levelsOf (host.output);
        EXPECT_TRUE (levels.finite);
        EXPECT_GT (levels.peak, 1.0);
        EXPECT_LT (levels.peak, 1000.0);
    }

    //==============================================================================
    // The worker is held in the middle of the kit, where it reports the named pipe; the processor
    // goes, and the worker stops on being asked to, so nothing has to kill it.
    TEST (CustomAudioProcessor, DestroyedWhileItsWorkerIsHeldMidKitItStopsWithoutAForcedKill)
    {
        CapturingLogger logger;
        ProcessorDataFolders folders { ProcessorDataFolders::Content::factoryCopy };
        const auto& pipe = SampleFiles::getHostileCases();
        const auto namedPipe = std::find_if (pipe.begin(), pipe.end(), [] (const auto& c) { return juce::String (c.name) == "NamedPipe"; });
        ASSERT_NE (namedPipe, pipe.end());
        namedPipe->write (folders.getDefaultKitSamples().getChildFile (sampleBufferIds[brokenSlot] + ".wav"));
        logger.holdAt (namedPipe->refusal);

        auto host = std::make_unique<ProcessorTestHost>();
        auto ledger = host->getProcessor().getKitManager().getBlockLedger();
        const std::weak_ptr<const SampleBlockLedger> watched = ledger;
        ASSERT_TRUE (logger.holding.wait (10000));

        for (int block = 0; block < 4; ++block)
            host->play (1);

        const auto start = std::chrono::steady_clock::now();
        host.reset();
        const auto elapsed = std::chrono::steady_clock::now() - start;

        EXPECT_LT (elapsed, std::chrono::milliseconds (KitManager::stopTimeoutMs));
        EXPECT_FALSE (logger.contains ("did not stop in time"));
        EXPECT_EQ (ledger->getNumOutstanding(), 0);

        // Nothing else holds the ledger: it goes, and frees the blocks it was given back.
        ledger.reset();
        EXPECT_TRUE (watched.expired());
    }

    //==============================================================================
    /** Fires slot 0 from silence and returns what follows, from its first sound on. */
    std::vector<float> hitFromSilence (ProcessorTestHost& host)
    {
        host.play ((int) ProcessorTestHost::sampleRate / host.blockSize);
        host.clearOutput();

        juce::MidiBuffer note;
        note.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
        host.processBlock (note);
        host.play ((int) (ProcessorTestHost::sampleRate / 4) / host.blockSize);

        const auto& left = host.output[0];
        const auto first = std::find_if (left.begin(), left.end(), [] (float v) { return v != 0.0f; });
        return std::vector<float> (first, left.end());
    }

    // A block below the decoder, put straight into a kit slot, still cannot poison the mix: the
    // filters drop what is not finite. Once a clean kit is back, a hit sounds exactly as it does
    // in a processor that never met a NaN.
    TEST (CustomAudioProcessor, NaNsPutStraightIntoASlotStayOutOfTheMixAndACleanKitSoundsRightAtOnce)
    {
        ProcessorDataFolders folders { ProcessorDataFolders::Content::factoryCopy };
        const auto cleanKit = folders.copyDefaultKit ("Kit02");

        std::vector<float> expected;

        {
            ProcessorTestHost reference;
            ASSERT_TRUE (reference.playUntilKitLoaded());
            expected = hitFromSilence (reference);
            ASSERT_GT (expected.size(), 1000u);
        }

        ProcessorTestHost host;
        ASSERT_TRUE (host.playUntilKitLoaded());

        // The slot's own sample, with every eighth value not a number.
        const auto* slot = host.getEngine().getExternalDataRefList()[0];
        const auto numValues = (size_t) slot->dataRef->sizeInBytes / sizeof (float);
        auto* block = new float[numValues];
        std::copy_n (reinterpret_cast<const float*> (slot->dataRef->data), numValues, block);

        for (size_t i = 0; i < numValues; i += 8)
            block[i] = std::numeric_limits<float>::quiet_NaN();

        ASSERT_TRUE (host.getEngine().getExternalDataEvents().enqueue (
            Tessera::ExternalDataEvent ("TRIG_01L", reinterpret_cast<char*> (block), numValues * sizeof (float), slot->dataRef->dataType,
                                        Tessera::ExternalDataEvent::Install, [] (const char*, char* data) { delete[] reinterpret_cast<float*> (data); })));

        const auto poisoned = hitFromSilence (host);
        const auto poisonedLevels = levelsOf ({ host.output[0], host.output[1] });
        EXPECT_TRUE (poisonedLevels.finite);
        EXPECT_GT (poisonedLevels.energy, 0.0);

        host.restoreState (host.saveState().replace ("kit=\"Kit01\"", "kit=\"" + cleanKit.getFileName() + "\""));
        ASSERT_TRUE (host.playUntil ([&host]
        {
            const auto loaded = host.getProcessor().getKitManager().getLoadedKit();
            return loaded.has_value() && loaded->getIdentifier() == "Kit02" && host.allSlotsFilled()
                && host.getProcessor().getKitManager().getState() == KitManager::State::loaded;
        }));

        const auto clean = hitFromSilence (host);
        ASSERT_EQ (clean.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ (clean[i], expected[i]) << i;
    }

    //==============================================================================
    /** A request that names the kit that is loaded, with what it changes besides. */
    struct LoadedKitRequestCase
    {
        std::string name;
        std::function<void (ProcessorTestHost&)> request;
        std::optional<std::pair<const char*, float>> changedParameter;
    };

    void PrintTo (const LoadedKitRequestCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class LoadedKitRequestTest  : public testing::TestWithParam<LoadedKitRequestCase> {};

    // A host that restores the state it has just saved, or a preset of the kit that is loaded,
    // asks for that kit: no slot is emptied or filled, and the audio thread neither allocates nor
    // frees, also while the patch takes the preset's parameters.
    TEST_P (LoadedKitRequestTest, LeavesTheKitAsItIs)
    {
        ProcessorDataFolders folders;
        ProcessorTestHost host;
        ASSERT_TRUE (host.playUntilKitLoaded());

        std::vector<const char*> blocks;

        for (const auto* slot : host.getEngine().getExternalDataRefList())
            blocks.push_back (slot->dataRef->data);

        const auto ledger = host.getProcessor().getKitManager().getBlockLedger();
        const auto takenBack = ledger->getNumTakenBack();

        ScopedHeapAllocationCounter counter;
        const auto* allocations = ScopedHeapAllocationCounter::isAvailable() ? &counter : nullptr;
        GetParam().request (host);

        for (int block = 0; block < (int) ProcessorTestHost::sampleRate / 2 / host.blockSize; ++block)
        {
            host.processBlock ({}, allocations);
            host.runMessageThread();
        }

        std::vector<const char*> after;

        for (const auto* slot : host.getEngine().getExternalDataRefList())
            after.push_back (slot->dataRef->data);

        EXPECT_EQ (after, blocks);
        EXPECT_EQ (ledger->getNumTakenBack(), takenBack);
        EXPECT_EQ (host.getProcessor().getKitManager().getState(), KitManager::State::loaded);

        if (const auto& changed = GetParam().changedParameter)
        {
            EXPECT_FLOAT_EQ (*host.getProcessor().getParameterState().getRawParameterValue (changed->first), changed->second);
        }

        if (allocations == nullptr)
            GTEST_SKIP() << "allocations cannot be counted with this C library";

        EXPECT_EQ (host.audioThreadAllocations, 0);
        EXPECT_EQ (host.audioThreadFrees, 0);
    }

    INSTANTIATE_TEST_SUITE_P (CustomAudioProcessor,
                              LoadedKitRequestTest,
                              testing::Values (LoadedKitRequestCase { "RestoringTheSameState",
                                                                      [] (ProcessorTestHost& host) { host.restoreState (host.saveState()); },
                                                                      std::nullopt },
                                               // A factory preset of the default kit, whose "Skew" differs from the default.
                                               LoadedKitRequestCase { "LoadingAPresetOfTheLoadedKit",
                                                                      [] (ProcessorTestHost& host)
                                                                      {
                                                                          auto& processor = host.getProcessor();
                                                                          processor.selectPreset (processor.factoryFolder.getChildFile ("Skewed Up.preset"));
                                                                      },
                                                                      std::pair { "Skew", 0.5f } }),
                              [] (const testing::TestParamInfo<LoadedKitRequestCase>& info) { return info.param.name; });
} // namespace
