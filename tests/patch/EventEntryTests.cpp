#include "PatchFixture.h"
#include "LoggingSubpatcher.h"

#include "TriggerQuantizer.h"

#include <functional>

using namespace Tessera;

namespace
{
    // The order matters: expected logs are built by walking this table from the front, and
    // comparing vectors checks the sequence as well as the contents. The quantiser, p_obj-160,
    // comes first.
    const char* const patchNames[] = {
        "p_obj-160", "remap", "p_obj-149", "p_obj-151", "remap[8]", "p_obj-72", "p_obj-75", "remap[4]",
        "p_obj-83", "p_obj-85", "remap[7]", "p_obj-109", "p_obj-117", "remap[3]", "p_obj-145", "p_obj-133",
        "p_obj-136", "remap[6]", "p_obj-153", "p_obj-155", "remap[2]", "p_obj-170", "p_obj-172", "remap[5]",
        "p_obj-182", "p_obj-192", "remap[1]",
    };

    // Builds the log of an event that reached each name in patchNames once, with the same text
    // throughout. A subpatcher skipped, reached twice or reached out of turn makes the comparison
    // fail.
    std::vector<std::string> fromEverySubpatcher (const std::string& what)
    {
        std::vector<std::string> expected;

        for (const auto* name : patchNames)
            expected.push_back (LoggingSubpatcher::entry (name, what));

        return expected;
    }

    /** The patch at 48 kHz with 64-sample blocks, a block already run, and every subpatcher
        watched by a logging stand-in. */
    class PatchEventEntry : public InstalledPatch
    {
    protected:
        void SetUp() override
        {
            InstalledPatch::SetUp();
            prepare (48000.0, 64);
            runBlock (64);
            LoggingSubpatcher::wrapAll (*patch, log);
        }

        void TearDown() override
        {
            // The stand-ins write to the log as the patch goes, so it goes first.
            engine.setPatcher (nullptr);
            InstalledPatch::TearDown();
        }

        void runBlockWithMidi (const MidiEventList& midi)
        {
            // Passes no input channels, and the same 64 frames that SetUp gave to prepare, the
            // block length on which the expected offsets rest.
            engine.processBlock (nullptr, 0, outputPointers.data(), outputPointers.size(), 64, &midi, nullptr);
        }

        // Makes a three-byte note-on. The port is held apart from the status byte, so a test can
        // vary it and still expect status 93 in the log.
        static MidiEvent noteOn (MillisecondTime time, int port)
        {
            MidiEvent event;
            event.time = time;
            event.port = port;
            event.length = 3;
            // Below "Base Note": the quantiser plays no hit, which would reach the stand-ins
            // in place of the group players.
            event.data = { 0x93, 20, 100 };
            return event;
        }

        std::vector<std::string> log;
    };
}

//==============================================================================
TEST_F (PatchEventEntry, MidiOnAnyPortReachesOnlyTheQuantiserOnPortZero)
{
    const auto now = engine.getCurrentTime();
    // Sent on port 3 but expected in the log as port 0. One millisecond ahead is frame 48, which
    // lies inside this block, so the event is delivered before the call returns.
    runBlockWithMidi ({ noteOn (now + 1.0, 3) });

    const auto expected = "midi port 0 status 93 length 3 @" + LoggingSubpatcher::number (now + 1.0) + " offset 48";
    EXPECT_EQ (log, (std::vector<std::string> { LoggingSubpatcher::entry ("p_obj-160", expected) }));

    // The quantiser itself took the event's time.
    auto& quantizer = *static_cast<KestrivelPatch::TriggerQuantizer*> (static_cast<LoggingSubpatcher&> (subpatcher (514)).inner);
    EXPECT_EQ (quantizer.getEventTime(), now + 1.0);
    EXPECT_EQ (quantizer.getSampleOffset(), 48);
}

