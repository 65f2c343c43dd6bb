/*
 * Pins down what the patch tells a host about itself: its ports and channels, message ports, data
 * references, tag texts and initial settings. Most tests read these from a freshly installed patch
 * that has not been prepared, and the last one prepares it to see the settings change. Hosts
 * address messages and data references by index, so the tables here fix the order as well as the
 * contents.
 */
#include "PatchFixture.h"

#include "TesseraPlatform.h"

#include <string>

using namespace Tessera;

TEST_F (InstalledPatch, ReportsItsPortsAndChannels)
{
    EXPECT_EQ (patch->getNumMidiInputPorts(), 1u);
    EXPECT_EQ (patch->getNumMidiOutputPorts(), 1u);
    EXPECT_EQ (patch->getNumInputChannels(), 0u);
    EXPECT_EQ (patch->getNumOutputChannels(), 2u);
    EXPECT_EQ (patch->getNumSignalInParameters(), 0);
    EXPECT_EQ (patch->getNumSignalOutParameters(), 0);
    EXPECT_FALSE (patch->hasFixedVectorSize());
}

TEST_F (InstalledPatch, OffersItsElevenMessagePortsOutportsFirst)
{
    struct Port { const char* tag; MessageDirection direction; };

    // The row number is the index passed to getMessageInfo, so moving a port in the patch breaks
    // this test even if the set of ports stays the same.
    const Port expected[] = {
        { "Fader Looper", MessageDirectionOutport },      { "Trig", MessageDirectionOutport },
        { "Right Trig Points", MessageDirectionOutport }, { "Left Trig Points", MessageDirectionOutport },
        { "GroupRms", MessageDirectionOutport },          { "Refresh Trig Points", MessageDirectionInport },
        { "midiNotes", MessageDirectionInport },          { "Kit Groups", MessageDirectionInport },
        { "Kit Gains", MessageDirectionInport },          { "Kit Pans", MessageDirectionInport },
        { "Kit Pitches", MessageDirectionInport },
    };

    // Has to hold before the loop below, which uses the same 11 as its bound.
    ASSERT_EQ (patch->getNumMessages(), 11u);

    for (size_t i = 0; i < 11; ++i)
    {
        EXPECT_STREQ (patch->getMessageInfo (i).tag, expected[i].tag) << i;
        EXPECT_EQ (patch->getMessageInfo (i).direction, expected[i].direction) << i;
    }

    // 11 is the first index past the table; it and the larger ones must give an empty tag and no
    // direction, not a null pointer.
    for (const size_t outside : { size_t (11), size_t (12), size_t (1000) })
    {
        EXPECT_STREQ (patch->getMessageInfo (outside).tag, "") << outside;
        EXPECT_EQ (patch->getMessageInfo (outside).direction, MessageDirectionNone) << outside;
    }
}

TEST_F (InstalledPatch, HoldsTheLooperBufferAndTheTwentyEightKitSlots)
{
    // 16 TRIG, 4 SHAKE and 8 COUNT names make 28. All the left TRIG slots come before the right
    // ones, so TRIG_01R is data reference 9.
    const char* const kitSlots[] = {
        "TRIG_01L", "TRIG_02L", "TRIG_03L", "TRIG_04L", "TRIG_05L", "TRIG_06L", "TRIG_07L", "TRIG_08L",
        "TRIG_01R", "TRIG_02R", "TRIG_03R", "TRIG_04R", "TRIG_05R", "TRIG_06R", "TRIG_07R", "TRIG_08R",
        "SHAKEA_L", "SHAKEA_R", "SHAKEB_L", "SHAKEB_R",
        "COUNTA_1", "COUNTA_2", "COUNTA_3", "COUNTA_4", "COUNTB_1", "COUNTB_2", "COUNTB_3", "COUNTB_4",
    };

    // The 28 kit slots plus the looper buffer, which takes index 0.
    ASSERT_EQ (patch->getNumDataRefs(), 29);

    auto* looper = patch->getDataRef (0);
    ASSERT_NE (looper, nullptr);
    EXPECT_STREQ (looper->id, "looper");
    EXPECT_STREQ (looper->tag, "data");
    // The looper is the patch's own buffer, while the kit slots below are marked as not internal
    // and hold no data until some is handed over.
    EXPECT_TRUE (looper->internal);
    EXPECT_EQ (looper->index, 0);

    // Data references count the kit from 1 and kitSlots counts from 0, hence the i - 1: reference
    // 17 is kitSlots[16], SHAKEA_L.
    for (DataRefIndex i = 1; i <= 28; ++i)
    {
        auto* slot = patch->getDataRef (i);
        ASSERT_NE (slot, nullptr) << i;
        EXPECT_STREQ (slot->id, kitSlots[i - 1]);
        EXPECT_STREQ (slot->tag, "buffer") << i;
        EXPECT_FALSE (slot->internal) << i;
        EXPECT_EQ (slot->index, i);
        EXPECT_EQ (slot->data, nullptr) << i;
    }

    // 29 is the first index past the end, and an index below zero must give null as well.
    EXPECT_EQ (patch->getDataRef (29), nullptr);
    EXPECT_EQ (patch->getDataRef (-1), nullptr);

    // The engine keeps a slot for each kit reference, in table order, and none for the looper.
    const auto& slots = engine.getExternalDataRefList();
    ASSERT_EQ (slots.size(), 28u);

    for (size_t i = 0; i < slots.size(); ++i)
    {
        // With the looper left out, the engine's list is shifted by one against the patch's: slot
        // 0 belongs to data reference 1 and slot 27 to reference 28.
        EXPECT_STREQ (slots[i]->id.c_str(), kitSlots[i]);
        EXPECT_EQ (slots[i]->dataRef, patch->getDataRef (static_cast<DataRefIndex> (i + 1)));
    }
}

