/*
 * Reads the JSON description once and compares it section by section with what the installed patch
 * answers about itself. The expected side is mostly built from the patch's own accessors, so a
 * change to its parameters, ports or data references shows up here until the file follows. Helpers
 * turn enum values and choice lists into the form used in the file. Lists are compared in order,
 * not as sets.
 */
#include "PatchFixture.h"

#include "TesseraPatcherState.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

using namespace Tessera;

// The plug-in embeds resources/patcher_description.json; these tests hold that file to the patch
// itself, so the description can never drift from the parameter table, the ports or the data
// references it describes.

namespace
{
    const nlohmann::json& description()
    {
        // A function-local static is initialised on the first call, so all tests in one run share
        // a single parse. The const reference keeps a test from altering it for the others.
        static const nlohmann::json parsed = []
        {
            std::ifstream file (KESTRIVEL_PATCHER_DESCRIPTION_FILE);
            // The arguments mean no callback, exceptions on and comments not accepted. A file that
            // is absent or malformed therefore throws, and the test that asked for it fails.
            return nlohmann::json::parse (file, nullptr, true, false);
        }();

        return parsed;
    }

    std::vector<std::string> choicesOf (const ParameterInfo& info)
    {
        std::vector<std::string> choices;

        // Only an enumerated parameter has names to read, and steps is their count. A stepped
        // parameter without names gives an empty list, which is what the file must hold for it.
        if (info.enumValues != nullptr)
            for (int32_t i = 0; i < info.steps; ++i)
                choices.emplace_back (info.enumValues[i]);

        return choices;
    }

    const char* typeName (ParameterType type)
    {
        // Without a default case, compilers can warn when an enumerator is not handled. The empty
        // string after the switch answers for values outside the enum.
        switch (type)
        {
            case ParameterTypeNumber: return "ParameterTypeNumber";
            case ParameterTypeBang:   return "ParameterTypeBang";
            case ParameterTypeList:   return "ParameterTypeList";
            case ParameterTypeSignal: return "ParameterTypeSignal";
        }

        return "";
    }

    const char* ioTypeName (IOType type)
    {
        switch (type)
        {
            case IOTypeInput:     return "IOTypeInput";
            case IOTypeOutput:    return "IOTypeOutput";
            case IOTypeUndefined: return "IOTypeUndefined";
        }

        return "";
    }

    using PatcherDescriptionFile = InstalledPatch;
}

//==============================================================================
TEST_F (PatcherDescriptionFile, DescribesEveryParameterAsThePatchTableHasIt)
{
    // at throws on a missing key and so fails the test, whereas operator[] on a const object
    // requires the key to exist.
    const auto& described = description().at ("parameters");
    ASSERT_EQ (description().at ("numParameters"), patch->getNumParameters());
    // The loop indexes the array by parameter, so its real length is checked as well as the number
    // stated in the file.
    ASSERT_EQ (described.size(), static_cast<size_t> (patch->getNumParameters()));

    for (ParameterIndex index = 0; index < patch->getNumParameters(); ++index)
    {
        const auto& entry = described.at (static_cast<size_t> (index));
        // Puts the whole JSON entry into each failure message, so the parameter can be found in
        // the file.
        SCOPED_TRACE (entry.dump());

        ParameterInfo info;
        patch->getParameterInfo (index, &info);

        EXPECT_EQ (entry.at ("index"), index);
        EXPECT_EQ (entry.at ("name"), patch->getParameterName (index));
        EXPECT_EQ (entry.at ("paramId"), patch->getParameterId (index));
        EXPECT_EQ (entry.at ("type"), typeName (info.type));
        EXPECT_EQ (entry.at ("ioType"), ioTypeName (info.ioType));
        EXPECT_EQ (entry.at ("minimum").get<double>(), info.minimum);
        EXPECT_EQ (entry.at ("maximum").get<double>(), info.maximum);
        EXPECT_EQ (entry.at ("initialValue").get<double>(), info.initialValue);
        EXPECT_EQ (entry.at ("exponent").get<double>(), info.exponent);
        EXPECT_EQ (entry.at ("steps"), info.steps);
        EXPECT_EQ (entry.at ("isEnum"), info.enumValues != nullptr);
        EXPECT_EQ (entry.at ("enumValues").get<std::vector<std::string>>(), choicesOf (info));
        EXPECT_EQ (entry.at ("displayName"), info.displayName);
        EXPECT_EQ (entry.at ("unit"), info.unit);
        EXPECT_EQ (entry.at ("debug"), info.debug);
        EXPECT_EQ (entry.at ("visible"), info.visible);
        // All bits set marks a parameter without a signal index; the file writes null for it.
        EXPECT_EQ (entry.at ("signalIndex").is_null(), info.signalIndex == ~uint64_t (0));
    }
}

