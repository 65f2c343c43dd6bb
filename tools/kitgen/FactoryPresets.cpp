/*
 * Builds a handful of named sets of parameter overrides and writes each as an XML state file. For
 * each preset the writer walks the parameters of one shared patch object, asks for their
 * identifiers, ranges and initial values, and lets the preset's value replace the initial one.
 * Preset values go into the XML and not into the patch, so one preset does not affect the next.
 * The first error ends the run and leaves the files already written in place.
 */
#include "FactoryPresets.h"

#include "DefaultKit.h"
#include "XmlText.h"

#include "KestrivelPatch.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

namespace
{
    /** The processor's own on/off switches, saved after the patch's parameters, all off. */
    const char* const quantiseSwitches[] = { "Quant_Off", "Quant_32nt", "Quant_32n", "Quant_16nt",
                                             "Quant_16n", "Quant_8nt", "Quant_8n", "Quant_Ext" };

    /** Parameters a saved state never holds. */
    const std::set<std::string> unsavedParameters { "Fader", "Looper Clear" };

    // Names run from "Trig A" to "Trig H" followed by the side, as in "Trig A Right", and have to
    // match the patch's identifiers exactly.
    std::map<std::string, double> allTriggerPoints (double enabled, const std::string& side)
    {
        std::map<std::string, double> values;

        for (char point = 'A'; point <= 'H'; ++point)
            values["Trig " + std::string (1, point) + " " + side] = enabled;

        return values;
    }

    // Where both maps hold a name, the second one's value wins. The first map is taken as a copy,
    // so the caller's own stays unchanged.
    std::map<std::string, double> merged (std::map<std::string, double> first, const std::map<std::string, double>& second)
    {
        for (const auto& [name, value] : second)
            first[name] = value;

        return first;
    }
}

std::vector<FactoryPresets::Preset> FactoryPresets::makePresets()
{
    std::map<std::string, double> darkRoom { { "Global Gain", -3.0 }, { "Global Pitch", -2.0 } };

    for (int group = 1; group <= 8; ++group)
        darkRoom["Group" + std::to_string (group) + " Filter"] = -50.0;

    return {
        { "Default", {} },
        { "Narrow Spread", { { "Spread", 0.25 } } },
        { "Skewed Up", { { "Skew", 0.5 }, { "Invert Skew", 1.0 } } },
        { "Down Strokes", merged (allTriggerPoints (0.0, "Right"), { { "Shake Right", 0.0 } }) },
        { "Sparse Points", { { "Trig B Left", 0.0 }, { "Trig D Left", 0.0 }, { "Trig F Left", 0.0 }, { "Trig H Left", 0.0 },
                             { "Trig B Right", 0.0 }, { "Trig D Right", 0.0 }, { "Trig F Right", 0.0 }, { "Trig H Right", 0.0 } } },
        { "Lazy Shaker", { { "Shaker", 0.5 } } },
        { "Dark Room", darkRoom },
    };
}

bool FactoryPresets::write (const std::string& folder)
{
    namespace fs = std::filesystem;

    std::error_code error;
    fs::create_directories (folder, error);

    if (error)
    {
        std::cerr << "kitgen: cannot create " << folder << ": " << error.message() << "\n";
        return false;
    }

    Tessera::KestrivelPatch patch;

    for (const auto& preset : makePresets())
    {
        XmlText state { "KESTRIVEL", {}, {} };
        state.set ("provider", DefaultKit::provider)
             .set ("kit", DefaultKit::identifier)
             .set ("isFactory", "1");

        // A working copy: each value that finds its parameter is erased, so whatever remains after
        // the loop has matched nothing.
        auto unused = preset.values;

        for (Tessera::ParameterIndex index = 0; index < patch.getNumParameters(); ++index)
        {
            const std::string id = patch.getParameterId (index);

            // Skipping comes before the lookup, so a preset value for "Fader" would stay in the
            // working copy and fail the write below.
            if (unsavedParameters.count (id) != 0)
                continue;

            Tessera::ParameterInfo info;
            patch.getParameterInfo (index, &info);
            auto value = info.initialValue;

            if (const auto found = unused.find (id); found != unused.end())
            {
                value = found->second;
                unused.erase (found);

                // Both limits are themselves allowed. Only preset values are checked; initial
                // values are taken from the patch as they are.
                if (value < info.minimum || value > info.maximum)
                {
                    std::cerr << "kitgen: preset \"" << preset.name << "\" sets " << id << " to " << value
                              << ", outside " << info.minimum << " to " << info.maximum << "\n";
                    return false;
                }
            }

            state.add (XmlText { "PARAM", {}, {} }.set ("id", id).set ("value", value));
        }

        for (const auto* id : quantiseSwitches)
            state.add (XmlText { "PARAM", {}, {} }.set ("id", id).set ("value", 0.0));

        // A leftover fails the write before this preset's file is opened, so a misspelt name
        // cannot pass unnoticed. With several leftovers, only the alphabetically first is
        // reported.
        if (! unused.empty())
        {
            std::cerr << "kitgen: preset \"" << preset.name << "\" sets " << unused.begin()->first
                      << ", which is no saved parameter\n";
            return false;
        }

        const auto path = fs::path (folder) / (preset.name + ".preset");
        std::ofstream file (path, std::ios::binary | std::ios::trunc);
        file << state.toDocument();

        if (! file.good())
        {
            std::cerr << "kitgen: cannot write " << path << "\n";
            return false;
        }
    }

    return true;
}
