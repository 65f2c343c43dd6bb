// The default kit loads into the real patch as a host runs the plug-in, and the processor's
// tear-down while a kit loads.

#include "ProcessorTestHost.h"

#include "SampleBufferIds.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gmock/gmock.h>

#include <chrono>
#include <cmath>

namespace
{
    struct Balance
    {
        double left = 0.0;
        double right = 0.0;
    };

    Balance energyOf (const std::array<std::vector<float>, 2>& output)
    {
        Balance balance;

        for (size_t i = 0; i < output[0].size(); ++i)
        {
            balance.left += (double) output[0][i] * output[0][i];
            balance.right += (double) output[1][i] * output[1][i];
        }

        return balance;
    }

    class DefaultKitTest  : public testing::Test
    {
    protected:
        /** Fires a slot as a MIDI note would (Base Note 36 plus the slot's default note), once the
            last hit has died away, and returns the energy of the next half second on each side.
        */
        Balance fireSlot (int slot)
        {
            host.play ((int) ProcessorTestHost::sampleRate / host.blockSize);
            host.clearOutput();

            juce::MidiBuffer note;
            note.addEvent (juce::MidiMessage::noteOn (1, 36 + slot, (juce::uint8) 127), 0);
            host.processBlock (note);
            host.play ((int) (ProcessorTestHost::sampleRate / 2) / host.blockSize);
            return energyOf (host.output);
        }

        ProcessorDataFolders folders;
        ProcessorTestHost host;
    };

    TEST_F (DefaultKitTest, FillsEverySampleSlotWithItsSample)
    {
        ASSERT_TRUE (host.playUntilKitLoaded());

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        const auto sampleFolder = ProcessorDataFolders::getFactoryContent().getChildFile ("Kits/Pellwick/Kit01");
        const auto& slots = host.getEngine().getExternalDataRefList();
        ASSERT_EQ (slots.size(), 28u);

        for (size_t index = 0; index < slots.size(); ++index)
        {
            const auto id = juce::String (slots[index]->id.c_str());
            SCOPED_TRACE (id);
            EXPECT_EQ (id, sampleBufferIds[(int) index]);

            std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (sampleFolder.getChildFile (id + ".wav")));
            ASSERT_NE (reader, nullptr);

            const auto& record = *slots[index]->dataRef;
            EXPECT_NE (record.data, nullptr);
            EXPECT_EQ (record.dataType.kind, Tessera::DataType::Float32Audio);
            EXPECT_EQ (record.dataType.channels, (uint64_t) reader->numChannels);
            EXPECT_EQ (record.dataType.samplerate, reader->sampleRate);
            EXPECT_EQ (record.sizeInBytes, (uint64_t) reader->lengthInSamples * reader->numChannels * sizeof (float));
        }
    }

    // The kit's lists reach the patch in slot order: its pans put the stereo SHAKEA_L to the
    // left and SHAKEA_R to the right, though the patch starts with every pan in the middle.
    TEST_F (DefaultKitTest, HitsPlayWithTheKitsSettings)
    {
        ASSERT_TRUE (host.playUntilKitLoaded());

        const auto left = fireSlot (16);
        EXPECT_GT (left.left, 1.5 * left.right) << left.left << " " << left.right;
        EXPECT_GT (left.right, 0.0);

        const auto right = fireSlot (17);
        EXPECT_GT (right.right, 1.5 * right.left) << right.left << " " << right.right;
        EXPECT_GT (right.left, 0.0);
    }

    TEST_F (DefaultKitTest, EveryHitSounds)
    {
        ASSERT_TRUE (host.playUntilKitLoaded());

        for (int slot = 0; slot < 20; ++slot)
        {
            const auto energy = fireSlot (slot);
            EXPECT_GT (energy.left + energy.right, 1.0) << sampleBufferIds[slot];
        }
    }

    //==============================================================================
    class TearDownDuringKitLoadTest  : public testing::TestWithParam<int> {};

    // The processor goes while the worker is somewhere in the kit, after a given number of blocks
    // has installed what it had handed over so far.
    TEST_P (TearDownDuringKitLoadTest, ReturnsWithinTheTimeoutsAndGivesBackEveryBlock)
    {
        ProcessorDataFolders folders;
        auto host = std::make_unique<ProcessorTestHost>();
        const auto ledger = host->getProcessor().getKitManager().getBlockLedger();

        for (int block = 0; block < GetParam(); ++block)
        {
            host->processBlock();
            juce::Thread::sleep (1);
        }

        const auto start = std::chrono::steady_clock::now();
        host.reset();
        const auto elapsed = std::chrono::steady_clock::now() - start;

        EXPECT_LT (elapsed, std::chrono::milliseconds (VersionChecker::stopTimeoutMs + KitManager::stopTimeoutMs));
        EXPECT_EQ (ledger->getNumOutstanding(), 0);
    }

    INSTANTIATE_TEST_SUITE_P (CustomAudioProcessor, TearDownDuringKitLoadTest, testing::Values (0, 1, 2, 3, 5, 8, 13, 21));
} // namespace