TEST_F (PatchEventEntry, EventTimesBecomeFramesOfTheBlock)
{
    // The flag chooses the way in: through the engine, which schedules the event, or straight into
    // the patch, which must then limit the offset by itself.
    struct Case { const char* what; double msFromNow; bool throughEngine; long long offset; };

    // Offsets are milliseconds times 48, limited to the block: 1 ms gives 48, 2 ms gives 96 and
    // becomes 63, the last frame, and -3 ms gives -144 and becomes 0.
    const Case cases[] = {
        { "one millisecond ahead",      1.0,  true,  48 },
        { "before the current time",    -3.0, true,  0 },
        { "two milliseconds ahead",     2.0,  false, 63 },
        { "far ahead",                  50.0, false, 63 },
        { "far behind",                 -50.0, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        log.clear();
        // Read again for each case, because a case sent through the engine runs a block and moves
        // the time on.
        const auto now = engine.getCurrentTime();

        // Two milliseconds lie past this block, so the engine would hold that event back.
        if (c.throughEngine)
            runBlockWithMidi ({ noteOn (now + c.msFromNow, 1) });
        else
            patch->processMidiEvent (now + c.msFromNow, 1, noteOn (0, 1).data.data(), 3);

        // Stops here if the log is empty, since the next line reads its first entry.
        ASSERT_EQ (log.size(), 1u);
        EXPECT_NE (log[0].find ("offset " + std::to_string (c.offset)), std::string::npos) << log[0];
    }
}

TEST_F (PatchEventEntry, DataViewUpdatesReachAllSubpatchersQuantiserFirst)
{
    engine.sendDataRefUpdated (5);
    // Taken before the block runs, because the entries are expected to carry the time at which
    // that block starts.
    const auto now = engine.getCurrentTime();
    runBlock (64);

    EXPECT_EQ (log, fromEverySubpatcher ("dataview 5 @" + LoggingSubpatcher::number (now)));
}

TEST_F (PatchEventEntry, HostAndMessageEventsArePassedToEverySubpatcherInClassOrder)
{
    // The logged text leaves out the time, which the loop adds once it knows it.
    struct Case { const char* what; std::function<void (KestrivelPatch&, MillisecondTime)> send; std::string logged; };

    list payload;
    payload.push (1.0);
    payload.push (2.0);

    // Arguments of one call differ from each other, such as 7 and 9 or 3, 2 and 1, so a swapped
    // pair would show in the log. The list case captures payload by reference, so payload must
    // outlive this table.
    const Case cases[] = {
        { "number",         [] (KestrivelPatch& p, MillisecondTime t) { p.processNumberMessage (7, 9, t, 0.25); },             "number 7 9 0.25" },
        { "list",           [&] (KestrivelPatch& p, MillisecondTime t) { p.processListMessage (7, 9, t, payload); },          "list 7 9 size 2" },
        { "bang",           [] (KestrivelPatch& p, MillisecondTime t) { p.processBangMessage (7, 9, t); },                    "bang 7 9" },
        { "tempo",          [] (KestrivelPatch& p, MillisecondTime t) { p.processTempoEvent (t, 133.0); },                    "tempo 133" },
        { "transport",      [] (KestrivelPatch& p, MillisecondTime t) { p.processTransportEvent (t, 1); },                    "transport 1" },
        { "beat time",      [] (KestrivelPatch& p, MillisecondTime t) { p.processBeatTimeEvent (t, 16.5); },                  "beattime 16.5" },
        { "time signature", [] (KestrivelPatch& p, MillisecondTime t) { p.processTimeSignatureEvent (t, 7, 8); },             "timesig 7/8" },
        { "bars and beats", [] (KestrivelPatch& p, MillisecondTime t) { p.processBBUEvent (t, 3.0, 2.0, 1.0); },              "bbu 3 2 1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        log.clear();
        // Half a millisecond is 24 frames, the offset expected below. No block runs in this loop,
        // so the time stays inside the coming block for each case.
        const auto time = engine.getCurrentTime() + 0.5;
        c.send (*patch, time);

        EXPECT_EQ (log, fromEverySubpatcher (c.logged + " @" + LoggingSubpatcher::number (time)));
        EXPECT_EQ (patch->getEventTime(), time);
        EXPECT_EQ (patch->getSampleOffset(), 24);
    }
}

TEST_F (PatchEventEntry, TheLooperBufferViewsFollowWhatItHolds)
{
    // Index 0 is the looper's buffer, the same index that getDataRef is given below.
    patch->processDataViewUpdate (0, engine.getCurrentTime());

    // Initialisation made the looper one channel of 44,100 frames.
    const auto& looper = *patch->getDataRef (0);
    EXPECT_EQ (looper.dataType.kind, DataType::Float64Audio);
    EXPECT_EQ (looper.dataType.channels, 1u);
    // The buffer keeps its own rate of 44,100 although the engine was prepared at 48,000.
    EXPECT_EQ (looper.dataType.samplerate, 44100.0);

    for (int which = 0; which < 4; ++which)
    {
        const auto* view = patch->getLooper().getView (which);
        ASSERT_NE (view, nullptr);
        EXPECT_EQ (view->dataRef, &looper);
        EXPECT_EQ (view->cachedChannels, 1u);
        // Counted in frames, not bytes: 44,100 frames of one channel of 8-byte doubles take
        // 352,800 bytes.
        EXPECT_EQ (view->cachedSize, 44100u);
        EXPECT_EQ (view->cachedData, reinterpret_cast<double*> (looper.data));
        EXPECT_EQ (view->refCount, 1);
    }

    // A new block: the same views follow it, so that taking it in on the audio thread neither
    // makes nor frees a view.
    const Float64Buffer* before[4];

    for (int which = 0; which < 4; ++which)
        before[which] = patch->getLooper().getView (which);

    auto& record = *patch->getDataRef (0);
    // The request is in bytes, so doubling it doubles the frames at one channel: 44,100 becomes
    // 88,200.
    record.requestedSizeInBytes = 2 * record.sizeInBytes;
    growToRequestedSize (record);

    // Growing may move the samples to a new address, so the update has to come before the views'
    // cached size and pointer are compared with the record.
    patch->processDataViewUpdate (0, engine.getCurrentTime());

    for (int which = 0; which < 4; ++which)
    {
        const auto* view = patch->getLooper().getView (which);
        // The same address with a reference count still at 1 shows that the view was refreshed in
        // place and that nobody else took hold of it.
        EXPECT_EQ (view, before[which]);
        EXPECT_EQ (view->cachedSize, 88200u);
        EXPECT_EQ (view->cachedData, reinterpret_cast<double*> (record.data));
        EXPECT_EQ (view->refCount, 1);
    }
}

TEST_F (PatchEventEntry, ParameterEventsGoThroughTheSetters)
{
    const auto time = engine.getCurrentTime();

    patch->processParameterEvent (PatchParameter::graceTime, 200.0, time);
    EXPECT_EQ (patch->getParameterValue (PatchParameter::graceTime), 200.0);
    // Checks the fader road's own copy as well as the stored parameter, since the setter has to
    // reach both.
    EXPECT_EQ (patch->getFaderRoad().getGraceTime(), 200.0);

    // A bang runs the setter again with the stored value, so its hand-on happens once more.
    patch->getFaderRoad().setGraceTime (0.0);
    // Changing the fader road behind the patch's back leaves 200 as the stored value, so only the
    // bang can bring it back. Clearing the queue makes the count below cover the bang alone.
    recorder.queued.clear();
    patch->processParameterBangEvent (PatchParameter::graceTime, time);
    EXPECT_EQ (patch->getFaderRoad().getGraceTime(), 200.0);
    ASSERT_EQ (recorder.queued.size(), 1u);
    EXPECT_EQ (recorder.queued[0].value, 200.0);

    // Parameters whose handlers reach no subpatcher, since logging stand-ins replace them here.
    patch->processNormalizedParameterEvent (PatchParameter::graceTime, 1.0, time);
    // Normalised 1 is the top of the 10 to 300 range. For Looper Bars, 0.5 lands halfway along 0
    // to 4, at 2.
    EXPECT_EQ (patch->getParameterValue (PatchParameter::graceTime), 300.0);
    patch->processNormalizedParameterEvent (PatchParameter::looperBars, 0.5, time);
    EXPECT_EQ (patch->getParameterValue (PatchParameter::looperBars), 2.0);

    EXPECT_TRUE (log.empty());
}

TEST_F (PatchEventEntry, OutletAndClockEventsOnlyMoveTheEventClock)
{
    const auto time = engine.getCurrentTime() + 1.0;
    patch->processOutletEvent (nullptr, 0, 1.0, time);
    EXPECT_EQ (patch->getEventTime(), time);
    EXPECT_EQ (patch->getSampleOffset(), 48);

    // A clock that is none of the patch's own.
    patch->processClockEvent (time + 0.5, 0x12345678, false, 0.0);
    EXPECT_EQ (patch->getEventTime(), time + 0.5);
    // The offset counts from the engine's current time, not from the previous event: 1.5 ms is 72
    // frames, limited to 63.
    EXPECT_EQ (patch->getSampleOffset(), 63);

    EXPECT_TRUE (log.empty());
    EXPECT_EQ (patch->getProbe(), nullptr);
}
