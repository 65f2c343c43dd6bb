/*
 * Damages one slot, or the whole description, of a freshly written kit and checks what a load
 * still delivers. Each row of brokenKitCases pairs a function that does the damage with the
 * outcome expected of it. One parameterised test runs the rows: it writes a kit, starts the
 * manager so that the kit is listed, applies the damage, loads, then compares the audio in the
 * slots and the lists sent. The reference is the WrittenKit, which keeps the values from before
 * the damage.
 */
#include "KitManagerTestBase.h"

#include "Identifiers.h"

#include <cmath>

namespace
{
    using WrittenKit = KitFixture::WrittenKit;

    constexpr int numSlots = KitFixture::numSlots;

    /** The slot each case breaks: "TRIG_06L", in the middle of the left points. */
    constexpr int brokenSlot = 5;

    // Looks the entry up by its id, so once an edit has changed that id a second call no longer
    // finds it. The tree returned is a handle on the shared node, so setting a property on it
    // changes samples itself.
    juce::ValueTree brokenEntry (juce::ValueTree& samples)
    {
        return samples.getChildWithProperty (Ids::id, KitFixture::getSlotIds()[brokenSlot]);
    }

    // Where the broken slot's group, gain, pan and pitch must come from: the written entry (group
    // 6, gain -2.5, pitch -9 for slot 5) or the defaults of SlotSettings (group 1, the rest zero).
    enum class Settings
    {
        fromDescription,
        neutral
    };

    /** One way a kit can be broken, and what a load of it must still do. */
    struct BrokenKitCase
    {
        const char* name;
        std::function<void (const WrittenKit&)> breakKit;
        // Covers both the audio and the settings of the 27 slots other than brokenSlot, so it is
        // false only where the description as a whole is lost.
        bool otherSlotsLoad;
        // Kept apart from the settings, since a slot whose file cannot be used stays empty while
        // its entry still counts.
        bool brokenSlotLoads;
        Settings brokenSlotSettings;
        const char* logMentions;
    };

    // GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
    // BrokenKitCase. Without it a failure would print the case as raw bytes.
    void PrintTo (const BrokenKitCase& brokenCase, std::ostream* stream)
    {
        *stream << brokenCase.name;
    }

    const BrokenKitCase brokenKitCases[] = {
        { "DescriptionIsNotXml",
          [] (const WrittenKit& kit) { KitFixture::writeText (kit.description, "this is no kit description"); },
          false, false, Settings::neutral, "is not a kit description" },

        { "SampleMissing",
          [] (const WrittenKit& kit) { kit.getSampleFile (brokenSlot).deleteFile(); },
          true, false, Settings::fromDescription, "TRIG_06L.wav is missing" },

        { "FolderNamedLikeTheSample",
          [] (const WrittenKit& kit)
          {
              kit.getSampleFile (brokenSlot).deleteFile();
              // The file has to go first, because a folder cannot be created where a file has the
              // same name.
              kit.getSampleFile (brokenSlot).createDirectory();
          },
          true, false, Settings::fromDescription, "TRIG_06L.wav is a folder" },

        { "TextFileNamedLikeTheSample",
          [] (const WrittenKit& kit) { KitFixture::writeText (kit.getSampleFile (brokenSlot), "no audio in here"); },
          true, false, Settings::fromDescription, "no audio format can read it" },

        { "HeaderClaimsMoreFramesThanASampleMayHold",
          [] (const WrittenKit& kit) { KitFixture::writeOverlongWavHeader (kit.getSampleFile (brokenSlot)); },
          true, false, Settings::fromDescription, "frames, more than a kit sample may hold" },

        { "HeaderClaimsTooManyChannels",
          [] (const WrittenKit& kit) { KitFixture::writeWavWithManyChannels (kit.getSampleFile (brokenSlot), 64); },
          true, false, Settings::fromDescription, "64 channels" },

        { "IdInTheWrongCase",
          [] (const WrittenKit& kit)
          {
              // TRIG_06L.wav stays on disk, yet the slot must end up empty: ids match by exact
              // case, and no entry names this slot any more.
              KitFixture::editSamples (kit, [] (juce::ValueTree& samples) { brokenEntry (samples).setProperty (Ids::id, "trig_06l", nullptr); });
          },
          true, false, Settings::neutral, "\"trig_06l\", which names no sample slot" },

        { "UnknownIdAheadOfTheOthers",
          [] (const WrittenKit& kit)
          {
              KitFixture::editSamples (kit, [] (juce::ValueTree& samples)
              {
                  juce::ValueTree stray (Ids::SAMPLE);
                  stray.setProperty (Ids::id, "TRIG_09L", nullptr);
                  stray.setProperty (Ids::group, 7, nullptr);
                  // No written slot goes below a gain of -13.5, so a -40 in a sent list could only
                  // come from this entry.
                  stray.setProperty (Ids::gain, -40, nullptr);
                  // Index 0 pushes each real entry on by one. A loader going by position rather
                  // than by id would give slot 5 the entry of slot 4, with gain -2 instead of
                  // -2.5.
                  samples.addChild (stray, 0, nullptr);
              });
          },
          true, true, Settings::fromDescription, "\"TRIG_09L\", which names no sample slot" },

        { "IdLeavingTheSampleFolder",
          [] (const WrittenKit& kit)
          {
              // A real sample waits where "../TRIG_06L" would lead.
              KitFixture::writeSample (kit.sampleFolder.getSiblingFile ("TRIG_06L.wav"), { 1, 64, 44100.0, 99.0f });
              // The decoy holds 99, so a loader that followed the path would fill a slot that the
              // test expects to be empty.
              KitFixture::editSamples (kit, [] (juce::ValueTree& samples) { brokenEntry (samples).setProperty (Ids::id, "../TRIG_06L", nullptr); });
          },
          true, false, Settings::neutral, "\"../TRIG_06L\", which names no sample slot" },

        { "SettingsThatAreNoNumbers",
          [] (const WrittenKit& kit)
          {
              KitFixture::editSamples (kit, [] (juce::ValueTree& samples)
              {
                  auto entry = brokenEntry (samples);
                  entry.setProperty (Ids::group, "nan", nullptr);
                  // The exponent is 2^32 + 1. Cut to 32 bits it would be 1, and the text would
                  // pass for a plausible gain of 10.
                  entry.setProperty (Ids::gain, "1e4294967297", nullptr);
                  // A parser that stops at the first character it cannot use would take this for
                  // 0.5.
                  entry.setProperty (Ids::pan, "0.5x", nullptr);
                  // Fits a double but exceeds the largest float, about 3.4e38, so narrowing it
                  // without a check would give infinity.
                  entry.setProperty (Ids::pitch, "1e39", nullptr);
              });
          },
          true, true, Settings::neutral, "" },

        { "EntryWithoutSettings",
          [] (const WrittenKit& kit)
          {
              KitFixture::editSamples (kit, [] (juce::ValueTree& samples)
              {
                  auto entry = brokenEntry (samples);

                  for (const auto& attribute : { Ids::group, Ids::gain, Ids::pan, Ids::pitch })
                      entry.removeProperty (attribute, nullptr);
              });
          },
          true, true, Settings::neutral, "" },
    };

