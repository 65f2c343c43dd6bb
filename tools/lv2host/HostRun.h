#pragma once

#include "PluginInstance.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/** Host blocks of the given lengths, over and over. */
struct BlockPattern
{
    std::string name;
    std::vector<int> lengths;

    int getMaximum() const;
    int getLength (size_t blockIndex) const  { return lengths[blockIndex % lengths.size()]; }
};

/** What the host was asked to do. */
struct HostOptions
{
    std::string bundlePath;
    std::string pluginUri;
    std::string check = "smoke";
    double sampleRate = 48000.0;
    double secondsPerBlockSize = 10.0;
    std::vector<BlockPattern> blockPatterns;
    int expectedLatency = -1;
    int maxPrintedEvents = 40;

    // Seconds of wall-clock time in which both outputs must have sounded; 0 for no check. The
    // plug-in loads its samples in the background, so the host plays on past the configured
    // stretch, if need be, until they have.
    double expectSoundWithinSeconds = 0.0;
};

/** The plug-in the host found, with what it takes to make instances of it. */
struct HostContext
{
    const LilvPlugin* plugin;
    const PortPlan& plan;
    UridMap& uridMap;
    const Urids& urids;
    const HostOptions& options;
};

/** What came out of a run, on one timeline from the first sample the plug-in was given. */
struct Recording
{
    std::vector<std::vector<float>> audio;
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> midi;
    std::vector<int64_t> blockStarts;

    void add (const PluginInstance& instance, int64_t blockStart, int numFrames);

    bool isSilentAt (int64_t sample) const;

    /** The first sample at or after from that is not silent, or -1. */
    int64_t findSound (int64_t from) const;

    std::vector<int64_t> getNoteOnPositions() const;

    /** The start of the first block that starts at or after the sample. */
    int64_t getBlockStartFrom (int64_t sample) const;
};

/** Plays the built-in performance at each block size and fails on anything a host would choke on. */
bool runSmokeCheck (const HostContext& context);

/** Checks that everything comes out exactly one chunk after it went in, at every block pattern. */
bool runTimingCheck (const HostContext& context);

/** Checks that quantised hits follow the host's timeline through two rolls and a locate. */
bool runTransportCheck (const HostContext& context);
