/*
 * Checks how bus layouts are derived from the patch's JSON description, and that the embedded
 * description and preset list agree with themselves, the patch and the identifiers. The bus rules
 * run from a table: each row's text is parsed, passed to makeBuses with the patch's channel
 * counts, and the resulting buses are reduced to names and channel counts for comparison, along
 * with whatever was written to stderr. The remaining tests read the embedded JSON directly, and
 * one builds a processor from it to compare channel counts. Nothing is carried from one test to
 * the next, so they can run in any order.
 */
#include "CustomAudioProcessor.h"
#include "Identifiers.h"
#include "PatcherDescription.h"
#include "SampleBufferIds.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
    using BusList = std::vector<std::pair<std::string, int>>; // name and channel count, in order

    // One row of the table below. The two channel counts only shape the result when makeBuses
    // falls back: "SignalInletsMakeAnInput" passes 0 inputs and still expects a one-channel
    // "Input", because its description is usable.
    struct BusCase
    {
        // Becomes the last part of the test's name, so it must be unique and hold only letters,
        // digits and underscores.
        std::string name;
        std::string description; // JSON text; empty for the embedded description
        int numPatchInputs;
        int numPatchOutputs;
        BusList expectedInputs;
        BusList expectedOutputs;
        // When false, stderr must stay completely empty, so a silent fallback and a reported one
        // are told apart.
        bool expectsExceptionMessage;
    };

    // GoogleTest finds this by argument-dependent lookup and shows the row's name in its output
    // instead of the raw object.
    void PrintTo (const BusCase& testCase, std::ostream* stream)
    {
        *stream << testCase.name;
    }

    // Compared with the whole of stderr, newline included. The wording says "inlet" even when the
    // outlets fail, as "FailureInOutletsDropsTheInputsToo" expects.
    const std::string exceptionMessage = "exception processing inlet json\n";

    // Not parseable JSON gives a discarded value, as the embedded text would if it were broken.
    nlohmann::json parseDescription (const std::string& text)
    {
        // The final false turns off parse exceptions; without it, the broken text would throw here
        // and makeBuses would never see it.
        return text.empty() ? patcherDescription : nlohmann::json::parse (text, nullptr, false);
    }

    // Keeps the order of the buses, so a comparison with a BusList also checks their order.
    BusList describe (const std::vector<PatcherDescription::Bus>& buses)
    {
        BusList result;

        for (const auto& bus : buses)
        {
            // The pair keeps just the number of channels, so the layout has to be checked here. It
            // is an EXPECT because ASSERT macros need a function that returns void.
            EXPECT_EQ (bus.channels, juce::AudioChannelSet::canonicalChannelSet (bus.channels.size()));
            result.emplace_back (bus.name.toStdString(), bus.channels.size());
        }

        return result;
    }

    class BusRulesTest  : public testing::TestWithParam<BusCase> {};

    TEST_P (BusRulesTest, BuildsTheBusesOrFallsBack)
    {
        const auto& testCase = GetParam();
        const auto description = parseDescription (testCase.description);

        // The capture encloses makeBuses alone, so output from parsing or from the checks can't
        // mix with the message. GetCapturedStderr also ends the capture, which must happen before
        // another one starts.
        testing::internal::CaptureStderr();
        const auto buses = PatcherDescription::makeBuses (description, testCase.numPatchInputs, testCase.numPatchOutputs);
        const auto errorOutput = testing::internal::GetCapturedStderr();

        EXPECT_EQ (describe (buses.inputs), testCase.expectedInputs);
        EXPECT_EQ (describe (buses.outputs), testCase.expectedOutputs);
        EXPECT_EQ (errorOutput, testCase.expectsExceptionMessage ? exceptionMessage : std::string());
    }

    // A fragment without outer braces, for rows to join into an object. Its MIDI port adds no
    // channel, so the two signal ports give "Output" with 2.
    const std::string stereoOutlets = R"("outlets": [{"type": "signal", "index": 1, "tag": "out1", "meta": ""},
                                                     {"type": "signal", "index": 2, "tag": "out2", "meta": ""},
                                                     {"type": "midi"}])";

    const BusList noBuses;
    const BusList stereoOutput { { "Output", 2 } };

    // In "NamedBusesInNameOrder" the ports ask for B, no bus and A in turn, yet the result is A,
    // B, Output. The index is looked at before the type: a type of 5 passes unnoticed in a port
    // without an index, but with one it prints the message and falls back. A fallback replaces
    // both directions, so a good inlet is dropped when an outlet fails. It gives one bus per
    // direction with the patch's channel count, 1 and 6 becoming "Input" 1 and "Output" 6, and
    // none for a count of 0.
    INSTANTIATE_TEST_SUITE_P (
        PatcherDescription,
        BusRulesTest,
        testing::Values (
            BusCase { "EmbeddedDescription", "", 0, 2, noBuses, stereoOutput, false },
            BusCase { "NamedBusesInNameOrder",
                      R"({"inlets": [], "outlets": [{"type": "signal", "index": 1, "tag": "a", "meta": {"bus": "B"}},
                                                    {"type": "signal", "index": 2, "tag": "b", "meta": ""},
                                                    {"type": "signal", "index": 3, "tag": "c", "meta": {"bus": "A"}}]})",
                      0, 2, noBuses, { { "A", 1 }, { "B", 1 }, { "Output", 1 } }, false },
            BusCase { "PortsNamingOneBusGather",
                      R"({"inlets": [], "outlets": [{"type": "signal", "index": 1, "tag": "a", "meta": {"bus": "Main"}},
                                                    {"type": "signal", "index": 2, "tag": "b", "meta": {"bus": "Main"}},
                                                    {"type": "signal", "index": 3, "tag": "c", "meta": {"bus": "Main"}}]})",
                      0, 2, noBuses, { { "Main", 3 } }, false },
            BusCase { "BusNameThatIsNoTextIsIgnored",
                      R"({"inlets": [], "outlets": [{"type": "signal", "index": 1, "tag": "a", "meta": {"bus": 4}}]})",
                      0, 2, noBuses, { { "Output", 1 } }, false },
            BusCase { "PortWithoutIndexDoesNotCount",
                      R"({"inlets": [], "outlets": [{"type": "signal", "tag": "a"},
                                                    {"type": "signal", "index": 2, "tag": "b"}]})",
                      0, 2, noBuses, { { "Output", 1 } }, false },
            BusCase { "PortWithoutIndexIsNotRead",
                      R"({"inlets": [{"type": 5, "tag": "a"}], "outlets": [{"type": "signal", "index": 1, "tag": "b"}]})",
                      0, 2, noBuses, { { "Output", 1 } }, false },
            BusCase { "SignalInletsMakeAnInput",
                      R"({"inlets": [{"type": "signal", "index": 1, "tag": "in1"}, {"type": "midi", "index": 2, "tag": "in2"}], )" + stereoOutlets + "}",
                      0, 2, { { "Input", 1 } }, stereoOutput, false },
            BusCase { "NoOutletsFallsBack", R"({"inlets": [{"type": "midi"}]})", 0, 2, noBuses, stereoOutput, false },
            BusCase { "NoInletsFallsBack", "{" + stereoOutlets + "}", 0, 2, noBuses, stereoOutput, false },
            BusCase { "InletsThatAreNoListFallBack", R"({"inlets": {}, )" + stereoOutlets + "}", 0, 2, noBuses, stereoOutput, false },
            BusCase { "DescriptionThatIsNoObjectFallsBack", "[1, 2]", 0, 2, noBuses, stereoOutput, false },
            BusCase { "BrokenTextFallsBack", R"({"inlets": [{"type": "midi"}], "outl)", 0, 2, noBuses, stereoOutput, false },
            BusCase { "FallbackFollowsThePatchChannels", R"({"inlets": []})", 1, 6, { { "Input", 1 } }, { { "Output", 6 } }, false },
            BusCase { "FallbackLeavesOutEmptyBuses", "null", 0, 0, noBuses, noBuses, false },
            BusCase { "TypeThatIsNoTextReportsAndFallsBack",
                      R"({"inlets": [{"type": 5, "index": 1, "tag": "in1"}], )" + stereoOutlets + "}",
                      0, 2, noBuses, stereoOutput, true },
            BusCase { "FailureInOutletsDropsTheInputsToo",
                      R"({"inlets": [{"type": "signal", "index": 1, "tag": "in1"}],
                          "outlets": [{"type": ["signal"], "index": 1, "tag": "out1"}]})",
                      0, 2, noBuses, stereoOutput, true }),
        [] (const testing::TestParamInfo<BusCase>& info) { return info.param.name; });

    TEST (PatcherDescription, BusesFromDescriptionRefusesPortsThatAreNoList)
    {
        for (const auto* text : { "null", "{}", "\"signal\"", "3" })
        {
            // Fresh for each text, so a bus added for one can't be blamed on the next.
            PatcherDescription::Buses buses;
            EXPECT_FALSE (PatcherDescription::busesFromDescription (false, "Output", nlohmann::json::parse (text), buses)) << text;
            EXPECT_TRUE (buses.outputs.empty()) << text;
        }

        PatcherDescription::Buses buses;
        // An empty list is valid and gives no bus, unlike the empty object refused above. A
        // default-constructed json would be null, hence json::array().
        EXPECT_TRUE (PatcherDescription::busesFromDescription (false, "Output", nlohmann::json::array(), buses));
        EXPECT_TRUE (buses.outputs.empty());
    }

    // The embedded texts are written by hand; these catch a record that drifts from the others.
    TEST (EmbeddedDescription, ParameterRecordsAreConsistent)
    {
        const auto& parameters = patcherDescription.at ("parameters");

        // The count is also stored as a number of its own in the description, so adding a
        // parameter means changing both, and the figures here.
        ASSERT_EQ (parameters.size(), 56u);
        EXPECT_EQ (patcherDescription.at ("numParameters"), 56);

        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const auto& parameter = parameters[i];
            const auto steps = parameter.at ("steps").get<int>();
            const auto numTexts = parameter.at ("enumValues").size();

            // The index is the position in the list, so inserting a record in the middle means
            // renumbering those after it.
            EXPECT_EQ (parameter.at ("index"), i);
            EXPECT_EQ (parameter.at ("paramId"), parameter.at ("name")) << i;
            // Both limits are inclusive: an initial value may equal the minimum or the maximum.
            EXPECT_LE (parameter.at ("minimum").get<double>(), parameter.at ("initialValue").get<double>()) << i;
            EXPECT_LE (parameter.at ("initialValue").get<double>(), parameter.at ("maximum").get<double>()) << i;
            EXPECT_EQ (parameter.at ("isEnum").get<bool>(), numTexts > 0) << i;

            if (numTexts > 0)
            {
                // Steps are tied to the number of texts for enum parameters only; other records
                // may have any step count here.
                EXPECT_EQ ((int) numTexts, steps) << i;
            }
        }
    }

    TEST (EmbeddedDescription, MatchesThePatchChannelsAndSampleBuffers)
    {
        CustomAudioProcessor processor { patcherDescription };
        auto& patch = processor.getCoreObject();

        EXPECT_EQ (patcherDescription.at ("numInputChannels"), patch.getNumInputChannels());
        EXPECT_EQ (patcherDescription.at ("numOutputChannels"), patch.getNumOutputChannels());

        juce::StringArray externalIds;

        for (const auto& reference : patcherDescription.at ("externalDataRefs"))
            externalIds.add (reference.at ("id").get<std::string>());

        // StringArray compares element by element, so the order must match too, not just the set
        // of ids.
        EXPECT_EQ (externalIds, sampleBufferIds);
        EXPECT_EQ (sampleBufferIds.size(), 28);
        // These fixed entries catch a reordering made in both lists alike, which the comparison
        // above would let through. Index 27 is the last of the 28.
        EXPECT_EQ (sampleBufferIds[0], "TRIG_01L");
        EXPECT_EQ (sampleBufferIds[16], "SHAKEA_L");
        EXPECT_EQ (sampleBufferIds[27], "COUNTB_4");
    }

    // Several identifiers double as inport and parameter names, so they must match the patch's.
    TEST (EmbeddedDescription, HasThePortsAndParametersThatIdsName)
    {
        juce::StringArray inports, parameters;

        for (const auto& port : patcherDescription.at ("inports"))
            inports.add (port.at ("tag").get<std::string>());

        for (const auto& parameter : patcherDescription.at ("parameters"))
            parameters.add (parameter.at ("name").get<std::string>());

        // The text held by each identifier is compared, not its C++ name, and case matters. Ports
        // that no identifier names are allowed.
        for (const auto& id : { Ids::refreshTrigPoints, Ids::midiNotes, Ids::kitGroups, Ids::kitGains, Ids::kitPans, Ids::kitPitches })
            EXPECT_TRUE (inports.contains (id.toString())) << id.toString();

        for (const auto& id : { Ids::Fader, Ids::looperEnable, Ids::looperBars, Ids::looperClear, Ids::Quantize })
            EXPECT_TRUE (parameters.contains (id.toString())) << id.toString();
    }

    TEST (EmbeddedPresetList, HoldsTheInitialValuesWithTheLooperOn)
    {
        ASSERT_EQ (patcherPresetList.size(), 1u);
        EXPECT_EQ (patcherPresetList[0].at ("name"), "untitled");

        const auto& preset = patcherPresetList[0].at ("preset");
        // One entry for each of the 56 parameters, plus "__sps".
        EXPECT_EQ (preset.size(), 57u);

        for (const auto& parameter : patcherDescription.at ("parameters"))
        {
            const auto name = parameter.at ("name").get<std::string>();
            // The looper's switch is expected at 1 whatever its initial value says; every other
            // value must equal its parameter's exactly, as no arithmetic lies between them.
            const auto expected = name == "Looper Enable" ? 1.0 : parameter.at ("initialValue").get<double>();

            // Stops with the parameter's name, where the at() below would throw instead.
            ASSERT_TRUE (preset.contains (name)) << name;
            EXPECT_EQ (preset.at (name).at ("value").get<double>(), expected) << name;
        }

        const auto& subpatchers = preset.at ("__sps");
        EXPECT_EQ (subpatchers.size(), 27u);

        // A null value also counts as empty in this JSON library, so is_object is needed to insist
        // on {}.
        for (const auto& subpatcher : subpatchers)
            EXPECT_TRUE (subpatcher.is_object() && subpatcher.empty());
    }
} // namespace
