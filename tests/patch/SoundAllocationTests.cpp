/*
 * Runs a crowded performance of hits, parameter moves and MIDI through the engine and requires
 * that no memory is allocated once the first block is done. Everything the loop needs is built
 * beforehand: samples are handed over, hit lists prepared and MIDI lists reserved. A consumer that
 * holds on to copies of recent events takes the engine's reports, so event content stays in use
 * beyond its delivery while the count runs.
 */
#include "SoundPatch.h"

#include "AllocationCounter.h"

#include <array>

using namespace Tessera;

namespace
{
    /** A registered interface that keeps only the last few events it is given, as a consumer on
        another thread that is a little behind would; it never allocates itself. */
    class LaggingInterface final : public ParameterEventInterfaceImpl
    {
    public:
        // The interface offers no parameters and answers with neutral values; deliverEvent() is
        // the only method that does any work.
        ParameterIndex getNumParameters() const override                             { return 0; }
        const char* getParameterName (ParameterIndex) const override                 { return ""; }
        const char* getParameterId (ParameterIndex) const override                   { return ""; }
        void getParameterInfo (ParameterIndex, ParameterInfo*) const override        {}
        ParameterValue getParameterValue (ParameterIndex) override                   { return 0.0; }
        void setParameterValue (ParameterIndex, ParameterValue, MillisecondTime) override {}
        ParameterValue convertToNormalizedParameterValue (ParameterIndex, ParameterValue v) const override    { return v; }
        ParameterValue convertFromNormalizedParameterValue (ParameterIndex, ParameterValue v) const override  { return v; }
        ParameterValue constrainParameterValue (ParameterIndex, ParameterValue v) const override              { return v; }

        void scheduleEvent (EventVariant) override {}
        void setEventCallback (ScheduleCallback) override {}
        void drainEvents() override {}
        void refreshParameterCache() override {}
        void queueParameterValue (ParameterIndex, ParameterValue, ParameterEvent) override {}
        void pullIncomingEvents (std::vector<EventVariant>&, MillisecondTime) override {}
        void pushOutgoingEvents (MillisecondTime) override {}
        void notifyHandler() override {}
        bool isRegistered() const override  { return true; }
        void clearRegistered() override {}
        void unregister() override {}

        void deliverEvent (const EventVariant& event) override
        {
            // The array is used as a ring: after index 5 the next event goes to index 0 again.
            // Each copy therefore stays until the sixth delivery after its own, and overwriting it
            // lets go of whatever the old copy held.
            kept[next] = event;
            next = (next + 1) % kept.size();
            ++delivered;
        }

        std::array<EventVariant, 6> kept;
        size_t next = 0;
        uint64_t delivered = 0;
    };
}

TEST_F (SoundPatch, ADensePerformanceAllocatesNothingAfterTheFirstBlock)
{
    LaggingInterface consumer;
    engine.getRegisteredInterfaces().clear();
    engine.getRegisteredInterfaces().push_back (&consumer);

    // Every slot holds a long stereo sample at a rate other than the engine's, so all eight
    // voices read through the interpolation.
    for (int slot = 1; slot <= 28; ++slot)
        handOver (patch->getDataRef (slot)->id, constantSamples (2 * 44100, 0.1f * static_cast<float> (slot % 7)), 2, 44100.0);

    // Hits, parameter moves and MIDI are all prepared before counting starts.
    std::vector<size_t> hits;

    // The periods 8, 13, 11, 25 and 9 differ, so the values keep meeting in new combinations. The
    // second value only takes 0, 5, 10, 15, 20 and 25, and the last one includes 0.
    for (int i = 0; i < 64; ++i)
        hits.push_back (prepareHit ({ 1 + i % 8, static_cast<double> ((i * 5) % 30), -6.0 + (i % 13), (i % 11) / 10.0,
                                      -12.0 + (i % 25), (i % 9) / 8.0 }));

    constexpr ParameterIndex movedParameters[] = {
        PatchParameter::globalGain, PatchParameter::globalPan, PatchParameter::group1Gain, PatchParameter::group2Gain,
        PatchParameter::group1Pitch, PatchParameter::globalPitch, PatchParameter::group3Gain, PatchParameter::group5Gain,
        PatchParameter::group6Gain, PatchParameter::group7Gain, PatchParameter::group8Gain, PatchParameter::group8Pitch,
    };

    MidiEventList midiIn;
    MidiEventList midiOut;
    // Room is made before counting starts, as growth inside the loop would be counted. The loop
    // adds at most one incoming event per block.
    midiIn.reserve (8);
    midiOut.reserve (64);

    prepare (48000.0, 32);
    // One block runs ahead of the counter, so that whatever the engine sets up on first use stays
    // out of the count.
    engine.processBlock (nullptr, 0, outputPointers.data(), 2, 32, &midiIn, &midiOut);

    AllocationCounter::Scope scope;

    // At 48 kHz, 3000 blocks of 32 samples are two seconds of sound.
    for (int block = 0; block < 3000; ++block)
    {
        // Three hits go into each block and the prepared ones are reused in turn: block 21 takes
        // hits 63, 0 and 1. The last argument stays within 0 to 31 and is not always ascending;
        // block 2 gives 14, 25 and 4.
        for (int k = 0; k < 3; ++k)
            sendPreparedHit (hits[static_cast<size_t> (block * 3 + k) % hits.size()], static_cast<double> ((block * 7 + k * 11) % 32));

        const auto index = movedParameters[static_cast<size_t> (block) % std::size (movedParameters)];
        // A block lasts about 0.67 ms here, so an event 0.2 ms ahead falls inside the block about
        // to run.
        engine.scheduleEvent (ParameterEvent { index, engine.getCurrentTime() + 0.2, -3.0 + (block % 7), nullptr, nullptr });

        midiIn.clear();

        if (block % 5 == 0)
            midiIn.push_back (MidiEvent { engine.getCurrentTime() + 0.1, 0, 3, { 0x90, static_cast<uint8_t> (36 + block % 24), 100 } });

        midiOut.clear();
        engine.processBlock (nullptr, 0, outputPointers.data(), 2, 32, &midiIn, &midiOut);
    }

    EXPECT_EQ (scope.getCount(), 0u);

    // The run did make reports: levels, peaks and scope readings all reached the consumer.
    EXPECT_GT (consumer.delivered, 100u);
}
