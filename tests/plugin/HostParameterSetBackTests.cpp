// A host's parameter compares with the value it reads before it hands a new one on. While the
// engine still reports an earlier value back, the host must go on reading the value it set last,
// or a change back to the earlier value is taken as no change and never reaches the patch.

#include "ProcessorTestHost.h"
#include "TesseraFloatParameter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // More than one 15 ms sweep of the engine's reports at 48 kHz in 32-sample blocks.
    constexpr int blocksPastASweep = 30;

    // Long enough for every change to be applied and reported back more than once.
    constexpr int blocksToSettle = 80;

    /** A host parameter of the patch with the engine's index of its parameter. */
    struct PatchParameter
    {
        juce::RangedAudioParameter* parameter;
        Tessera::ParameterIndex engineIndex;
    };

    /** Every host parameter that mirrors a patch parameter, but for the fader and the clear switch,
        which the patch moves by itself.
    */
    std::vector<PatchParameter> patchParameters (ProcessorTestHost& host)
    {
        auto& engine = host.getEngine();
        std::vector<PatchParameter> found;

        for (auto* candidate : host.processor->getParameters())
        {
            auto* parameter = dynamic_cast<TesseraFloatParameter*> (candidate);

            if (parameter == nullptr || parameter->paramID == "Fader" || parameter->paramID == "Looper Clear")
                continue;

            for (Tessera::ParameterIndex i = 0; i < engine.getNumParameters(); ++i)
                if (parameter->paramID == engine.getParameterId (i))
                    found.push_back ({ parameter, i });
        }

        return found;
    }

    /** The patch's own value of the parameter, normalised as the host reads it. */
    float patchValueOf (ProcessorTestHost& host, const PatchParameter& p)
    {
        auto& engine = host.getEngine();
        return (float) engine.convertToNormalizedParameterValue (p.engineIndex, engine.getParameterValue (p.engineIndex));
    }

    /** A normalised value other than the ones given, one of the parameter's steps when it has
        any; the parameter must have more values than are given.
    */
    float otherValueFor (juce::RangedAudioParameter& parameter, juce::Random& random, const std::vector<float>& taken)
    {
        const auto isTaken = [&] (float candidate)
        {
            for (auto value : taken)
                if (parameter.convertFrom0to1 (candidate) == parameter.convertFrom0to1 (value))
                    return true;

            return false;
        };

        for (;;)
        {
            const auto candidate = parameter.convertTo0to1 (parameter.convertFrom0to1 (random.nextFloat()));

            if (! isTaken (candidate))
                return candidate;
        }
    }

    void playWithoutTheMessageThread (ProcessorTestHost& host, int numBlocks)
    {
        for (int i = 0; i < numBlocks; ++i)
            host.processBlock();
    }
}

TEST (HostParameterSetBack, ASetBackWhileTheEarlierValueIsOnItsWayBackReachesThePatch)
{
    ProcessorDataFolders folders;
    ProcessorTestHost host;
    host.play (blocksToSettle);
    juce::Random random (1721);

    for (const auto& p : patchParameters (host))
    {
        auto& parameter = *p.parameter;
        SCOPED_TRACE (parameter.paramID);

        const auto first = otherValueFor (parameter, random, { parameter.getValue() });
        const auto second = otherValueFor (parameter, random, { first });

        // The engine takes the first value and sweeps its report out; the message thread has
        // not taken it when the host moves on and reads back.
        parameter.setValueNotifyingHost (first);
        playWithoutTheMessageThread (host, blocksPastASweep);
        parameter.setValueNotifyingHost (second);
        host.runMessageThread();

        EXPECT_EQ (parameter.getValue(), second);

        parameter.setValueNotifyingHost (first);
        host.play (blocksToSettle);

        EXPECT_EQ (parameter.getValue(), first);
        EXPECT_EQ (patchValueOf (host, p), first);
    }
}

TEST (HostParameterSetBack, AFreshInstanceSetBackToItsFirstValueBeforeTheMessageThreadRanReachesThePatch)
{
    juce::Random random (1722);
    int numChecked = 0;

    // A fresh instance each time: the patch's first reports of its values are still on their way
    // to the message thread when the host sets the parameter, and back to where it started.
    for (const auto* id : { "Spread", "Skew", "Base Note", "Looper Bars", "Global Gain", "Group3 Filter" })
    {
        SCOPED_TRACE (id);

        ProcessorDataFolders folders;
        ProcessorTestHost host;
        playWithoutTheMessageThread (host, blocksPastASweep);

        for (const auto& p : patchParameters (host))
        {
            auto& parameter = *p.parameter;

            if (parameter.paramID != id)
                continue;

            const auto initial = parameter.getValue();
            parameter.setValueNotifyingHost (otherValueFor (parameter, random, { initial }));
            host.runMessageThread();
            parameter.setValueNotifyingHost (initial);
            host.play (blocksToSettle);

            EXPECT_EQ (parameter.getValue(), initial);
            EXPECT_EQ (patchValueOf (host, p), initial);
            ++numChecked;
        }
    }

    EXPECT_EQ (numChecked, 6);
}

TEST (HostParameterSetBack, HostAndPatchAgreeAfterAnyMixOfChangesBlocksAndMessages)
{
    ProcessorDataFolders folders;
    ProcessorTestHost host;
    host.play (blocksToSettle);
    juce::Random random (1723);

    for (const auto& p : patchParameters (host))
    {
        auto& parameter = *p.parameter;

        if (! juce::StringArray { "Spread", "Skew", "GraceTime", "Base Note", "Looper Bars", "Global Gain" }.contains (parameter.paramID))
            continue;

        SCOPED_TRACE (parameter.paramID);

        // Three values to go back and forth between, so that set-backs are frequent.
        std::vector<float> values { otherValueFor (parameter, random, { parameter.getValue() }) };
        values.push_back (otherValueFor (parameter, random, values));
        values.push_back (otherValueFor (parameter, random, values));

        auto lastSet = parameter.getValue();
        int misreads = 0;

        for (int step = 0; step < 400; ++step)
        {
            switch (random.nextInt (3))
            {
                case 0:
                    lastSet = values[(size_t) random.nextInt (3)];
                    parameter.setValueNotifyingHost (lastSet);
                    break;

                case 1:
                    playWithoutTheMessageThread (host, 1 + random.nextInt (blocksPastASweep + 10));
                    break;

                default:
                    host.runMessageThread();
                    break;
            }

            // Nothing but the host changes the parameter.
            if (parameter.getValue() != lastSet)
                ++misreads;
        }

        host.play (blocksToSettle);

        EXPECT_EQ (misreads, 0);
        EXPECT_EQ (parameter.getValue(), lastSet);
        EXPECT_EQ (patchValueOf (host, p), lastSet);
    }
}