TEST_F (PatcherDescriptionFile, CountsThePortsAndChannelsThePatchOffers)
{
    const auto& d = description();

    EXPECT_EQ (d.at ("numSignalInParameters"), patch->getNumSignalInParameters());
    EXPECT_EQ (d.at ("numSignalOutParameters"), patch->getNumSignalOutParameters());
    EXPECT_EQ (d.at ("numInputChannels"), patch->getNumInputChannels());
    EXPECT_EQ (d.at ("numOutputChannels"), patch->getNumOutputChannels());
    EXPECT_EQ (d.at ("numMidiInputPorts"), patch->getNumMidiInputPorts());
    EXPECT_EQ (d.at ("numMidiOutputPorts"), patch->getNumMidiOutputPorts());

    // The signal inlets and outlets first, numbered from 1, then one for MIDI when there is a port.
    const auto expectInOrOut = [] (const nlohmann::json& listed, size_t channels, size_t midiPorts, const char* prefix)
    {
        // However many MIDI ports there are, they share one entry: 2 channels and 1 port give 3
        // entries, and so do 2 channels and 2 ports. A failed ASSERT leaves only this lambda, so
        // the outlets are still checked after the inlets fail.
        ASSERT_EQ (listed.size(), channels + (midiPorts > 0 ? 1 : 0));

        for (size_t i = 0; i < channels; ++i)
        {
            EXPECT_EQ (listed[i].at ("type"), "signal");
            EXPECT_EQ (listed[i].at ("index"), i + 1);
            // Tags count from 1 like the indices, so the first inlet is "in1" and the first outlet
            // "out1".
            EXPECT_EQ (listed[i].at ("tag"), prefix + std::to_string (i + 1));
        }

        if (midiPorts > 0)
        {
            EXPECT_EQ (listed.back().at ("type"), "midi");
        }
    };

    expectInOrOut (d.at ("inlets"), patch->getNumInputChannels(), patch->getNumMidiInputPorts(), "in");
    expectInOrOut (d.at ("outlets"), patch->getNumOutputChannels(), patch->getNumMidiOutputPorts(), "out");
}

TEST_F (PatcherDescriptionFile, ListsTheMessagePortsInThePatchOrder)
{
    std::vector<std::string> inports, outports;

    // The patch keeps both directions in one list. Splitting it in a single pass preserves the
    // order within each direction.
    for (size_t i = 0; i < patch->getNumMessages(); ++i)
    {
        const auto& info = patch->getMessageInfo (i);
        (info.direction == MessageDirectionInport ? inports : outports).emplace_back (info.tag);
    }

    const auto tagsOf = [] (const nlohmann::json& ports)
    {
        std::vector<std::string> tags;

        for (const auto& port : ports)
            tags.push_back (port.at ("tag"));

        return tags;
    };

    EXPECT_EQ (tagsOf (description().at ("inports")), inports);
    EXPECT_EQ (tagsOf (description().at ("outports")), outports);
}

TEST_F (PatcherDescriptionFile, ListsTheDataReferencesOpenToTheHostAndNoInternalOne)
{
    std::vector<std::string> expected;

    for (DataRefIndex index = 0; index < patch->getNumDataRefs(); ++index)
    {
        const auto& record = *patch->getDataRef (index);

        // Internal references are left out of the expected list, so one that turns up in the file
        // makes the comparison fail.
        if (record.internal)
            continue;

        // The expected text below names Float32Buffer outright, which is correct only for this
        // kind of data.
        ASSERT_EQ (record.dataType.kind, DataType::Float32Audio) << record.id;
        expected.push_back (std::string (record.id) + " Float32Buffer " + record.tag);
    }

    std::vector<std::string> described;

    // Id, type and tag are joined in the same way as above, so one vector comparison covers all
    // three along with the order and the count.
    for (const auto& entry : description().at ("externalDataRefs"))
        described.push_back (entry.at ("id").get<std::string>() + " " + entry.at ("type").get<std::string>() + " "
                             + entry.at ("tag").get<std::string>());

    EXPECT_EQ (described, expected);
}

TEST_F (PatcherDescriptionFile, NamesThePresetFormatAndTheSubpatcherCount)
{
    // The id is taken from a preset that the patch has just written, so the file is held to what
    // real presets carry.
    PatcherState preset;
    patch->getPreset (preset);

    EXPECT_EQ (description().at ("presetid"), preset.getString ("__presetid"));
    EXPECT_EQ (description().at ("meta").at ("patcher"), "KestrivelPatch");
    EXPECT_EQ (description().at ("meta").at ("numSubpatchers"), KestrivelPatch::numSubpatchers);
}
