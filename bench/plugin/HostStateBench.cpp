// How long a host-state restore takes as the state grows with PARAM entries that name no
// parameter: the time per restore should grow in step with the entries (linearly), not with
// their square. Read the "BigO" line Google Benchmark prints after the runs.

#include "CustomAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    /** Swallows the log lines a restore writes, which would otherwise fill the benchmark's output. */
    class SilentLogger  : public juce::Logger
    {
        void logMessage (const juce::String&) override {}
    };

    /** A message thread, data folders of their own with no kits and no update check, and quiet
        logs, for as long as it exists.
    */
    class BenchEnvironment
    {
    public:
        BenchEnvironment()
            : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("kestrivel-bench-" + juce::Uuid().toString()))
        {
            const auto settings = root.getChildFile ("home/Varnholmics/Kestrivel/settings.xml");
            settings.getParentDirectory().createDirectory();
            settings.replaceWithText ("<SETTINGS releaseNotesUrl=\"\"/>");
            root.getChildFile ("system").createDirectory();

            ::setenv ("XDG_DATA_HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
            ::setenv ("XDG_DATA_DIRS", root.getChildFile ("system").getFullPathName().toRawUTF8(), 1);
            juce::Logger::setCurrentLogger (&logger);
        }

        ~BenchEnvironment()
        {
            juce::Logger::setCurrentLogger (nullptr);
            root.deleteRecursively();
        }

    private:
        juce::ScopedJuceInitialiser_GUI juce;
        SilentLogger logger;
        const juce::File root;
    };

    /** The processor's own saved state, with this many PARAM entries of unknown, different ids
        ahead of the known ones.
    */
    std::string makeState (juce::AudioProcessor& processor, int numUnknown)
    {
        juce::MemoryBlock data;
        processor.getStateInformation (data);
        const auto saved = data.toString();
        const auto firstParam = saved.indexOf ("<PARAM");

        std::string state = saved.substring (0, firstParam).toStdString();

        for (int i = 0; i < numUnknown; ++i)
            state += "<PARAM id=\"Unknown parameter " + std::to_string (i) + "\" value=\"0.5\"/>\r\n";

        return state + saved.substring (firstParam).toStdString();
    }

    void restoreWithUnknownParameters (benchmark::State& state)
    {
        const BenchEnvironment environment;
        const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        const auto numUnknown = static_cast<int> (state.range (0));
        const auto text = makeState (*processor, numUnknown);

        for (auto _ : state)
            processor->setStateInformation (text.data(), static_cast<int> (text.size()));

        state.SetComplexityN (numUnknown);
        state.counters["bytes"] = static_cast<double> (text.size());
        state.counters["per entry"] = benchmark::Counter (static_cast<double> (numUnknown),
                                                          benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
} // namespace

BENCHMARK (restoreWithUnknownParameters)->Arg (1000)->Arg (5000)->Arg (10000)->Unit (benchmark::kMillisecond)->Complexity();
