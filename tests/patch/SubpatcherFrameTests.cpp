/*
 * Checks the frame that the patch's 27 subpatchers share: identity, links to patch and engine,
 * ports, empty parameter and message answers, event clock and preparation. One table gives the
 * class number, name and family of each subpatcher; the tests walk it, fetch the object by number
 * and derive the expected ports and type from the family. Two plain tests pin down the rounding
 * and clamping that turn an event time into a frame of the block, and the clock test then shows
 * the same results on the subpatchers themselves.
 */
#include "PatchFixture.h"

#include "GainTaper.h"
#include "GroupFilter.h"
#include "GroupSamplePlayer.h"
#include "SampleBufferStore.h"
#include "TriggerQuantizer.h"

using namespace Tessera;

namespace
{
    // The family decides which ports, data references and dynamic type a row expects, so a new
    // family needs a case in both portsOf and belongsTo.
    enum class Family { quantizer, player, filter, taper, store };

    /** One row of the subpatcher table: class, patch name and family. */
    struct ExpectedSubpatcher
    {
        // The key handed to subpatcher() to fetch the object; it is also the trace that names the
        // row when a check fails.
        int classNumber;
        const char* patchName;
        Family family;
    };

    // Rows run without a gap from class 514 to 540: one quantizer, nine tapers, eight players,
    // eight filters and one store, 27 in all. The numbers in brackets do not follow the class
    // order: remap[8] is 518 and remap[4] is 521.
    const ExpectedSubpatcher expectedSubpatchers[] = {
        { 514, "p_obj-160", Family::quantizer }, { 515, "remap", Family::taper },
        { 516, "p_obj-149", Family::player },    { 517, "p_obj-151", Family::filter }, { 518, "remap[8]", Family::taper },
        { 519, "p_obj-72", Family::player },     { 520, "p_obj-75", Family::filter },  { 521, "remap[4]", Family::taper },
        { 522, "p_obj-83", Family::player },     { 523, "p_obj-85", Family::filter },  { 524, "remap[7]", Family::taper },
        { 525, "p_obj-109", Family::player },    { 526, "p_obj-117", Family::filter }, { 527, "remap[3]", Family::taper },
        { 528, "p_obj-145", Family::store },
        { 529, "p_obj-133", Family::player },    { 530, "p_obj-136", Family::filter }, { 531, "remap[6]", Family::taper },
        { 532, "p_obj-153", Family::player },    { 533, "p_obj-155", Family::filter }, { 534, "remap[2]", Family::taper },
        { 535, "p_obj-170", Family::player },    { 536, "p_obj-172", Family::filter }, { 537, "remap[5]", Family::taper },
        { 538, "p_obj-182", Family::player },    { 539, "p_obj-192", Family::filter }, { 540, "remap[1]", Family::taper },
    };

    /** The MIDI ports and audio channels a family offers. */
    struct Ports { size_t midiIn, midiOut, audioIn, audioOut; };

    // Values are in the order of the Ports members, MIDI in and out before audio in and out, so {
    // 0, 0, 0, 2 } is a source with two outputs and no inputs.
    Ports portsOf (Family family)
    {
        switch (family)
        {
            case Family::quantizer: return { 1, 1, 0, 0 };
            case Family::player:    return { 0, 0, 0, 2 };
            case Family::filter:    return { 0, 0, 2, 2 };
            case Family::taper:
            case Family::store:     break;
        }

        // Tapers and the store reach this through their break: they take and give neither MIDI nor
        // audio.
        return { 0, 0, 0, 0 };
    }

    // Tests the real type of the object, not its name or number: a dynamic_cast on a pointer gives
    // null when the type does not match, where a cast on the reference would throw.
    bool belongsTo (KestrivelPatch::SubpatcherFrame& s, Family family)
    {
        switch (family)
        {
            case Family::quantizer: return dynamic_cast<KestrivelPatch::TriggerQuantizer*> (&s) != nullptr;
            case Family::player:    return dynamic_cast<KestrivelPatch::GroupSamplePlayer*> (&s) != nullptr;
            case Family::filter:    return dynamic_cast<KestrivelPatch::GroupFilter*> (&s) != nullptr;
            case Family::taper:     return dynamic_cast<KestrivelPatch::GainTaper*> (&s) != nullptr;
            case Family::store:     return dynamic_cast<KestrivelPatch::SampleBufferStore*> (&s) != nullptr;
        }

        return false;
    }
}