    class BrokenKitTest  : public KitManagerTestBase,
                           public ::testing::TestWithParam<BrokenKitCase>
    {
    };
}

TEST_P (BrokenKitTest, LoadsWhatItCanAndKeepsEverySlotsSettingsInItsOwnPlace)
{
    const auto& brokenCase = GetParam();
    const auto kit = kits.writeKit ("Pellwick", "Kit01", "Pellwick", 1.0f);

    // Broken after the scan, which lists only what reads as a kit description.
    startManager();
    brokenCase.breakKit (kit);

    ASSERT_EQ (manager->getKits().size(), 1);
    // Must hold in each case, even with an unreadable description: the load still finishes as
    // loaded, with empty slots and neutral settings.
    ASSERT_TRUE (loadAndInstall (manager->getKits().getFirst()));
    EXPECT_EQ (manager->getLoadedIndex(), 0);

    const KitFixture::SlotSettings neutral;
    std::array<KitFixture::SlotSettings, numSlots> expected;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto isBroken = slot == brokenSlot;
        const auto loads = isBroken ? brokenCase.brokenSlotLoads : brokenCase.otherSlotsLoad;
        // With the sample missing, for example, slot 5 is empty but its gain of -2.5 must still be
        // sent, in place 5 of the list.
        const auto keepsSettings = isBroken ? brokenCase.brokenSlotSettings == Settings::fromDescription
                                            : brokenCase.otherSlotsLoad;
        SCOPED_TRACE (KitFixture::getSlotIds()[slot]);

        // Exact comparison works because the samples are stored as 32-bit floats. An empty slot
        // reads as NaN, which equals nothing, hence the isnan.
        if (loads)
            EXPECT_EQ (firstValueIn (slot), kit.samples[static_cast<size_t> (slot)].value);
        else
            EXPECT_TRUE (std::isnan (firstValueIn (slot))) << "holds " << firstValueIn (slot);

        expected[static_cast<size_t> (slot)] = keepsSettings ? kit.settings[static_cast<size_t> (slot)] : neutral;
    }

    expectSentListsHold (expected);

    if (juce::String (brokenCase.logMentions).isNotEmpty())
    {
        EXPECT_TRUE (logger.contains (brokenCase.logMentions)) << logger.getLines().joinIntoString ("\n");
    }
}

INSTANTIATE_TEST_SUITE_P (KitManager, BrokenKitTest, ::testing::ValuesIn (brokenKitCases),
                          [] (const auto& info) { return std::string (info.param.name); });
