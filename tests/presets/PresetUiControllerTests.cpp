/*
 * Drives a preset controller against real files in a user and a factory folder below a root that
 * belongs to the fixture. Loading runs from a file through selectPreset() to setState(), which
 * records the tree it is handed; saving runs from the tree a test has set, through getState(), to
 * savePreset() and back to the file on disk. Besides the sound, the tests follow the current
 * preset, the mark for unsaved changes, the log and the messages sent to listeners. Messages
 * arrive later than the call that causes them, so a test waits for a number of them before it
 * looks at their order.
 */
#include "AllocationCounter.h"
#include "CapturingLogger.h"
#include "DataFolders.h"
#include "HeapAllocationCounter.h"
#include "Identifiers.h"
#include "IsolatedDataFolders.h"
#include "MessageLoop.h"
#include "PresetUiController.h"
#include "ScopedFileSizeLimit.h"
#include "TestCaseName.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
    /** Saves a tree the test sets and keeps every tree it is asked to apply. Like the
        processor, whose parameter listener marks every change, applying marks the sound changed.
    */
    class RecordingPresetController  : public PresetUiController
    {
    public:
        using PresetUiController::PresetUiController;

        // Hands out the tree as the test left it. A test that sets none gets an invalid tree,
        // which stands for having no state to save.
        juce::ValueTree getState() override
        {
            return stateToSave;
        }

        // The copy is needed because a ValueTree is a handle to shared data: a later change by the
        // caller would otherwise alter what was recorded. Marking the sound changed on every call
        // means that a load ends unmarked only if the controller clears the mark after it has
        // applied the state.
        void setState (const juce::ValueTree& state) override
        {
            applied.add (state.createCopy());
            markDirty();
        }

        juce::ValueTree stateToSave;
        juce::Array<juce::ValueTree> applied;
    };

    // The smallest state the tests need: the kit's three properties and two parameters, with Skew
    // fixed at -0.25. Each call builds a new tree, so expected and applied states are compared
    // with isEquivalentTo(), by content, and not with ==, which asks for the same shared data.
    juce::ValueTree makePresetState (const juce::String& kit, double spread)
    {
        juce::ValueTree state (Ids::KESTRIVEL);
        state.setProperty (Ids::provider, "Pellwick", nullptr)
             .setProperty (Ids::kit, kit, nullptr)
             .setProperty (Ids::isFactory, 0, nullptr);

        // The first pair spells out its type so that the list has one; the braces of the second
        // are then converted to it.
        for (const auto& [id, value] : { std::pair<juce::String, double> { "Spread", spread }, { "Skew", -0.25 } })
        {
            juce::ValueTree parameter (Ids::PARAM);
            parameter.setProperty (Ids::id, id, nullptr).setProperty (Ids::value, value, nullptr);
            state.appendChild (parameter, nullptr);
        }

        return state;
    }

    // Returns void because a failing ASSERT returns from the function it stands in. It ends this
    // helper and marks the test as failed, but the calling test carries on. The parent is created
    // first, since many tests name files in subfolders that do not exist yet.
    void writeFile (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText (text));
    }

    void writePreset (const juce::File& file, const juce::ValueTree& state)
    {
        writeFile (file, state.toXmlString());
    }

    // The order of the members matters. The folder paths are derived from folders, the controller
    // is built from those paths, and the recorder is attached to the controller. The logger stands
    // before the controller, so it is in place while the controller is constructed. Destruction
    // runs the other way round, so the recorder goes before the controller it refers to.
    class PresetUiControllerTest  : public testing::Test
    {
    protected:
        // Searches all levels and includes hidden files, so a temporary file left behind by a save
        // shows up as well.
        juce::Array<juce::File> getFilesIn (const juce::File& folder) const
        {
            return folder.findChildFiles (juce::File::findFiles, true, "*");
        }

        IsolatedDataFolders folders;
        CapturingLogger logger;
        const juce::File userFolder = folders.getRoot().getChildFile ("user/User Presets");
        const juce::File factoryFolder = folders.getRoot().getChildFile ("common/Factory Presets");
        RecordingPresetController controller { userFolder, factoryFolder };
        ActionMessageRecorder recorder { controller };
    };

    TEST_F (PresetUiControllerTest, BothFoldersAreCreated)
    {
        EXPECT_TRUE (userFolder.isDirectory());
        EXPECT_TRUE (factoryFolder.isDirectory());
    }

    TEST_F (PresetUiControllerTest, DefaultFoldersLieInTheDataFolders)
    {
        // Built without arguments, the controller must choose its folders itself and create the
        // user folder.
        const RecordingPresetController defaultController;

        EXPECT_EQ (defaultController.userFolder, getUserDataFolder().getChildFile ("User Presets"));
        EXPECT_EQ (defaultController.factoryFolder, getCommonDataFolder().getChildFile ("Factory Presets"));
        EXPECT_EQ (defaultController.presetExtension, ".preset");
        EXPECT_TRUE (defaultController.userFolder.isDirectory());
    }

    //==============================================================================
    TEST_F (PresetUiControllerTest, SelectingAPresetAppliesItAndClearsTheMarkItsLoadLeft)
    {
        const auto preset = factoryFolder.getChildFile ("Basics/Wide.preset");
        writePreset (preset, makePresetState ("Kit01", 0.75));

        controller.selectPreset (preset);

        ASSERT_EQ (controller.applied.size(), 1);
        EXPECT_TRUE (controller.applied[0].isEquivalentTo (makePresetState ("Kit01", 0.75)));
        EXPECT_EQ (controller.getCurrentPreset(), std::optional<juce::File> (preset));
        // setState() has just marked the sound changed, so a clear mark here shows that it was
        // removed after the state was applied.
        EXPECT_FALSE (controller.isDirty());

        ASSERT_TRUE (recorder.waitForMessages (1));
        // The whole list is compared: the mark set during the load must not have been announced
        // with a message of its own.
        EXPECT_EQ (recorder.messages, juce::StringArray (PresetUiController::selectedPresetMessage));
    }

    // One target that selectPreset() cannot load. The two pointers tell three situations apart: no
    // path at all, a path with nothing there, and a file with the given content. With isFolder
    // set, a folder is created and content is not used.
    struct NotAPresetCase
    {
        std::string name;
        const char* relativePath;   // nullptr for an empty path
        const char* content;        // nullptr for nothing at that path
        bool isFolder;
        bool logged;

        friend void PrintTo (const NotAPresetCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class NotAPresetTest  : public PresetUiControllerTest,
                            public testing::WithParamInterface<NotAPresetCase> {};

    // A good preset is selected first, so that there is a current preset to lose and exactly one
    // applied state that must remain the only one.
    TEST_P (NotAPresetTest, ClearsTheCurrentPresetWithoutTouchingTheSound)
    {
        const auto& testCase = GetParam();
        const auto good = userFolder.getChildFile ("Good.preset");
        writePreset (good, makePresetState ("Kit01", 0.5));
        controller.selectPreset (good);

        // Stays a default File, with an empty path, when the case has no relativePath.
        juce::File target;

        if (testCase.relativePath != nullptr)
        {
            target = userFolder.getChildFile (testCase.relativePath);

            if (testCase.isFolder)
                ASSERT_TRUE (target.createDirectory().wasOk());
            else if (testCase.content != nullptr)
                writeFile (target, testCase.content);
        }

        // Without this the mark would already be clear, and the check below could not tell whether
        // selecting the target cleared it.
        controller.markDirty();
        controller.selectPreset (target);

        EXPECT_EQ (controller.applied.size(), 1);
        EXPECT_FALSE (controller.getCurrentPreset().has_value());
        EXPECT_FALSE (controller.isDirty());
        EXPECT_EQ (logger.contains ("nothing was loaded"), testCase.logged);

        ASSERT_TRUE (recorder.waitForMessages (2));
        // Message 0 belongs to the good preset. The mark was set and cleared again before the test
        // waited for messages, so the next one is the second selection and not a report of the
        // change.
        EXPECT_EQ (recorder.messages[1], PresetUiController::selectedPresetMessage);
    }

    // The log separates two kinds of failure: where there is no file to read, even when a folder
    // bears a preset's name, nothing is logged; where a file was read but does not hold a preset,
    // the reason is.
    INSTANTIATE_TEST_SUITE_P (PresetUiControllerTest, NotAPresetTest, testing::Values (
        NotAPresetCase { "empty path", nullptr, nullptr, false, false },
        NotAPresetCase { "missing file", "Gone.preset", nullptr, false, false },
        NotAPresetCase { "folder", "Folder.preset", nullptr, true, false },
        NotAPresetCase { "not xml", "Text.preset", "just some words", false, true },
        NotAPresetCase { "cut off xml", "Cut.preset", "<KESTRIVEL provider=\"Pellwick\"><PARAM id=\"Spread\"", false, true },
        NotAPresetCase { "xml of another kind", "Settings.preset", "<SETTINGS theme=\"1\"/>", false, true }),
        NamedAfterDescription());

    // A file made by a function, for what cannot be written as plain text, with a part of the log
    // line that names the reason for the refusal. Checking the reason ensures that the file was
    // turned down for the point in question and not for some other one.
    struct UnreadablePresetCase
    {
        std::string name;
        std::function<void (const juce::File& file)> make;
        const char* logMentions;

        friend void PrintTo (const UnreadablePresetCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class UnreadablePresetTest  : public PresetUiControllerTest,
                                  public testing::WithParamInterface<UnreadablePresetCase> {};

    TEST_P (UnreadablePresetTest, IsNotReadFurtherThanItDeservesAndChangesNoSound)
    {
        const auto& testCase = GetParam();
        const auto target = userFolder.getChildFile ("Hostile.preset");
        testCase.make (target);

        {
            // Covers the selection alone. Opening a named pipe that has no writer blocks, and a
            // read of the zero device finds no end, so a controller that just opened and read the
            // target would hang the test run.
            const Watchdog watchdog ("selecting " + testCase.name);
            controller.selectPreset (target);
        }

        EXPECT_TRUE (controller.applied.isEmpty());
        EXPECT_FALSE (controller.getCurrentPreset().has_value());
        EXPECT_TRUE (logger.contains ("nothing was loaded")) << logger.getLines().joinIntoString ("\n");
        EXPECT_TRUE (logger.contains (testCase.logMentions)) << logger.getLines().joinIntoString ("\n");
    }

    INSTANTIATE_TEST_SUITE_P (PresetUiControllerTest, UnreadablePresetTest, testing::Values (
        UnreadablePresetCase { "named pipe", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); },
                               "not a regular file" },
        UnreadablePresetCase { "link to the endless zero device",
                               [] (const juce::File& f) { ASSERT_EQ (::symlink ("/dev/zero", f.getFullPathName().toRawUTF8()), 0); },
                               "not a regular file" },
        UnreadablePresetCase { "larger than a preset ever is", [] (const juce::File& f)
                               {
                                   // The attribute value alone is 1048576 characters. The 19
                                   // characters of markup around it take the file to 1048595
                                   // bytes, just over the limit.
                                   writeFile (f, "<KESTRIVEL kit=\"" + juce::String::repeatedString ("k", 1024 * 1024) + "\"/>");
                               },
                               "larger than 1048576 bytes" },
        UnreadablePresetCase { "not UTF-8", [] (const juce::File& f)
                               {
                                   // The byte FF does not occur in UTF-8, so it is written as raw
                                   // data; text from a juce::String would come out validly
                                   // encoded. The size less one leaves out the terminating zero.
                                   // The text also breaks off inside an attribute, yet the
                                   // encoding is the reason that must be logged.
                                   const char bytes[] = "<KESTRIVEL provider=\"\xFF";
                                   ASSERT_TRUE (f.replaceWithData (bytes, sizeof (bytes) - 1));
                               },
                               "not UTF-8" },
        UnreadablePresetCase { "instruction then text inside an element", [] (const juce::File& f) { writeFile (f, "<S><?x?>r</S>"); },
                               "its root element is \"S\"" },
        UnreadablePresetCase { "character reference at the end", [] (const juce::File& f) { writeFile (f, "<KESTRIVEL>&#x41"); },
                               "line 1" },
        UnreadablePresetCase { "nested 40000 deep", [] (const juce::File& f)
                               {
                                   // The tags come to 40000 * (7 + 8) + 23 = 600023 bytes. That is
                                   // below the size limit, so the depth is what has to stop it,
                                   // before a recursive parser could use up the stack.
                                   writeFile (f, "<KESTRIVEL>" + juce::String::repeatedString ("<PARAM>", 40000)
                                                     + juce::String::repeatedString ("</PARAM>", 40000) + "</KESTRIVEL>");
                               },
                               "nested more than 64 deep" }),
        NamedAfterDescription());

    TEST_F (PresetUiControllerTest, OnlyWhatAPresetMayHoldIsApplied)
    {
        const auto preset = userFolder.getChildFile ("Extra.preset");
        // Holds everything makePresetState ("Kit01", 0.75) has, plus two attributes (colour,
        // comment) and two elements (MIDI_CC_MAPPINGS, EDITOR) that a preset does not carry. The
        // rest must still load.
        writeFile (preset, R"(<KESTRIVEL provider="Pellwick" kit="Kit01" isFactory="0" colour="red">)"
                           R"(<PARAM id="Spread" value="0.75" comment="wide"/><PARAM id="Skew" value="-0.25"/>)"
                           R"(<MIDI_CC_MAPPINGS><MIDI_CC_MAPPING ccNumber="1" parameterIdentifier="Skew" min="0" max="1"/></MIDI_CC_MAPPINGS>)"
                           R"(<EDITOR width="9"/></KESTRIVEL>)");

        controller.selectPreset (preset);

        ASSERT_EQ (controller.applied.size(), 1);
        EXPECT_TRUE (controller.applied[0].isEquivalentTo (makePresetState ("Kit01", 0.75)));
        // What lies inside an element that is left out is not counted again: the mapping within
        // MIDI_CC_MAPPINGS and the width of EDITOR add nothing to the two and two.
        EXPECT_TRUE (logger.contains ("left out 2 unknown elements and 2 unknown attributes (the first named \"colour\")"))
            << logger.getLines().joinIntoString ("\n");
    }

    //==============================================================================
    TEST_F (PresetUiControllerTest, SaveWritesTheStateAsPresetXml)
    {
        controller.stateToSave = makePresetState ("Kit02", 0.3);
        juce::File target;
        ASSERT_TRUE (controller.getUserPresetFile ("Groove", target).wasOk());

        EXPECT_TRUE (controller.savePreset (target).wasOk());

        EXPECT_EQ (target, userFolder.getChildFile ("Groove.preset"));
        const auto text = target.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KESTRIVEL "));
        // Once the CR LF pairs are taken out no line feed may remain, so every line ends in the
        // same way.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
        EXPECT_TRUE (juce::ValueTree::fromXml (text).isEquivalentTo (controller.stateToSave));
        // The preset is the only file, so nothing used on the way to writing it has stayed behind.
        EXPECT_EQ (getFilesIn (userFolder), juce::Array<juce::File> { target });

        // Saving neither applies a state nor makes the saved file the current preset.
        EXPECT_TRUE (controller.applied.isEmpty());
        EXPECT_FALSE (controller.getCurrentPreset().has_value());
    }

    TEST_F (PresetUiControllerTest, SaveReplacesAnExistingPresetWhole)
    {
        const auto target = userFolder.getChildFile ("Mine/Old.preset");
        // The old file is over 4600 characters long and the new text is far shorter, so writing
        // over the start of the old one would leave a tail that the comparison of the whole text
        // catches.
        writeFile (target, juce::String::repeatedString ("<!-- old and longer -->", 200) + makePresetState ("Kit01", 1.0).toXmlString());
        controller.stateToSave = makePresetState ("Kit03", 0.1);

        EXPECT_TRUE (controller.savePreset (target).wasOk());

        EXPECT_EQ (target.loadFileAsString(), controller.stateToSave.toXmlString());
    }

    TEST_F (PresetUiControllerTest, FailedSaveLeavesTheExistingPresetWholeAndIsReported)
    {
        const auto target = userFolder.getChildFile ("Kept.preset");
        const auto saved = makePresetState ("Kit01", 0.9).toXmlString();
        writeFile (target, saved);
        // The kit name alone is 550 characters, so the state cannot fit within the limit of 64 set
        // below.
        controller.stateToSave = makePresetState (juce::String::repeatedString ("LongKitName", 50), 0.2);

        // Declared outside the block so that it outlives the limit. A juce::Result has no public
        // default constructor, hence the ok() that savePreset() must replace.
        juce::Result result = juce::Result::ok();

        {
            const ScopedFileSizeLimit fullDisk (64);
            result = controller.savePreset (target);
        }

        EXPECT_TRUE (result.failed());
        // The message for the user gives the preset's bare name; the full path goes to the log.
        EXPECT_EQ (result.getErrorMessage(), "Could not write the preset Kept.");
        EXPECT_TRUE (logger.contains (target.getFullPathName()));
        EXPECT_EQ (target.loadFileAsString(), saved);
        EXPECT_EQ (getFilesIn (userFolder), juce::Array<juce::File> { target });
    }

    TEST_F (PresetUiControllerTest, SaveRefusesTargetsOutsideUserPresets)
    {
        controller.stateToSave = makePresetState ("Kit01", 0.5);

        // Targets that a loose check would let through: "User Presets Old" begins with the user
        // folder's own name, so comparing paths as plain strings would take it for a part of that
        // folder, and "../Climbed.preset" is resolved to a file beside the folder. The last two do
        // lie inside, but names with a leading dot are hidden files.
        for (const auto& target : { factoryFolder.getChildFile ("Factory.preset"),
                                    userFolder.getSiblingFile ("Beside.preset"),
                                    userFolder.getSiblingFile ("User Presets Old/Similar.preset"),
                                    userFolder.getChildFile ("../Climbed.preset"),
                                    userFolder.getChildFile (".hidden.preset"),
                                    userFolder.getChildFile (".preset") })
        {
            SCOPED_TRACE (target.getFullPathName());

            EXPECT_TRUE (controller.savePreset (target).failed());
            EXPECT_FALSE (target.exists());
        }

        // The search includes hidden files, so it would also find one written under another name.
        EXPECT_TRUE (getFilesIn (userFolder).isEmpty());
    }

    TEST_F (PresetUiControllerTest, NoStateIsNotSaved)
    {
        const auto target = userFolder.getChildFile ("Empty.preset");

        // stateToSave has not been set, so getState() returns an invalid tree. The save must fail
        // without creating a file.
        EXPECT_TRUE (controller.savePreset (target).failed());
        EXPECT_FALSE (target.exists());
    }

    struct NameCase
    {
        std::string name;
        juce::String presetName;
        bool accepted;

        friend void PrintTo (const NameCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class PresetNameTest  : public PresetUiControllerTest,
                            public testing::WithParamInterface<NameCase> {};

    TEST_P (PresetNameTest, NamesThatCouldLeaveTheFolderOrHideTheFileAreRefused)
    {
        const auto& testCase = GetParam();
        const auto untouched = folders.getRoot().getChildFile ("untouched");
        // Starts as a recognisable path, so that the test can tell a target that was left alone
        // from one that was set and then refused.
        auto target = untouched;

        const auto result = controller.getUserPresetFile (testCase.presetName, target);

        EXPECT_EQ (result.wasOk(), testCase.accepted);
        // The check can also be called on its own, without a folder, and must come to the same
        // verdict as getUserPresetFile().
        EXPECT_EQ (PresetUiController::checkPresetName (testCase.presetName).wasOk(), testCase.accepted);

        if (testCase.accepted)
        {
            EXPECT_EQ (target.getParentDirectory(), userFolder);
            // The extension is added to the name and does not replace a part of it: "Big Room
            // v2.1" gives "Big Room v2.1.preset", where a replaced extension would give "Big Room
            // v2.preset".
            EXPECT_EQ (target.getFileName(), testCase.presetName + ".preset");
        }
        else
        {
            EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
            EXPECT_EQ (target, untouched);
        }
    }

    // Dots and tildes are judged by their place. A single dot or a tilde inside a name is fine; a
    // leading dot would hide the file, and outside Windows JUCE takes a path with a leading tilde
    // as absolute, not as a child of the folder. Both kinds of slash are refused, and so is a
    // double dot anywhere.
    INSTANTIATE_TEST_SUITE_P (PresetUiControllerTest, PresetNameTest, testing::Values (
        NameCase { "plain name", "untitled", true },
        NameCase { "spaces and dots inside", "Big Room v2.1", true },
        NameCase { "tilde inside", "Drums~Wet", true },
        NameCase { "empty", "", false },
        NameCase { "blank", "   ", false },
        NameCase { "slash", "Live/Set", false },
        NameCase { "backslash", "Live\\Set", false },
        NameCase { "parent folder", "..", false },
        NameCase { "double dot inside", "a..b", false },
        NameCase { "leading dot", ".hidden", false },
        NameCase { "leading tilde", "~root", false }),
        NamedAfterDescription());

    //==============================================================================
    TEST_F (PresetUiControllerTest, ListsEveryPresetBelowAFolderByPathIgnoringCase)
    {
        // Written out of order, so the sorting has work to do. The extension is matched with its
        // case, which leaves out Upper.PRESET, and it must be the last one, which leaves out
        // x.preset.bak.
        for (const auto* name : { "b.preset", "A.preset", "c.preset", "B2.preset", "Sub/a2.preset", "Upper.PRESET", "notes.txt", "x.preset.bak" })
            writeFile (userFolder.getChildFile (name), "<KESTRIVEL/>");

        juce::StringArray listed;

        for (const auto& file : controller.getPresetFiles (userFolder))
            listed.add (file.getRelativePathFrom (userFolder));

        // The path below the folder is what is sorted: Sub/a2.preset comes last, under S, although
        // its file name alone would put it near the front. A folder that does not exist gives an
        // empty list and no failure.
        EXPECT_EQ (listed, juce::StringArray ({ "A.preset", "b.preset", "B2.preset", "c.preset", "Sub/a2.preset" }));
        EXPECT_TRUE (controller.getPresetFiles (folders.getRoot().getChildFile ("missing")).isEmpty());
    }

    TEST_F (PresetUiControllerTest, ListingFollowsLinksToFoldersButListsEachFolderOnce)
    {
        const auto outside = folders.getRoot().getChildFile ("Shared Presets");
        writeFile (outside.getChildFile ("Shared.preset"), "<KESTRIVEL/>");
        writeFile (userFolder.getChildFile ("Mine/Own.preset"), "<KESTRIVEL/>");

        // The target is passed as text and not as a File, so that "..", "." and "d" stay relative.
        // The system resolves them from the folder the link lies in.
        const auto link = [] (const juce::File& at, const juce::String& target)
        {
            ASSERT_EQ (::symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0);
        };

        // A folder outside, reached through a link, and links that lead back up: to the folder
        // itself, to its parent, and twice into every level below, which without care would list
        // the same files ever more often.
        link (userFolder.getChildFile ("Shared"), outside.getFullPathName());
        // From inside Mine this leads to the user folder, whose listing reaches Mine again.
        link (userFolder.getChildFile ("Mine/Loop"), "..");
        link (userFolder.getChildFile ("Mine/Self"), ".");
        link (userFolder.getChildFile ("Mine/Up"), userFolder.getParentDirectory().getFullPathName());

        // Each of the 20 levels can be left downwards by three names, d itself and two links to
        // it. A walk that did not remember the folders it had seen would follow 3^20 paths, about
        // 3.5 billion, to the lowest level.
        for (int level = 0; level < 20; ++level)
        {
            const auto folder = userFolder.getChildFile ("Deep").getChildFile (juce::String::repeatedString ("d/", level));
            ASSERT_TRUE (folder.getChildFile ("d").createDirectory().wasOk());
            link (folder.getChildFile ("again"), "d");
            link (folder.getChildFile ("twice"), "d");
        }

        juce::StringArray listed;

        {
            const Watchdog watchdog ("listing a folder of looping links");

            for (const auto& file : controller.getPresetFiles (userFolder))
                listed.add (file.getFullPathName());
        }

        // One entry for each of the two files, however many ways lead to them. The shared one is
        // listed by its path through the link and not by where the link points.
        ASSERT_EQ (listed.size(), 2) << listed.joinIntoString ("\n");
        EXPECT_TRUE (listed.contains (userFolder.getChildFile ("Mine/Own.preset").getFullPathName()));
        EXPECT_TRUE (listed.contains (userFolder.getChildFile ("Shared/Shared.preset").getFullPathName()));
    }

    TEST_F (PresetUiControllerTest, TheTemporaryFileOfAnInterruptedSaveIsNotListed)
    {
        writeFile (userFolder.getChildFile ("Kept.preset"), "<KESTRIVEL/>");

        // What a save writes first, beside its target, and leaves behind when it is cut off.
        const juce::TemporaryFile leftOver (userFolder.getChildFile ("Kept.preset"), juce::TemporaryFile::useHiddenFile);
        writeFile (leftOver.getFile(), "<KESTRIVEL");
        // The temporary file takes over its target's extension, so filtering by extension alone
        // would list it; the check makes sure that this test really covers that.
        ASSERT_EQ (leftOver.getFile().getFileExtension(), ".preset");

        EXPECT_EQ (controller.getPresetFiles (userFolder), juce::Array<juce::File> { userFolder.getChildFile ("Kept.preset") });
    }

    TEST_F (PresetUiControllerTest, RootFolderIsTheOneHoldingTheCurrentPreset)
    {
        struct Case { const char* name; juce::File preset; juce::File expectedRoot; };

        // A preset outside both folders has no root, which is given as an empty File. That differs
        // from having no current preset, checked after the loop, where the factory folder is the
        // answer.
        for (const auto& testCase : { Case { "factory", factoryFolder.getChildFile ("Deep/Factory.preset"), factoryFolder },
                                      Case { "user", userFolder.getChildFile ("Mine.preset"), userFolder },
                                      Case { "elsewhere", folders.getRoot().getChildFile ("Loose.preset"), juce::File() } })
        {
            SCOPED_TRACE (testCase.name);
            writePreset (testCase.preset, makePresetState ("Kit01", 0.5));
            controller.selectPreset (testCase.preset);

            EXPECT_EQ (controller.getRootFolder(), testCase.expectedRoot);
        }

        controller.selectPreset ({});
        EXPECT_EQ (controller.getRootFolder(), factoryFolder);
    }

    //==============================================================================
    TEST_F (PresetUiControllerTest, RestoringTheSnapshotPutsBackSoundPresetAndMark)
    {
        const auto first = userFolder.getChildFile ("First.preset");
        const auto second = userFolder.getChildFile ("Second.preset");
        writePreset (first, makePresetState ("Kit01", 0.1));
        writePreset (second, makePresetState ("Kit02", 0.2));

        controller.selectPreset (first);
        controller.markDirty();
        // Differs from the 0.1 in the file, as a preset changed after loading would, so the test
        // can tell whether the snapshot holds the state of that moment or just remembers which
        // file was loaded.
        controller.stateToSave = makePresetState ("Kit01", 0.15);
        controller.takeSnapshot();

        controller.selectPreset (second);
        controller.restoreSnapshot();

        // The entries are the first preset, the second one and the snapshot, in that order.
        ASSERT_EQ (controller.applied.size(), 3);
        EXPECT_TRUE (controller.applied[2].isEquivalentTo (makePresetState ("Kit01", 0.15)));
        EXPECT_EQ (controller.getCurrentPreset(), std::optional<juce::File> (first));
        // The mark was set when the snapshot was taken, and selecting the second preset had
        // cleared it since.
        EXPECT_TRUE (controller.isDirty());

        ASSERT_TRUE (recorder.waitForMessages (3));
        EXPECT_EQ (recorder.messages[2], PresetUiController::restoreStateMessage);
    }

    TEST_F (PresetUiControllerTest, RestoringWithoutASnapshotDoesNothing)
    {
        controller.restoreSnapshot();
        // Sends a message that is known to come. Had the restore sent one of its own, it would
        // arrive first and stand at index 0.
        controller.selectPreset ({});

        EXPECT_TRUE (controller.applied.isEmpty());
        ASSERT_TRUE (recorder.waitForMessages (1));
        EXPECT_EQ (recorder.messages[0], PresetUiController::selectedPresetMessage);
    }

    //==============================================================================
    TEST_F (PresetUiControllerTest, ChangeMarkedOnTheAudioThreadOnlySetsAtomicsAndReachesTheMessageThread)
    {
        uint64_t allocations = 0;
        int heapAllocations = 0;

        std::thread audioThread ([&]
        {
            // Counting starts inside the thread, since starting a std::thread may itself allocate.
            // Both counts are read straight after markDirty(), before anything else on this thread
            // can add to them.
            const AllocationCounter::Scope newCount;
            const ScopedHeapAllocationCounter heapCount;

            controller.markDirty();

            allocations = newCount.getCount();
            heapAllocations = heapCount.getNumAllocations();
        });

        // The two counts are plain variables written by the other thread; joining it first makes
        // it valid to read them here.
        audioThread.join();

        EXPECT_EQ (allocations, 0u);
        EXPECT_EQ (heapAllocations, 0);
        EXPECT_TRUE (controller.isDirty());

        // The mark is visible at once through isDirty(), while listeners are told later, once the
        // message thread has picked it up.
        ASSERT_TRUE (recorder.waitForMessages (1));
        EXPECT_EQ (recorder.messages, juce::StringArray (PresetUiController::dirtyMessage));
    }
} // namespace