//==============================================================================
TEST_F (InstalledPatch, CreatesTheTwentySevenSubpatchersInClassOrderLinkedToThePatch)
{
    // Guards the table itself. The loops below visit just the rows it holds, so a lost row would
    // otherwise go unnoticed.
    ASSERT_EQ (std::size (expectedSubpatchers), 27u);

    for (const auto& expected : expectedSubpatchers)
    {
        SCOPED_TRACE (expected.classNumber);
        auto& s = subpatcher (expected.classNumber);

        EXPECT_STREQ (s.getPatchName(), expected.patchName);
        EXPECT_TRUE (belongsTo (s, expected.family));
        EXPECT_EQ (s.getPatcher(), patch);
        EXPECT_EQ (s.getEngine(), &engine);
        // The offset equals the patch's own 56 parameters, 0 to 55, so a subpatcher's parameters
        // would be numbered after them. The frame and the patch must agree on it.
        EXPECT_EQ (s.getParameterOffset(), 56);
        EXPECT_EQ (patch->getParameterOffset (&s), 56);

        const auto ports = portsOf (expected.family);
        EXPECT_EQ (s.getNumMidiInputPorts(), ports.midiIn);
        EXPECT_EQ (s.getNumMidiOutputPorts(), ports.midiOut);
        EXPECT_EQ (s.getNumInputChannels(), ports.audioIn);
        EXPECT_EQ (s.getNumOutputChannels(), ports.audioOut);
        EXPECT_EQ (s.getNumDataRefs(), expected.family == Family::quantizer ? 1 : 0);
        EXPECT_EQ (s.getNumMessages(), 0u);
        // With no messages, index 0 is already out of range; the answer must still be a usable
        // entry with an empty tag and no direction.
        EXPECT_STREQ (s.getMessageInfo (0).tag, "");
        EXPECT_EQ (s.getMessageInfo (0).direction, MessageDirectionNone);
        EXPECT_EQ (s.resolveTag (computeMessageTag ("no object of this patch")), nullptr);
        EXPECT_FALSE (s.hasFixedVectorSize());
    }

    auto& quantizer = subpatcher (514);
    // The quantizer counts one data reference yet answers to index 29 and not to 0, so the index
    // is not a position below the count.
    EXPECT_NE (quantizer.getDataRef (29), nullptr);
    EXPECT_EQ (quantizer.getDataRef (0), nullptr);

    // A patcher that is not among the subpatchers gets offset 0, and so does null.
    KestrivelPatch stranger;
    EXPECT_EQ (patch->getParameterOffset (&stranger), 0);
    EXPECT_EQ (patch->getParameterOffset (nullptr), 0);
}

// Index 0 is out of range for a subpatcher, so these are the fallback answers: a placeholder name
// and id, the value 0, and conversions that need no parameter.
TEST_F (InstalledPatch, SubpatchersHaveNoParametersOfTheirOwn)
{
    for (const auto& expected : expectedSubpatchers)
    {
        SCOPED_TRACE (expected.classNumber);
        auto& s = subpatcher (expected.classNumber);

        EXPECT_EQ (s.getNumParameters(), 0);
        EXPECT_STREQ (s.getParameterName (0), "bogus");
        EXPECT_STREQ (s.getParameterId (0), "bogus");
        EXPECT_EQ (s.getParameterValue (0), 0.0);
        // Normalizing and constraining hand the value back as it is, even outside 0 to 1. Only the
        // conversion from normalized clamps: -0.5 gives 0, 1.5 gives 1 and 0.3 stays.
        EXPECT_EQ (s.convertToNormalizedParameterValue (0, 7.5), 7.5);
        EXPECT_EQ (s.constrainParameterValue (0, -7.5), -7.5);
        EXPECT_EQ (s.convertFromNormalizedParameterValue (0, -0.5), 0.0);
        EXPECT_EQ (s.convertFromNormalizedParameterValue (0, 1.5), 1.0);
        EXPECT_EQ (s.convertFromNormalizedParameterValue (0, 0.3), 0.3);

        ParameterInfo info;
        // A marker set beforehand: finding -3 afterwards shows that the call left the minimum
        // alone for an unknown index.
        info.minimum = -3.0;
        s.getParameterInfo (0, &info);
        EXPECT_EQ (info.minimum, -3.0);
    }

    EXPECT_EQ (patch->getNumParameters(), 56);
}

//==============================================================================
TEST (KestrivelPatchRounding, HalvesGoAwayFromZero)
{
    // Pairs of both signs tell this rounding from its neighbours: half to even would turn 2.5 into
    // 2, and adding 0.5 and flooring would turn -2.5 into -2.
    struct Case { double x, rounded; };

    for (const auto& c : { Case { 2.5, 3 }, Case { -2.5, -3 }, Case { 2.4, 2 }, Case { -2.4, -2 }, Case { 2.6, 3 },
                           Case { 0.5, 1 }, Case { -0.5, -1 }, Case { 0.49, 0 }, Case { 0.0, 0 }, Case { 7.0, 7 } })
        EXPECT_EQ (roundHalfAwayFromZero (c.x), c.rounded) << c.x;
}

