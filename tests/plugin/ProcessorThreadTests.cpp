// The processor as a host runs it, with its blocks on an audio thread of their own while the test's
// thread is the message thread, so that the thread sanitizer sees the two meet wherever they
// share something: a kit loading during blocks, MIDI learn, host automation from either thread,
// the update check, and the patch's messages relayed to a listener with no editor open.

#include "ProcessorTestHost.h"

#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
    constexpr int blockSize = 256;
    constexpr int learnCc = 21;

    /** Runs host blocks on a thread of its own, with MIDI notes and a controller moving, as fast
        as it can until stopped; before each block it calls the host's own parameter changes.
    */
    class AudioThread
    {
    public:
        using BlockHook = std::function<void (int blockIndex)>;

        AudioThread (juce::AudioProcessor& processorToRun, BlockHook beforeEachBlock)
            : processor (processorToRun),
              beforeBlock (std::move (beforeEachBlock)),
              thread ([this] { run(); })
        {
        }

        ~AudioThread()
        {
            stop();
        }

        void stop()
        {
            keepRunning = false;

            if (thread.joinable())
                thread.join();
        }

        int getNumBlocks() const noexcept   { return numBlocks.load(); }
        bool hasSounded() const noexcept    { return sounded.load(); }
        bool staysFinite() const noexcept   { return finite.load(); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            FakePlayHead playHead;
            playHead.position = HostPosition { 120.0, std::pair { 4, 4 }, 0.0, true };
            processor.setPlayHead (&playHead);

            for (int block = 0; keepRunning; ++block)
            {
                if (beforeBlock != nullptr)
                    beforeBlock (block);

                buffer.clear();
                midi.clear();

                if (block % 4 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (block / 4) % 28, (juce::uint8) 110), 3);

                midi.addEvent (juce::MidiMessage::controllerEvent (1, learnCc, block % 128), 17);
                processor.processBlock (buffer, midi);

                const auto magnitude = buffer.getMagnitude (0, blockSize);
                sounded = sounded || magnitude > 0.0f;
                finite = finite && std::isfinite (magnitude);

                playHead.position->ppq = *playHead.position->ppq + 120.0 / 60.0 * blockSize / ProcessorTestHost::sampleRate;
                ++numBlocks;
            }

            processor.setPlayHead (nullptr);
        }

        juce::AudioProcessor& processor;
        const BlockHook beforeBlock;
        std::atomic<bool> keepRunning { true };
        std::atomic<int> numBlocks { 0 };
        std::atomic<bool> sounded { false };
        std::atomic<bool> finite { true };
        std::thread thread;
    };

    /** Counts the patch's "Trig" messages as the processor relays them on the message thread. */
    class TrigCounter  : private TesseraAudioProcessor::MessageListener
    {
    public:
        explicit TrigCounter (CustomAudioProcessor& processorToUse)
            : processor (processorToUse)
        {
            processor.addMessageListener (this);
        }

        ~TrigCounter()
        {
            processor.removeMessageListener (this);
        }

        int count = 0;

    private:
        void handleMessage (const Tessera::MessageEvent& event) override
        {
            if (event.tag == Tessera::computeMessageTag ("Trig"))
                ++count;
        }

        CustomAudioProcessor& processor;
    };

    /** The default kit installed twice, as "Kit01" and "Kit02" of "Pellwick", so that restores
        can switch between two kits.
    */
    bool installTwoKits (const ProcessorDataFolders& folders)
    {
        const auto from = ProcessorDataFolders::getFactoryContent().getChildFile ("Kits/Pellwick");
        const auto to = folders.getSystemFolder().getChildFile ("Varnholmics/Kestrivel/Kits/Pellwick");

        for (const auto* identifier : { "Kit01", "Kit02" })
            if (! to.getChildFile (identifier).createDirectory()
                || ! from.getChildFile ("Kit01").copyDirectoryTo (to.getChildFile (identifier))
                || ! from.getChildFile ("Kit01.xml").copyFileTo (to.getChildFile (juce::String (identifier) + ".xml")))
                return false;

        return true;
    }

    class ProcessorThreadsTest  : public testing::Test
    {
    public:
        void SetUp() override
        {
            processor->setRateAndBufferSizeDetails (ProcessorTestHost::sampleRate, blockSize);
            processor->prepareToPlay (ProcessorTestHost::sampleRate, blockSize);
        }

        CustomAudioProcessor& getProcessor()    { return dynamic_cast<CustomAudioProcessor&> (*processor); }

        juce::RangedAudioParameter& parameter (const char* id)
        {
            return *getProcessor().getParameterState().getParameter (id);
        }

        /** Runs the message thread until done, and at least until the audio thread has run this
            many blocks, so that both are busy at once.
        */
        bool runUntil (const AudioThread& audio, const std::function<bool()>& done, int minimumBlocks = 64)
        {
            return runMessageLoopUntil ([&] { return audio.getNumBlocks() >= minimumBlocks && done(); }, 20000);
        }

        bool isKitLoaded()
        {
            return getProcessor().getKitManager().getState() == KitManager::State::loaded
                && getProcessor().getKitManager().getLoadedKit().has_value();
        }

        juce::MemoryBlock saveState()
        {
            juce::MemoryBlock data;
            processor->getStateInformation (data);
            return data;
        }

        ProcessorDataFolders folders { ProcessorDataFolders::Content::none };
        const bool kitsInstalled = installTwoKits (folders);
        std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
    };

    TEST_F (ProcessorThreadsTest, KitsLoadWhileBlocksRun)
    {
        ASSERT_TRUE (kitsInstalled);
        AudioThread audio (*processor, {});
        ASSERT_TRUE (runUntil (audio, [this] { return isKitLoaded(); }));

        const auto withFirstKit = saveState().toString();
        const auto withSecondKit = withFirstKit.replace ("kit=\"Kit01\"", "kit=\"Kit02\"");
        ASSERT_NE (withSecondKit, withFirstKit);

        // Each restore switches the kit: every slot is emptied and filled anew under the blocks.
        for (int i = 0; i < 4; ++i)
        {
            const auto& state = i % 2 == 0 ? withSecondKit : withFirstKit;
            const auto wanted = i % 2 == 0 ? "Kit02" : "Kit01";
            processor->setStateInformation (state.toRawUTF8(), (int) state.getNumBytesAsUTF8());

            ASSERT_TRUE (runUntil (audio, [this, wanted]
            {
                return isKitLoaded() && getProcessor().getKitManager().getLoadedKit()->getIdentifier() == wanted;
            }));
        }

        ASSERT_TRUE (runUntil (audio, [&] { return audio.hasSounded(); }));
        audio.stop();
        EXPECT_TRUE (audio.staysFinite());
    }

    TEST_F (ProcessorThreadsTest, MidiLearnTakesTheControllerFromTheAudioThread)
    {
        auto& mapper = getProcessor().getCcMapper();
        AudioThread audio (*processor, {});
        mapper.beginLearn ("Spread");

        ASSERT_TRUE (runUntil (audio, [&]
        {
            const auto mappings = mapper.getMappings();
            return mapper.getLearnIndex() < 0 && mappings.size() == 1 && mappings[0].ccNumber == learnCc;
        }));

        // The controller sweeps on, and with it the parameter it was learnt for.
        const auto before = parameter ("Spread").getValue();
        ASSERT_TRUE (runUntil (audio, [&] { return parameter ("Spread").getValue() != before; }));
    }

    TEST_F (ProcessorThreadsTest, AutomationFromTheMessageThreadReachesThePatch)
    {
        AudioThread audio (*processor, {});

        for (int step = 0; step <= 100; ++step)
        {
            parameter ("Skew").setValueNotifyingHost ((float) step / 100.0f);
            parameter ("Group3 Gain").setValueNotifyingHost ((float) (100 - step) / 100.0f);
            ASSERT_TRUE (runUntil (audio, [] { return true; }, audio.getNumBlocks() + 1));
        }

        // A few more blocks take the last changes, and the message thread hears what they did.
        ASSERT_TRUE (runUntil (audio, [] { return true; }, audio.getNumBlocks() + 8));
        audio.stop();
        runMessageLoopUntil ([] { return false; }, 100);

        EXPECT_FLOAT_EQ (parameter ("Skew").getValue(), 1.0f);
        EXPECT_FLOAT_EQ (parameter ("Group3 Gain").getValue(), 0.0f);
        EXPECT_TRUE (getProcessor().isDirty());
    }

    /** Sets "Skew" on the audio thread just before each block, as the hosts do whose parameter
        changes come with the block, until the message thread has seen the sound marked changed.
    */
    void automateOnTheAudioThread (ProcessorThreadsTest& test, juce::RangedAudioParameter& skew)
    {
        AudioThread audio (*test.processor, [&skew] (int block) { skew.setValueNotifyingHost ((float) (block % 101) / 100.0f); });

        ASSERT_TRUE (test.runUntil (audio, [&test] { return test.getProcessor().isDirty(); }, 200));
        audio.stop();
        runMessageLoopUntil ([] { return false; }, 100);
    }

    TEST_F (ProcessorThreadsTest, AutomationFromTheAudioThreadReachesTheMessageThread)
    {
        auto& skew = parameter ("Skew");
        automateOnTheAudioThread (*this, skew);

        const auto state = getProcessor().getParameterState().copyState();
        EXPECT_TRUE (state.getChildWithProperty ("id", "Skew").hasProperty ("value"));
    }

    // The host's view of the parameter must end on the value the host set last, which the patch
    // holds and the saved state names, although what the engine reports back of the earlier
    // changes reaches the host's copy on the message thread after the newer ones.
    TEST_F (ProcessorThreadsTest, AutomationFromTheAudioThreadEndsOnTheLastValueSet)
    {
        auto& skew = parameter ("Skew");
        automateOnTheAudioThread (*this, skew);

        const auto state = getProcessor().getParameterState().copyState();
        EXPECT_FLOAT_EQ ((float) state.getChildWithProperty ("id", "Skew")["value"], skew.convertFrom0to1 (skew.getValue()));
    }

    TEST (ProcessorThreads, TheUpdateCheckRunsBesideTheBlocks)
    {
        LoopbackHttpServer server ([] (const std::string&, const LoopbackHttpServer&)
                                   {
                                       return LoopbackHttpServer::respond (200, R"([{ "version": "9.0.0", "fixes": [ "All of them" ] }])");
                                   });

        ProcessorDataFolders folders (ProcessorDataFolders::Content::factory, std::nullopt,
                                      server.addressOf ("/KestrivelReleaseNotes.json"));
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        processor->setRateAndBufferSizeDetails (ProcessorTestHost::sampleRate, blockSize);
        processor->prepareToPlay (ProcessorTestHost::sampleRate, blockSize);

        AudioThread audio (*processor, {});
        ASSERT_TRUE (server.waitForRequests (1, std::chrono::seconds (10)));

        // The notice polls the check's results on the message thread as they arrive.
        const auto until = audio.getNumBlocks() + 200;
        EXPECT_TRUE (runMessageLoopUntil ([&] { return audio.getNumBlocks() >= until; }, 20000));
    }

    TEST_F (ProcessorThreadsTest, ThePatchsMessagesReachAListenerWithoutAnEditor)
    {
        // Nothing here drains the engine's events: the processor's own timer does, as in a host
        // that never opens the editor.
        TrigCounter trigs (getProcessor());
        AudioThread audio (*processor, {});

        ASSERT_TRUE (runUntil (audio, [this] { return isKitLoaded(); }));
        EXPECT_TRUE (runUntil (audio, [&] { return trigs.count >= 8; }));
    }
} // namespace
