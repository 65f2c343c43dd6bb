// What the processor sets up when it is built: the kit request, the note table from the settings
// and the parameters that mark the current preset modified.

#include "LoopbackHttpServer.h"
#include "ProcessorTestHost.h"

#include <gmock/gmock.h>

#include <chrono>

namespace
{
    using testing::ElementsAreArray;

    // The value is normalised, from 0 to 1, whatever range the parameter itself has. Parameters
    // are matched by their paramID rather than by their display name. The cast to a reference
    // throws std::bad_cast if a parameter is of another kind, and an id that matches none changes
    // nothing and reports nothing.
    void setNormalised (juce::AudioProcessor& processor, const juce::String& id, float value)
    {
        for (auto* p : processor.getParameters())
            if (dynamic_cast<juce::RangedAudioParameter&> (*p).paramID == id)
                p->setValueNotifyingHost (value);
    }

    TEST (ProcessorWithoutKits, IsBuiltWithNoKitsAndTheDefaultKitMissing)
    {
        // Declared before the host, as in the other tests here: the folders are in place when the
        // processor is built, and are destroyed only after it.
        ProcessorDataFolders folders (ProcessorDataFolders::Content::none);
        ProcessorTestHost host;

        EXPECT_TRUE (host.getProcessor().getKitManager().getKits().isEmpty());
        EXPECT_TRUE (host.getProcessor().hasMissingAssets());

        // Blocks are played first, so that the slots are checked after the processor has had the
        // chance to fill them and not merely straight after it was built.
        host.play (16);
        EXPECT_FALSE (host.allSlotsFilled());
    }

    TEST (ProcessorWithTheFactoryContent, AsksForTheDefaultKitAndFindsThePresets)
    {
        ProcessorDataFolders folders;
        ProcessorTestHost host;

        EXPECT_FALSE (host.getProcessor().hasMissingAssets());
        EXPECT_EQ (host.getProcessor().factoryFolder, ProcessorDataFolders::getFactoryContent().getChildFile ("Factory Presets"));
        EXPECT_EQ (host.getProcessor().userFolder, folders.getUserFolder().getChildFile ("User Presets"));
        EXPECT_TRUE (host.getProcessor().userFolder.isDirectory());
        EXPECT_FALSE (host.getProcessor().getPresetFiles (host.getProcessor().factoryFolder).isEmpty());
    }

    TEST (ProcessorWithTheFactoryContent, LeavesSettingsXmlUntouchedWhenNothingChanged)
    {
        ProcessorDataFolders folders;
        const auto settingsFile = folders.getUserFolder().getChildFile ("settings.xml");
        const auto before = settingsFile.loadFileAsString();
        // Months count from 0 in juce::Time, so this is 1 January 2001. With the file dated that
        // far back, even a rewrite with the same text shows up as a newer modification time.
        const auto longAgo = juce::Time (2001, 0, 1, 0, 0);
        ASSERT_TRUE (settingsFile.setLastModificationTime (longAgo));

        {
            // The inner scope destroys the host before the checks, so a write during tear-down
            // would be caught as well as one during playing.
            ProcessorTestHost host;
            host.play (4);
        }

        EXPECT_EQ (settingsFile.loadFileAsString(), before);
        EXPECT_EQ (settingsFile.getLastModificationTime(), longAgo);
    }