TEST_F (InstalledPatch, ResolvesTheTagTextsItKnows)
{
    const char* const known[] = {
        "", "Refresh Trig Points", "midiNotes", "Kit Groups", "Kit Gains", "Kit Pans", "Kit Pitches",
        "Fader Looper", "Trig", "Right Trig Points", "Left Trig Points", "GroupRms",
        "valin", "valout", "listin", "listout", "setup", "format", "monitor", "peak", "startupbang",
        "number_obj-209", "number_obj-210", "number_obj-211", "number_obj-212", "number_obj-370",
        "message_obj-50", "message_obj-64", "loadmess_obj-15",
        "meter~_obj-222", "meter~_obj-283", "meter~_obj-292", "meter~_obj-296", "meter~_obj-301",
        "meter~_obj-305", "meter~_obj-309", "meter~_obj-315", "meter~_obj-333",
        "scope~_obj-1", "scope~_obj-218", "scope~_obj-223", "scope~_obj-374",
    };

    // A round trip from text to tag and back. The std::string makes the comparison one of
    // characters, not of pointers.
    for (const auto* text : known)
        EXPECT_EQ (std::string (patch->resolveTag (computeMessageTag (text))), text);

    // A written-out number catches a change of the hash itself, which the round trip above would
    // miss if both directions changed together.
    EXPECT_STREQ (patch->resolveTag (0x7CC8805Cu), "Trig");
    EXPECT_STREQ (patch->resolveTag (0u), "");

    const auto* unknown = patch->resolveTag (computeMessageTag ("no object of this patch"));
    // An unknown tag gives an empty string and not null, so callers can use the result as text
    // without a check.
    ASSERT_NE (unknown, nullptr);
    EXPECT_STREQ (unknown, "");
}

TEST (KestrivelPatchMetadata, CompileTimeTagsMatchTheRuntimeHash)
{
    // The last text contains bytes above 0x7F, which are negative where char is signed; both
    // hashes must treat them alike. The slash and tilde cover the other characters that occur in
    // object names.
    for (const auto* text : { "", "Trig", "p_obj-160/number_obj-2", "meter~_obj-222", "\xE9t\xE9" })
        EXPECT_EQ (messageTag (text), computeMessageTag (text)) << text;

    // Checked by the compiler, so a messageTag that could no longer be evaluated at compile time
    // would stop the build.
    static_assert (messageTag ("Trig") == 0x7CC8805Cu, "tags are usable as constants");
}

TEST_F (InstalledPatch, RunsAt44100WithNoBlockUntilPrepared)
{
    // A usable rate is reported before prepareToProcess has been called, but a maximum block of 0
    // means that no block size has been set yet.
    EXPECT_EQ (patch->getSampleRate(), 44100.0);
    EXPECT_EQ (patch->getMaxBlockSize(), 0u);

    prepare (48000.0, 128);

    EXPECT_EQ (patch->getSampleRate(), 48000.0);
    EXPECT_EQ (patch->getMaxBlockSize(), 128u);
}
