#pragma once

#include "PatchFixture.h"

#include "GroupSamplePlayer.h"

#include <cstring>
#include <functional>
#include <vector>

/** The installed patch with what its sound tests need: kit buffers handed over as external data,
    hits played into a group's voice inlet during the engine's dispatch, and blocks whose output
    is kept. */
class SoundPatch : public InstalledPatch
{
protected:
    /** One hit on a group's voice inlet: sample slot, kit gain in dB, pan 0 to 1, kit pitch and
        velocity, as the routing hands them over. */
    struct Hit
    {
        int group = 1;
        double slot = 0.0;
        double gainDb = 0.0;
        double pan = 0.5;
        double pitch = 0.0;
        double velocity = 1.0;
    };

    /** Plays each hit when the engine dispatches its clock, as the hit routing does. */
    class HitSender final : public Tessera::EventTarget
    {
    public:
        void processMidiEvent (Tessera::MillisecondTime, int, const uint8_t*, size_t) override {}

        void processClockEvent (Tessera::MillisecondTime time, Tessera::ClockId clockIndex, bool, Tessera::ParameterValue) override
        {
            const auto& hit = hits[static_cast<size_t> (clockIndex)];
            auto& player = patch->getGroupPlayer (hit.group);
            player.syncEventTime (time);
            player.onTriggerList (lists[static_cast<size_t> (clockIndex)]);
        }

        Tessera::KestrivelPatch* patch = nullptr;
        std::vector<Hit> hits;
        std::vector<Tessera::list> lists;
    };

    void SetUp() override
    {
        InstalledPatch::SetUp();
        hitSender.patch = patch;
    }

    /** Hands the engine a block of interleaved 32-bit samples for one kit slot; it is installed
        at the start of the next block and comes back through its release function. */
    void handOver (const char* id, const std::vector<float>& samples, uint64_t channels, double bufferRate)
    {
        const auto bytes = samples.size() * sizeof (float);
        auto* block = new char[bytes > 0 ? bytes : 1];
        std::memcpy (block, samples.data(), bytes);

        Tessera::ExternalDataEvent event (id, block, bytes, Tessera::DataType { Tessera::DataType::Float32Audio, channels, bufferRate },
                                          Tessera::ExternalDataEvent::Install,
                                          [] (const char*, char* data) { delete[] data; });
        engine.getExternalDataEvents().enqueue (std::move (event));
    }

    static std::vector<float> constantSamples (size_t count, float value)
    {
        return std::vector<float> (count, value);
    }

    /** Schedules a hit for the given sample of the block that starts now. Hits to be played
        later are prepared with prepareHit and sent with sendPreparedHit. */
    void playHit (const Hit& hit, double sampleInBlock = 0.0)
    {
        sendPreparedHit (prepareHit (hit), sampleInBlock);
    }

    size_t prepareHit (const Hit& hit)
    {
        hitSender.hits.push_back (hit);

        Tessera::list values;

        for (const auto v : { hit.slot, hit.gainDb, hit.pan, hit.pitch, hit.velocity })
            values.push (v);

        hitSender.lists.push_back (values);
        return hitSender.hits.size() - 1;
    }

    void sendPreparedHit (size_t which, double sampleInBlock)
    {
        const auto time = engine.getCurrentTime() + sampleInBlock * 1000.0 / patch->getSampleRate();
        engine.scheduleClockEvent (&hitSender, static_cast<Tessera::ClockId> (which), time);
    }

    /** Runs blocks until at least the given number of samples have been rendered, and keeps
        every output sample of them. */
    void render (size_t samples, size_t blockSize = 32)
    {
        for (size_t done = 0; done < samples; done += blockSize)
        {
            runBlock (blockSize);
            left.insert (left.end(), outputs[0].begin(), outputs[0].begin() + static_cast<std::ptrdiff_t> (blockSize));
            right.insert (right.end(), outputs[1].begin(), outputs[1].begin() + static_cast<std::ptrdiff_t> (blockSize));
        }
    }

    /** Prepares the engine and runs its first blocks, so the initial parameter bangs have run and
        every gain ramp has finished its first glide: from then on gain and pan changes apply at
        once. */
    void startUp (double sampleRate = 44100.0, size_t blockSize = 32)
    {
        prepare (sampleRate, blockSize);
        render (static_cast<size_t> (sampleRate * 0.02), blockSize);
        left.clear();
        right.clear();
    }

    HitSender hitSender;
    std::vector<double> left;
    std::vector<double> right;
};