// The offset is the distance from the block's start in samples, rounded, then held between 0 and
// the last frame. At 48000 Hz, 1 ms is frame 48, while 2 ms would be 96 and is held at 63 in a
// block of 64.
TEST (KestrivelPatchRounding, OffsetsStayInsideTheBlock)
{
    // A block size of 0 has no last frame, and the offset is 0 there, just as for a block of one
    // sample.
    struct Case { double msFromNow; double sampleRate; int64_t blockSize; SampleOffset offset; };

    const Case cases[] = {
        { 2.5, 1000.0, 64, 3 },   { -2.5, 1000.0, 64, 0 },  { 2.4, 1000.0, 64, 2 },
        { 1.0, 48000.0, 64, 48 }, { 2.0, 48000.0, 64, 63 }, { -1.0, 48000.0, 64, 0 },
        { 5.0, 44100.0, 0, 0 },   { 5.0, 44100.0, 1, 0 },   { 63.4, 1000.0, 64, 63 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (eventSampleOffset (100.0 + c.msFromNow, 100.0, c.sampleRate, c.blockSize), c.offset)
            << c.msFromNow << " ms at " << c.sampleRate << " Hz, block " << c.blockSize;
}

TEST_F (InstalledPatch, EverySubpatcherKeepsItsOwnEventClock)
{
    // Before preparation: 44100 Hz and no block, so every event lands on frame 0.
    for (const auto& expected : expectedSubpatchers)
    {
        auto& s = subpatcher (expected.classNumber);
        EXPECT_EQ (s.getSampleRate(), 44100.0);
        EXPECT_EQ (s.getBlockSize(), 0);
        // An exact comparison with a rounded decimal: the starting value is this constant and not
        // the quotient 1 / 44100, which has more digits. After preparation the quotient itself is
        // expected.
        EXPECT_EQ (s.getInverseSampleRate(), 2.267573696e-5);

        // An outlet event carries the time that sets the subpatcher's clock. 10 ms would be sample
        // 441 at 44100 Hz, but with no block it is held at 0.
        s.processOutletEvent (nullptr, 0, 0.0, engine.getCurrentTime() + 10.0);
        EXPECT_EQ (s.getSampleOffset(), 0) << expected.classNumber;
    }

    // At 1000 Hz one millisecond is one sample, so the offsets can be read straight from the
    // times.
    prepare (1000.0, 64);
    auto& taper = subpatcher (515);

    for (const auto& [msFromNow, offset] : { std::pair { 2.5, 3 }, std::pair { -2.5, 0 }, std::pair { 100.0, 63 } })
    {
        taper.processOutletEvent (nullptr, 0, 0.0, engine.getCurrentTime() + msFromNow);
        // The event time is kept as given, even in the past or beyond the block; only the sample
        // offset is held inside it.
        EXPECT_EQ (taper.getEventTime(), engine.getCurrentTime() + msFromNow);
        EXPECT_EQ (taper.getSampleOffset(), offset) << msFromNow;
    }
}

TEST_F (InstalledPatch, PreparationReachesEverySubpatcherAndNeverShrinksItsBuffers)
{
    prepare (48000.0, 64);

    for (const auto& expected : expectedSubpatchers)
    {
        auto& s = subpatcher (expected.classNumber);
        EXPECT_EQ (s.getSampleRate(), 48000.0) << expected.classNumber;
        EXPECT_EQ (s.getMaxBlockSize(), 64u) << expected.classNumber;
        EXPECT_EQ (s.getBlockSize(), 64) << expected.classNumber;
        EXPECT_DOUBLE_EQ (s.getInverseSampleRate(), 1.0 / 48000.0);
        ASSERT_NE (s.getScratchSignal (0), nullptr);
        ASSERT_NE (s.getScratchSignal (1), nullptr);
    }

    // One filter stands in for the buffer checks. Its signal pointer is kept across the later
    // preparations to show whether the memory was replaced.
    auto& filter = subpatcher (517);
    auto* signal = filter.getScratchSignal (0);

    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (signal[i], 0.0) << i;

    // Frame 10 lies inside the smallest block used below, frame 40 beyond both smaller ones, so
    // together they show whether any part of the buffer was cleared or moved.
    signal[10] = 0.75;
    signal[40] = 0.5;

    prepare (48000.0, 64);
    EXPECT_EQ (filter.getScratchSignal (0), signal);
    EXPECT_EQ (signal[40], 0.5);

    // The reported sizes follow the new block of 16, while the buffer keeps its 64 frames, and
    // frame 40 still holds its value.
    prepare (48000.0, 16);
    EXPECT_EQ (filter.getScratchSignal (0), signal);
    EXPECT_EQ (filter.getMaxBlockSize(), 16u);
    EXPECT_EQ (filter.getBlockSize(), 16);
    EXPECT_EQ (signal[10], 0.75);
    EXPECT_EQ (signal[40], 0.5);

    // Growing again from 16 to 32 stays within the 64 frames already there, so the old contents
    // remain.
    prepare (44100.0, 32);
    EXPECT_EQ (filter.getSampleRate(), 44100.0);
    EXPECT_EQ (filter.getMaxBlockSize(), 32u);
    EXPECT_EQ (filter.getScratchSignal (0)[10], 0.75);

    // These frames were outside the block of 16 and were not written since the first preparation,
    // so they must still hold its zeros.
    for (int i = 16; i < 32; ++i)
        EXPECT_EQ (filter.getScratchSignal (0)[i], 0.0) << i;
}
