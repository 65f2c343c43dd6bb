// A restore as a strict plug-in validator checks it, for every parameter: the value changes, the
// earlier state is restored, and what is read back or saved at once is the restored state,
// whichever thread (never the audio thread) the host restores from.

#include "Identifiers.h"
#include "ProcessorTestHost.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
    enum class RestoringThread
    {
        message,
        another
    };

    class StateRestorationTest  : public testing::TestWithParam<RestoringThread>
    {
    protected:
        void restoreOnTheChosenThread (const juce::String& saved)
        {
            if (GetParam() == RestoringThread::message)
            {
                host.restoreState (saved);
                return;
            }

            std::thread hostThread ([&] { host.restoreState (saved); });
            hostThread.join();
        }

        ProcessorDataFolders folders;
        ProcessorTestHost host;
    };

    // A normalised value that the parameter does not hold now, one of its steps when it has any.
    float otherValueFor (juce::RangedAudioParameter& parameter, juce::Random& random)
    {
        for (;;)
        {
            const auto candidate = parameter.convertTo0to1 (parameter.convertFrom0to1 (random.nextFloat()));

            if (parameter.convertFrom0to1 (candidate) != parameter.convertFrom0to1 (parameter.getValue()))
                return candidate;
        }
    }

    TEST_P (StateRestorationTest, EveryParameterReadsBackAndSavesAsRestoredAtOnce)
    {
        ASSERT_TRUE (host.playUntilKitLoaded());
        juce::Random random (1604);
        int numChecked = 0;

        for (auto* candidate : host.processor->getParameters())
        {
            auto& parameter = dynamic_cast<juce::RangedAudioParameter&> (*candidate);
            const auto isPerformance = parameter.paramID == "Fader" || parameter.paramID == "Looper Clear";
            SCOPED_TRACE (parameter.paramID);

            const auto saved = host.saveState();
            const auto savedValue = parameter.getValue();
            const auto randomValue = otherValueFor (parameter, random);
            parameter.setValueNotifyingHost (randomValue);

            restoreOnTheChosenThread (saved);

            // The fader and the clear switch belong to the performance: a state never moves them.
            EXPECT_EQ (parameter.getValue(), isPerformance ? randomValue : savedValue);
            EXPECT_EQ (host.saveState(), saved);

            host.runMessageThread();
            ++numChecked;
        }

        EXPECT_EQ (numChecked, 64);
    }

    // The change made before the restore and the restore itself reach the engine from two threads;
    // the engine must apply them in the order they were made, or its echo brings the older value
    // back some blocks later.
    TEST_P (StateRestorationTest, EveryParameterStaysAsRestoredWhileBlocksRun)
    {
        ASSERT_TRUE (host.playUntilKitLoaded());
        juce::Random random (1605);

        // Long enough for the engine to report its values back more than once.
        constexpr int blocksAfterRestore = 80;

        for (auto* candidate : host.processor->getParameters())
        {
            auto& parameter = dynamic_cast<juce::RangedAudioParameter&> (*candidate);

            if (parameter.paramID == "Fader" || parameter.paramID == "Looper Clear")
                continue;

            SCOPED_TRACE (parameter.paramID);

            const auto saved = host.saveState();
            const auto savedValue = parameter.getValue();
            parameter.setValueNotifyingHost (otherValueFor (parameter, random));

            restoreOnTheChosenThread (saved);
            host.play (blocksAfterRestore);

            EXPECT_EQ (parameter.getValue(), savedValue);
            EXPECT_EQ (host.saveState(), saved);
        }
    }

    INSTANTIATE_TEST_SUITE_P (CustomAudioProcessor, StateRestorationTest,
                              testing::Values (RestoringThread::message, RestoringThread::another),
                              [] (const testing::TestParamInfo<RestoringThread>& info)
                              {
                                  return info.param == RestoringThread::message ? std::string ("OnTheMessageThread")
                                                                                : std::string ("OnAnotherThread");
                              });

    TEST (StateRestoration, RestoresFromSeveralThreadsAtOnceEachApplyWhole)
    {
        ProcessorDataFolders folders;
        ProcessorTestHost host;
        auto& processor = *host.processor;

        const auto makeState = [&] (float spread, float skew, int ccNumber)
        {
            for (auto* candidate : processor.getParameters())
            {
                auto& parameter = dynamic_cast<juce::RangedAudioParameter&> (*candidate);

                if (parameter.paramID == "Spread")
                    parameter.setValueNotifyingHost (parameter.convertTo0to1 (spread));
                else if (parameter.paramID == "Skew")
                    parameter.setValueNotifyingHost (parameter.convertTo0to1 (skew));
            }

            host.getProcessor().getCcMapper().fromValueTree (juce::ValueTree::fromXml (
                "<KESTRIVEL><MIDI_CC_MAPPINGS><MIDI_CC_MAPPING ccNumber=\"" + juce::String (ccNumber)
                + "\" parameterIdentifier=\"Skew\" min=\"0\" max=\"1\"/></MIDI_CC_MAPPINGS></KESTRIVEL>"));
            return host.saveState();
        };

        const auto first = makeState (0.2f, -0.4f, 1);
        const auto second = makeState (0.7f, 0.6f, 2);

        std::vector<std::thread> hostThreads;

        for (const auto* state : { &first, &second })
            hostThreads.emplace_back ([&host, state]
            {
                for (int i = 0; i < 20; ++i)
                    host.restoreState (*state);
            });

        // Meanwhile the message thread saves, and runs what the restores left for it.
        for (int i = 0; i < 20; ++i)
        {
            const auto saved = host.saveState();
            EXPECT_TRUE (juce::parseXML (saved) != nullptr);
            host.runMessageThread();
        }

        for (auto& thread : hostThreads)
            thread.join();

        const auto last = host.saveState();
        EXPECT_TRUE (last == first || last == second) << last;
    }

    TEST (StateRestoration, AFreshInstanceNamesTheDefaultKitWhileItStillLoads)
    {
        ProcessorDataFolders folders;
        ProcessorTestHost host;

        // No block has run, so no sample has reached the patch yet.
        ASSERT_FALSE (host.allSlotsFilled());
        const auto state = juce::parseXML (host.saveState());

        EXPECT_EQ (state->getStringAttribute ("provider"), "Pellwick");
        EXPECT_EQ (state->getStringAttribute ("kit"), "Kit01");
    }

    TEST (StateRestoration, APresetAppliedThroughSetStateKeepsOneEntryPerParameter)
    {
        ProcessorDataFolders folders;
        ProcessorTestHost host;
        auto state = host.getProcessor().getState();

        for (int i = 0; i < 100; ++i)
        {
            juce::ValueTree stray (Ids::PARAM);
            stray.setProperty (Ids::id, "Gone " + juce::String (i), nullptr).setProperty (Ids::value, 1.0, nullptr);
            state.appendChild (stray, nullptr);
        }

        host.getProcessor().setState (state);
        host.getProcessor().setState (host.getProcessor().getState());

        EXPECT_EQ (host.getProcessor().getParameterState().state.getNumChildren(), 64);
        EXPECT_EQ (host.getProcessor().getState().getNumChildren(), 62);
    }
} // namespace
