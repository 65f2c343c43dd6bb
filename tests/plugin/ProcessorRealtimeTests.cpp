// The audio thread's side of the processor: CC mappings act in the chunk they arrive in, and a
// dense performance neither allocates nor locks while a kit loads, nor when the host moves its
// blocks to another thread.

#include "ProcessorTestHost.h"

#include "CapturingLogger.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace
{
    MidiCcMapping makeMapping (int ccNumber, const char* parameterId, float min = 0.0f, float max = 1.0f)
    {
        MidiCcMapping mapping;
        mapping.ccNumber = ccNumber;
        mapping.parameterIdentifier = parameterId;
        mapping.min = min;
        mapping.max = max;
        return mapping;
    }

    TEST (CcMapping, ReachesTheEngineInTheChunkItArrivesIn)
    {
        ProcessorDataFolders folders;
        ProcessorTestHost host (CustomAudioProcessor::chunkSize);
        host.getProcessor().getCcMapper().addMapping (makeMapping (21, "Spread"));
        host.play (16);

        const auto before = host.takeMessages ("Left Trig Points");
        ASSERT_FALSE (before.empty());

        host.processBlock();
        host.runMessageThread();
        ASSERT_TRUE (host.takeMessages ("Left Trig Points").empty());

        // One host block of one chunk: the patch answers a "Spread" change with new trig points.
        juce::MidiBuffer input;
        input.addEvent (juce::MidiMessage::controllerEvent (3, 21, 0), 0);
        host.processBlock (input);
        host.runMessageThread();

        const auto after = host.takeMessages ("Left Trig Points");
        ASSERT_EQ (after.size(), 1u);
        EXPECT_NE (after.front().values, before.back().values);
        EXPECT_FLOAT_EQ (host.getProcessor().getParameterState().getParameter ("Spread")->getValue(), 0.0f);
    }

    TEST (CcMapping, PassesTheControllerOnToThePatchAsWell)
    {
        ProcessorDataFolders folders;
        ProcessorTestHost host (CustomAudioProcessor::chunkSize);
        host.getProcessor().getCcMapper().addMapping (makeMapping (21, "Spread", 0.25f, 0.75f));
        host.play (4);

        juce::MidiBuffer input;
        input.addEvent (juce::MidiMessage::controllerEvent (1, 21, 127), 5);
        host.processBlock (input);

        EXPECT_FLOAT_EQ (host.getProcessor().getParameterState().getParameter ("Spread")->getValue(), 0.75f);
    }

    //==============================================================================
    /** Where a dense performance's fader and other controls move: from mapped CCs on the audio
        thread, or from host automation between blocks while the CCs map to nothing.
    */
    enum class ControlRoad
    {
        mappedCcs,
        hostAutomation
    };

    /** How the performance's kit change is asked for: by the host restoring a state, or by the
        user loading a preset.
    */
    enum class KitChange
    {
        hostRestore,
        preset
    };

    struct PerformanceCase
    {
        std::string name;
        int blockSize;
        ControlRoad road;
        KitChange kitChange = KitChange::hostRestore;
    };

    void PrintTo (const PerformanceCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    const std::array<std::pair<int, const char*>, 4> controls { { { 20, "Fader" }, { 21, "Spread" }, { 22, "Skew" }, { 23, "Group4 Gain" } } };

    /** The fader sweeps up and down in 254 steps, each control its own way. */
    int controlValue (size_t control, int step)
    {
        const auto sweep = step % 254 < 127 ? step % 254 : 253 - step % 254;
        return control == 0 ? sweep : (sweep * (int) (2 * control + 5)) % 128;
    }

    /** A dense performance: a note every 20 ms, and the four controls moving every 5 ms. */
    class DensePerformanceTest  : public testing::TestWithParam<PerformanceCase>
    {
    protected:
        static constexpr int samplesPerStep = 240;

        DensePerformanceTest()
        {
            if (GetParam().road == ControlRoad::mappedCcs)
                for (const auto& [cc, parameterId] : controls)
                    host.getProcessor().getCcMapper().addMapping (makeMapping (cc, parameterId));
        }

        juce::MidiBuffer performanceFor (juce::int64 blockStart, int numSamples) const
        {
            juce::MidiBuffer midi;

            for (int i = 0; i < numSamples; ++i)
            {
                const auto sample = blockStart + i;

                if (sample % 960 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (int) (sample / 960) % 20, (juce::uint8) 110), i);
                else if (sample % 960 == 480)
                    midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (int) (sample / 960) % 20), i);

                if (sample % samplesPerStep == 0)
                    for (size_t control = 0; control < controls.size(); ++control)
                        midi.addEvent (juce::MidiMessage::controllerEvent (1 + (int) control, controls[control].first,
                                                                           controlValue (control, (int) (sample / samplesPerStep))), i);
            }

            return midi;
        }

        void automate()
        {
            const auto step = (int) (position / samplesPerStep);

            for (size_t control = 0; control < controls.size(); ++control)
                host.getProcessor().getParameterState().getParameter (controls[control].second)
                    ->setValueNotifyingHost ((float) controlValue (control, step) / 127.0f);
        }

        void perform (int numBlocks, const ScopedHeapAllocationCounter* allocations = nullptr, const ScopedLockCounter* locks = nullptr)
        {
            for (int i = 0; i < numBlocks; ++i)
            {
                if (GetParam().road == ControlRoad::hostAutomation)
                    automate();

                host.processBlock (performanceFor (position, host.blockSize), allocations, locks);
                position += host.blockSize;
                host.runMessageThread();
            }
        }

        ProcessorDataFolders folders { ProcessorDataFolders::Content::factoryCopy };
        const juce::File secondKit = folders.copyDefaultKit ("Kit02");
        ProcessorTestHost host { GetParam().blockSize };
        juce::int64 position = 0;
    };

    // Nothing is freed there either: the blocks, events and lists of the kit change go back to be
    // freed off the audio thread. Where allocations or locks cannot be counted (under a sanitizer)
    // the performance still runs, for the sanitizer to watch the threads. A mapped CC notifies the parameter's listeners as
    // the host's own automation would, and the framework guards its listener lists with locks, so
    // locks are counted on the road that leaves the parameters to the host.
    TEST_P (DensePerformanceTest, NeitherAllocatesNorLocksOnTheAudioThreadWhileAKitLoads)
    {
        ASSERT_TRUE (host.playUntilKitLoaded());
        perform ((int) ProcessorTestHost::sampleRate * 2 / host.blockSize);

        // Asking for another kit empties every slot and fills it anew.
        const auto namingTheSecondKit = [this] (const juce::String& state)
        {
            return state.replace ("kit=\"Kit01\"", "kit=\"" + secondKit.getFileName() + "\"");
        };

        if (GetParam().kitChange == KitChange::hostRestore)
        {
            host.restoreState (namingTheSecondKit (host.saveState()));
        }
        else
        {
            auto& processor = host.getProcessor();
            const auto preset = processor.userFolder.getChildFile ("Second Kit.preset");
            ASSERT_TRUE (processor.savePreset (preset).wasOk());
            ASSERT_TRUE (preset.replaceWithText (namingTheSecondKit (preset.loadFileAsString())));
            processor.selectPreset (preset);
        }

        ScopedHeapAllocationCounter allocationCounter;
        ScopedLockCounter lockCounter;
        const auto* allocations = ScopedHeapAllocationCounter::isAvailable() ? &allocationCounter : nullptr;
        const auto* locks = ScopedLockCounter::isAvailable() && GetParam().road == ControlRoad::hostAutomation ? &lockCounter : nullptr;

        perform (1, allocations, locks);
        ASSERT_NE (host.getProcessor().getKitManager().getState(), KitManager::State::loaded);

        const auto giveUp = juce::Time::getMillisecondCounter() + 10000;

        while (juce::Time::getMillisecondCounter() < giveUp
               && ! (host.allSlotsFilled() && host.getProcessor().getKitManager().getState() == KitManager::State::loaded))
        {
            perform (1, allocations, locks);
        }

        perform ((int) ProcessorTestHost::sampleRate / host.blockSize, allocations, locks);

        EXPECT_TRUE (host.allSlotsFilled());
        EXPECT_FALSE (host.takeMessages ("Trig").empty());

        if (allocations == nullptr)
            GTEST_SKIP() << "allocations cannot be counted with this C library";

        EXPECT_EQ (host.audioThreadAllocations, 0);
        EXPECT_EQ (host.audioThreadFrees, 0);
        EXPECT_EQ (host.audioThreadLocks, 0);
    }

    INSTANTIATE_TEST_SUITE_P (CustomAudioProcessor,
                              DensePerformanceTest,
                              testing::Values (PerformanceCase { "MappedCcsIn32", 32, ControlRoad::mappedCcs },
                                               PerformanceCase { "MappedCcsIn100", 100, ControlRoad::mappedCcs },
                                               PerformanceCase { "MappedCcsIn512", 512, ControlRoad::mappedCcs },
                                               PerformanceCase { "AutomationIn32", 32, ControlRoad::hostAutomation },
                                               PerformanceCase { "AutomationIn512", 512, ControlRoad::hostAutomation },
                                               PerformanceCase { "AutomationIn1024", 1024, ControlRoad::hostAutomation },
                                               PerformanceCase { "AutomationIn2048", 2048, ControlRoad::hostAutomation },
                                               PerformanceCase { "AutomationIn4096", 4096, ControlRoad::hostAutomation },
                                               PerformanceCase { "PresetOfAnotherKitIn512", 512, ControlRoad::hostAutomation, KitChange::preset }),
                              [] (const testing::TestParamInfo<PerformanceCase>& info) { return info.param.name; });

    //==============================================================================
    // While the message thread lags, lists the patch sends give way to newer ones of their kind,
    // and hits merge into those whose light is still to flash. Nothing is lost, but the message
    // thread reports it, once for a stretch of polls rather than at every poll.
    TEST (CustomAudioProcessor, ReportsListsReplacedOrMergedFromTheMessageThreadAndSeldom)
    {
        ProcessorDataFolders folders;
        CapturingLogger logger;
        ProcessorTestHost host;

        const auto lag = [&host]
        {
            for (int block = 0; block < 600; ++block)
            {
                juce::MidiBuffer input;

                if (block % 20 == 0)
                    input.addEvent (juce::MidiMessage::noteOn (1, 36 + block / 20 % 4, (juce::uint8) 100), 0);

                host.processBlock (input);
            }
        };

        lag();
        const auto counts = host.getProcessor().getCoreObject().getOutgoingEventCounts();
        ASSERT_GT (counts.replacedLists, 0u);
        ASSERT_GT (counts.mergedLists, 0u);
        EXPECT_FALSE (logger.contains ("gave way"));

        host.runMessageThread();
        const auto expected = juce::String (counts.replacedLists) + " list messages from the patch gave way to newer ones and "
                            + juce::String (counts.mergedLists) + " hits were merged into pending ones before the message thread took them";
        EXPECT_TRUE (logger.contains (expected)) << logger.getLines().joinIntoString ("\n");

        lag();
        host.runMessageThread();
        const auto lines = logger.getLines();
        EXPECT_EQ (std::count_if (lines.begin(), lines.end(), [] (const juce::String& line) { return line.contains ("gave way"); }), 1)
            << lines.joinIntoString ("\n");
    }

    //==============================================================================
    struct FirstBlockCase
    {
        std::string name;
        int blockSize;
        bool preparedBefore;     // played at another block size, then prepared again
        bool kitLoaded;          // the default kit waits to be handed over in the first block
    };

    void PrintTo (const FirstBlockCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class FirstBlockTest  : public testing::TestWithParam<FirstBlockCase> {};

    // Some hosts make a new instance whenever they prepare the plug-in, so whatever the first
    // block does on the audio thread happens at every prepare. What the instance sent the patch
    // as it was made is taken in the first block, and must not be freed there either.
    TEST_P (FirstBlockTest, NeitherAllocatesNorFreesAfterPrepareToPlay)
    {
        if (! ScopedHeapAllocationCounter::isAvailable())
            GTEST_SKIP() << "allocations cannot be counted with this C library";

        ProcessorDataFolders folders (GetParam().kitLoaded ? ProcessorDataFolders::Content::factory : ProcessorDataFolders::Content::none);
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        auto& custom = dynamic_cast<CustomAudioProcessor&> (*processor);
        FakePlayHead playHead;
        playHead.position = HostPosition { 120.0, std::pair { 4, 4 }, 8.0, true };
        processor->setPlayHead (&playHead);

        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        const auto prepare = [&] (int blockSize)
        {
            processor->setRateAndBufferSizeDetails (48000.0, blockSize);
            processor->prepareToPlay (48000.0, blockSize);
        };

        const auto fillMidi = [&] (int blockSize)
        {
            midi.clear();

            for (int i = 0; i < blockSize; i += 7)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 28, (juce::uint8) 100), i);
        };

        if (GetParam().preparedBefore)
        {
            prepare (100);
            juce::AudioBuffer<float> buffer (2, 100);

            for (int block = 0; block < 50; ++block)
            {
                fillMidi (100);
                processor->processBlock (buffer, midi);
                custom.drainEngineEvents();
            }
        }

        if (GetParam().kitLoaded)
        {
            const auto giveUp = juce::Time::getMillisecondCounter() + 20000;

            while (custom.getKitManager().getState() != KitManager::State::loaded)
            {
                ASSERT_LT (juce::Time::getMillisecondCounter(), giveUp) << "the kit did not load";
                dispatchPendingMessages();
                juce::Thread::sleep (2);
            }
        }

        prepare (GetParam().blockSize);
        juce::AudioBuffer<float> buffer (2, GetParam().blockSize);
        buffer.clear();
        fillMidi (GetParam().blockSize);

        int allocations = 0, frees = 0;

        {
            ScopedHeapAllocationCounter counter;
            processor->processBlock (buffer, midi);
            allocations = counter.getNumAllocations();
            frees = counter.getNumFrees();
        }

        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (frees, 0);
    }

    INSTANTIATE_TEST_SUITE_P (CustomAudioProcessor,
                              FirstBlockTest,
                              testing::Values (FirstBlockCase { "NewInstanceIn32", 32, false, false },
                                               FirstBlockCase { "NewInstanceIn512", 512, false, false },
                                               FirstBlockCase { "NewInstanceIn4096", 4096, false, false },
                                               FirstBlockCase { "NewInstanceWithTheKitIn512", 512, false, true },
                                               FirstBlockCase { "PreparedAgainIn33", 33, true, false },
                                               FirstBlockCase { "PreparedAgainIn2048", 2048, true, false },
                                               FirstBlockCase { "PreparedAgainWithTheKitIn512", 512, true, true }),
                              [] (const testing::TestParamInfo<FirstBlockCase>& info) { return info.param.name; });

    //==============================================================================
    /** A thread of the host's that runs one job at a time for the test's thread, which waits
        until the job is done.
    */
    class HostThread
    {
    public:
        HostThread() : thread ([this] { run(); }) {}

        ~HostThread()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                quit = true;
            }

            changed.notify_all();
            thread.join();
        }

        void runAndWait (std::function<void()> jobToRun)
        {
            std::unique_lock<std::mutex> lock (mutex);
            job = std::move (jobToRun);
            changed.notify_all();
            changed.wait (lock, [this] { return job == nullptr; });
        }

    private:
        void run()
        {
            std::unique_lock<std::mutex> lock (mutex);

            while (true)
            {
                changed.wait (lock, [this] { return quit || job != nullptr; });

                if (quit)
                    return;

                job();
                job = nullptr;
                changed.notify_all();
            }
        }

        std::mutex mutex;
        std::condition_variable changed;
        std::function<void()> job;
        bool quit = false;
        std::thread thread;
    };

    // Hosts with a pool of audio threads run successive blocks on whichever thread is free. Every
    // block hands the engine something from the audio thread: the moving transport, the changes
    // of mapped controllers and the fader. Neither a thread's first block nor any later one may
    // allocate or free.
    TEST (CustomAudioProcessor, NeitherAllocatesNorFreesWhenBlocksRunOnAlternatingThreads)
    {
        if (! ScopedHeapAllocationCounter::isAvailable())
            GTEST_SKIP() << "allocations cannot be counted with this C library";

        ProcessorDataFolders folders;
        ProcessorTestHost host;

        for (const auto& [cc, parameterId] : controls)
            host.getProcessor().getCcMapper().addMapping (makeMapping (cc, parameterId));

        ASSERT_TRUE (host.playUntilKitLoaded());

        juce::int64 position = 0;

        const auto blockOn = [&] (HostThread* thread)
        {
            host.playHead.position = HostPosition { 120.0, std::pair { 4, 4 }, (double) position / ProcessorTestHost::sampleRate * 2.0, true };

            juce::MidiBuffer input;
            input.addEvent (juce::MidiMessage::noteOn (1, 36 + (int) (position / host.blockSize) % 20, (juce::uint8) 100), 3);

            for (size_t control = 0; control < controls.size(); ++control)
                input.addEvent (juce::MidiMessage::controllerEvent (1, controls[control].first,
                                                                    controlValue (control, (int) (position / host.blockSize))), 7);

            const auto block = [&]
            {
                const ScopedHeapAllocationCounter counter;
                host.processBlock (input, &counter);
            };

            if (thread != nullptr)
                thread->runAndWait (block);
            else
                block();

            position += host.blockSize;
            host.runMessageThread();
        };

        for (int i = 0; i < 16; ++i)
            blockOn (nullptr);

        HostThread first, second, third;

        for (int i = 0; i < 200; ++i)
            blockOn (i % 2 == 0 ? &first : &second);

        for (int i = 0; i < 200; ++i)
            blockOn (i % 3 == 0 ? &third : i % 3 == 1 ? &first : &second);

        EXPECT_FALSE (host.takeMessages ("Trig").empty());
        EXPECT_EQ (host.audioThreadAllocations, 0);
        EXPECT_EQ (host.audioThreadFrees, 0);
    }
} // namespace
