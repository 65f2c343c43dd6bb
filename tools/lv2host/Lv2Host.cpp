// A small LV2 host for testing the built plug-in bundle. It runs the plug-in in blocks of the
// lengths it is given, feeding MIDI notes, parameter changes and host transport through the atom
// input, and fails on anything a real host would choke on. It has three checks:
//
//   smoke      plays a stretch of audio at each block size with notes and a changing transport,
//              prints the MIDI that comes back and, asked to, fails when the notes never sound;
//   timing     holds the plug-in to exactly one latency of delay for notes, fader moves and the
//              notes that release held hits, and to the same audio whatever the blocks;
//   transport  holds quantised hits to the host's grid lines through two rolls and a locate,
//              whether the host tells its position every block or only when it changes.

#include "HostRun.h"

#include <lilv/lilv.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    void printUsage()
    {
        std::fprintf (stderr,
                      "usage: kestrivel-lv2host BUNDLE_PATH PLUGIN_URI [--check smoke|timing|transport]\n"
                      "                         [--seconds S] [--sample-rate R] [--block-sizes N,N,...,vary]\n"
                      "                         [--expect-latency N] [--print N] [--expect-sound SECONDS]\n");
    }

    /** Host blocks of ever-changing lengths, from one sample to the longest a host may send. */
    BlockPattern makeVaryingBlocks()
    {
        return { "varying blocks", { 1, 100, 31, 4096, 7, 32, 33, 512, 250, 2, 1000 } };
    }

    bool parseBlockSizes (const std::string& text, std::vector<BlockPattern>& patterns)
    {
        patterns.clear();
        std::stringstream stream (text);
        std::string item;

        while (std::getline (stream, item, ','))
        {
            if (item == "vary")
            {
                patterns.push_back (makeVaryingBlocks());
                continue;
            }

            const auto size = std::atoi (item.c_str());

            if (size <= 0)
                return false;

            patterns.push_back ({ "blocks of " + std::to_string (size), { size } });
        }

        return ! patterns.empty();
    }

    bool parseOptions (int argc, char** argv, HostOptions& options)
    {
        if (argc < 3)
            return false;

        options.bundlePath = argv[1];
        options.pluginUri = argv[2];
        parseBlockSizes ("1,31,32,33,512,4096", options.blockPatterns);

        for (int i = 3; i < argc; ++i)
        {
            const std::string flag = argv[i];

            if (i + 1 >= argc)
                return false;

            const std::string value = argv[++i];

            if (flag == "--check")
                options.check = value;
            else if (flag == "--seconds")
                options.secondsPerBlockSize = std::atof (value.c_str());
            else if (flag == "--sample-rate")
                options.sampleRate = std::atof (value.c_str());
            else if (flag == "--block-sizes")
            {
                if (! parseBlockSizes (value, options.blockPatterns))
                    return false;
            }
            else if (flag == "--expect-latency")
                options.expectedLatency = std::atoi (value.c_str());
            else if (flag == "--print")
                options.maxPrintedEvents = std::atoi (value.c_str());
            else if (flag == "--expect-sound")
            {
                options.expectSoundWithinSeconds = std::atof (value.c_str());

                if (! (options.expectSoundWithinSeconds > 0.0))
                    return false;
            }
            else
                return false;
        }

        const auto knownCheck = options.check == "smoke" || options.check == "timing" || options.check == "transport";
        return knownCheck && options.sampleRate > 0.0 && options.secondsPerBlockSize > 0.0;
    }

    int runHost (const HostOptions& options)
    {
        LilvWorld* world = lilv_world_new();
        UridMap uridMap;
        const Urids urids (uridMap);

        auto path = options.bundlePath;

        if (path.empty() || path.back() != '/')
            path += '/';

        LilvNode* bundle = lilv_new_file_uri (world, nullptr, path.c_str());
        lilv_world_load_bundle (world, bundle);

        LilvNode* pluginUri = lilv_new_uri (world, options.pluginUri.c_str());
        const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri);

        auto ok = plugin != nullptr;

        if (! ok)
            std::fprintf (stderr, "FAIL: no plug-in <%s> in %s\n", options.pluginUri.c_str(), path.c_str());

        PortPlan plan;
        ok = ok && planPorts (world, plugin, plan) && checkPlan (plan);

        if (ok)
        {
            const HostContext context { plugin, plan, uridMap, urids, options };

            if (options.check == "timing")
                ok = runTimingCheck (context);
            else if (options.check == "transport")
                ok = runTransportCheck (context);
            else
                ok = runSmokeCheck (context);
        }

        lilv_node_free (pluginUri);
        lilv_world_unload_bundle (world, bundle);
        lilv_node_free (bundle);
        lilv_world_free (world);

        std::printf (ok ? "PASS\n" : "FAILED\n");
        return ok ? 0 : 1;
    }
} // namespace

int main (int argc, char** argv)
{
    HostOptions options;

    if (! parseOptions (argc, argv, options))
    {
        printUsage();
        return 2;
    }

    return runHost (options);
}