    //==============================================================================
    struct NoteTableCase
    {
        std::string name;
        // Entries are separated by spaces, and an entry's position is the trigger it belongs to.
        juce::String midiNotes;
        std::vector<std::pair<int, int>> notesAndTriggers; // an input note and the trigger it fires, -1 for none
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // the type it prints.
    void PrintTo (const NoteTableCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class NoteTableTest  : public testing::TestWithParam<NoteTableCase> {};

    // With "Base Note" at 0, an input note fires the first trigger whose table entry it equals;
    // the patch takes input notes 0 to 27 above the base note only.
    TEST_P (NoteTableTest, ComesFromTheSettingsWithUnusableEntriesMended)
    {
        ProcessorDataFolders folders (ProcessorDataFolders::Content::factory, GetParam().midiNotes);
        ProcessorTestHost host;
        setNormalised (*host.processor, "Base Note", 0.0f);
        // Gives the new base note some blocks to take effect before the first input note.
        host.play (8);

        for (const auto& [note, trigger] : GetParam().notesAndTriggers)
        {
            SCOPED_TRACE (note);
            // Discards triggers left from the previous note, so that what is taken below comes
            // from this one alone.
            host.takeMessages ("Trig");

            juce::MidiBuffer input;
            input.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            host.processBlock (input);
            host.play (4);

            std::vector<int> fired;

            // A message without values is kept as -1 rather than skipped. No expected list holds
            // -1, so such a message fails the comparison.
            for (const auto& message : host.takeMessages ("Trig"))
                fired.push_back (message.values.empty() ? -1 : (int) message.values[0]);

            // The whole list is compared, so a trigger fired twice fails just as a wrong one does.
            // A trigger of -1 stands for an empty list.
            EXPECT_THAT (fired, ElementsAreArray (trigger < 0 ? std::vector<int>() : std::vector<int> { trigger }));

            juce::MidiBuffer release;
            release.addEvent (juce::MidiMessage::noteOff (1, note), 0);
            host.processBlock (release);
            host.play (4);
        }
    }

    // In "Reversed", 13 stands at position 14, so note 13 fires trigger 14. In the mended case
    // "soft" falls back to its own position, so note 2 fires trigger 2; 300 does not fall back to
    // 3, so note 3 fires nothing; -5 becomes 0, so note 0 fires trigger 4; and the quoted 25
    // counts as 25. Positions past the end keep their defaults, as note 6 shows. Note 20 fires
    // trigger 0 although the default at position 20 equals it too, because the first match wins.
    INSTANTIATE_TEST_SUITE_P (
        CustomAudioProcessor,
        NoteTableTest,
        testing::Values (NoteTableCase { "Default", "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27",
                                         { { 0, 0 }, { 9, 9 }, { 17, 17 }, { 28, -1 } } },
                         NoteTableCase { "Reversed", "27 26 25 24 23 22 21 20 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 0",
                                         { { 27, 0 }, { 26, 1 }, { 13, 14 }, { 0, 27 } } },
                         NoteTableCase { "UnusableEntriesMended", "20 21 soft 300 -5 \"25\"",
                                         { { 20, 0 }, { 21, 1 }, { 2, 2 }, { 3, -1 }, { 0, 4 }, { 25, 5 }, { 6, 6 } } },
                         NoteTableCase { "EmptyKeepsTheDefaults", "", { { 0, 0 }, { 7, 7 } } }),
        [] (const testing::TestParamInfo<NoteTableCase>& info) { return info.param.name; });

    //==============================================================================
    struct ModifiedMarkCase
    {
        std::string name;
        const char* parameterId;
        bool marksModified;
    };

    void PrintTo (const ModifiedMarkCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class ModifiedMarkTest  : public testing::TestWithParam<ModifiedMarkCase> {};

    TEST_P (ModifiedMarkTest, ComesFromEveryParameterButTheFaderAndLooperClear)
    {
        ProcessorDataFolders folders;
        ProcessorTestHost host;
        host.play (8);
        // Selecting an empty file leaves the processor unmodified, the starting point the
        // assertion below insists on.
        host.getProcessor().selectPreset ({});
        ASSERT_FALSE (host.getProcessor().isDirty());

        // Going to both ends guarantees a real change wherever the parameter starts: one already
        // at 1 is moved by the second call, one at 0 by the first.
        setNormalised (*host.processor, GetParam().parameterId, 1.0f);
        setNormalised (*host.processor, GetParam().parameterId, 0.0f);

        EXPECT_EQ (host.getProcessor().isDirty(), GetParam().marksModified);
    }

    INSTANTIATE_TEST_SUITE_P (CustomAudioProcessor,
                              ModifiedMarkTest,
                              testing::Values (ModifiedMarkCase { "Spread", "Spread", true },
                                               ModifiedMarkCase { "GroupGain", "Group5 Gain", true },
                                               ModifiedMarkCase { "QuantiseSwitch", "Quant_16n", true },
                                               ModifiedMarkCase { "LooperEnable", "Looper Enable", true },
                                               ModifiedMarkCase { "Fader", "Fader", false },
                                               ModifiedMarkCase { "LooperClear", "Looper Clear", false }),
                              [] (const testing::TestParamInfo<ModifiedMarkCase>& info) { return info.param.name; });

    //==============================================================================
    TEST (ProcessorUpdateCheck, StartsAsTheProcessorIsBuilt)
    {
        // The server comes before the folders and the host, since its address goes into the
        // folders' set-up and it has to outlive the processor that calls it.
        LoopbackHttpServer server ([] (const std::string&, const LoopbackHttpServer&)
                                   {
                                       return LoopbackHttpServer::respond (200, R"([{ "version": "1.2.0" }])");
                                   });

        ProcessorDataFolders folders (ProcessorDataFolders::Content::none, std::nullopt,
                                      server.addressOf ("/KestrivelReleaseNotes.json"));
        ProcessorTestHost host;

        EXPECT_TRUE (server.waitForRequests (1, std::chrono::seconds (10)));
        // Matches the full list of paths, so a second request recorded by then would fail the test
        // too.
        EXPECT_THAT (server.getRequestedPaths(), ElementsAreArray ({ std::string ("/KestrivelReleaseNotes.json") }));
    }

    TEST (ProcessorUpdateCheck, ThatHangsDoesNotHoldUpTheTearDown)
    {
        LoopbackHttpServer server ([] (const std::string&, const LoopbackHttpServer&) { return LoopbackHttpServer::stallForever(); });

        ProcessorDataFolders folders (ProcessorDataFolders::Content::factory, std::nullopt,
                                      server.addressOf ("/KestrivelReleaseNotes.json"));
        auto host = std::make_unique<ProcessorTestHost>();
        // Tear-down may start only once the request has arrived. Otherwise the processor could go
        // before its check was under way, and the test would pass without a hanging request.
        ASSERT_TRUE (server.waitForRequests (1, std::chrono::seconds (10)));

        const auto start = std::chrono::steady_clock::now();
        host.reset();

        // The limit is the sum of both timeouts, which leaves room for the version check and the
        // kit manager to be stopped one after the other.
        EXPECT_LT (std::chrono::steady_clock::now() - start,
                   std::chrono::milliseconds (VersionChecker::stopTimeoutMs + KitManager::stopTimeoutMs));
    }
} // namespace
