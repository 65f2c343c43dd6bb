/*
 * Checks how mappings are written to the host state and read back, including restored data that is
 * damaged or far too long. Blocks are built as XML text, parsed into a ValueTree and given to
 * fromValueTree(); the tests then look at the resulting list and at the log. Two outcomes run
 * through the tests: a usable mapping survives its unusable neighbours, and the log stays short
 * however much is dropped.
 */
#include "CapturingLogger.h"
#include "Identifiers.h"
#include "MapperTestParameters.h"
#include "TestCaseName.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    class MidiCcMapperStateTest  : public testing::Test
    {
    protected:
        /** A host-state root holding a mappings block made of these XML elements. */
        static juce::ValueTree makeRestoredRoot (const juce::StringArray& mappingElements)
        {
            // A PARAM element comes before the block, so a restore can't rely on the block being
            // the first child of the root.
            return juce::ValueTree::fromXml ("<KESTRIVEL kit=\"Kit01\"><PARAM id=\"Fader\" value=\"0.5\"/><MIDI_CC_MAPPINGS>"
                                             + mappingElements.joinIntoString ("") + "</MIDI_CC_MAPPINGS></KESTRIVEL>");
        }

        // Includes the range with one decimal, so a full range reads "3 Fader 0.0..1.0" and a
        // changed minimum or maximum shows up in the comparison.
        juce::StringArray describeMappings() const
        {
            juce::StringArray result;

            for (const auto& mapping : mapper.getMappings())
                result.add (juce::String (mapping.ccNumber) + " " + mapping.parameterIdentifier.toString()
                            + " " + juce::String (mapping.min, 1) + ".." + juce::String (mapping.max, 1));

            return result;
        }

        MapperTestParameters parameters;
        MidiCcMapper mapper { parameters.makeLookup() };
        CapturingLogger logger;
    };

    TEST_F (MidiCcMapperStateTest, MappingsRoundTripThroughHostStateXml)
    {
        mapper.addMapping (makeMapping (7, "Fader", 0.25f, 0.75f));
        mapper.addMapping (makeMapping (1, "Spread", 1.0f, 0.0f));
        // Gives the mapping a last value of 100, so that the 0 expected after the restore shows
        // that this value isn't part of the state.
        mapper.process (makeControlChange (7, 100));

        juce::ValueTree root (Ids::KESTRIVEL);
        root.appendChild (mapper.toValueTree(), nullptr);
        const auto text = root.toXmlString();
        // The whole element is compared, up to its closing slash, so a renamed, reordered or
        // additional property fails here. Projects already saved depend on these names.
        EXPECT_TRUE (text.contains ("<MIDI_CC_MAPPING ccNumber=\"7\" parameterIdentifier=\"Fader\" min=\"0.25\" max=\"0.75\"/>"));

        // Restores into a second mapper, so nothing found there can be left over from the one that
        // was saved.
        MidiCcMapper restored { parameters.makeLookup() };
        restored.fromValueTree (juce::ValueTree::fromXml (text));

        const auto mappings = restored.getMappings();
        ASSERT_EQ (mappings.size(), 2);
        // The mappings were added as 7 then 1 and come back as 1 then 7, because a restore sorts
        // by controller number.
        EXPECT_EQ (mappings[0].ccNumber, 1);
        EXPECT_EQ (mappings[1].ccNumber, 7);
        EXPECT_EQ (mappings[1].parameterIdentifier, juce::Identifier ("Fader"));
        EXPECT_FLOAT_EQ (mappings[1].min, 0.25f);
        EXPECT_FLOAT_EQ (mappings[1].max, 0.75f);
        EXPECT_EQ (mappings[1].lastValue, 0);
    }

    TEST_F (MidiCcMapperStateTest, AnEmptyListStillWritesTheBlock)
    {
        const auto block = mapper.toValueTree();

        // The empty block carries meaning: the next test shows that a restore without a block
        // keeps the current mappings, while an empty block clears them.
        EXPECT_TRUE (block.hasType (Ids::MIDI_CC_MAPPINGS));
        EXPECT_EQ (block.getNumChildren(), 0);
    }

    TEST_F (MidiCcMapperStateTest, StateWithoutTheBlockKeepsTheMappings)
    {
        mapper.addMapping (makeMapping (3, "Fader"));

        mapper.fromValueTree (juce::ValueTree::fromXml ("<KESTRIVEL kit=\"Kit01\"/>"));
        EXPECT_EQ (describeMappings(), juce::StringArray ("3 Fader 0.0..1.0"));

        mapper.fromValueTree (makeRestoredRoot ({}));
        EXPECT_TRUE (describeMappings().isEmpty());
    }

    TEST_F (MidiCcMapperStateTest, RestoreOrdersByControllerAndKeepsTheOrderOfEqualOnes)
    {
        // Starts a learn so that the restore has one to end. Neither its placeholder nor its index
        // may outlive the list they belonged to.
        mapper.beginLearn ("Fader");

        mapper.fromValueTree (makeRestoredRoot ({
            "<MIDI_CC_MAPPING ccNumber=\"64\" parameterIdentifier=\"Fader\" min=\"0\" max=\"1\"/>",
            "<MIDI_CC_MAPPING ccNumber=\"1\" parameterIdentifier=\"Spread\" min=\"0\" max=\"1\"/>",
            "<MIDI_CC_MAPPING ccNumber=\"-1\" parameterIdentifier=\"Shaker\" min=\"0\" max=\"1\"/>",
            "<MIDI_CC_MAPPING ccNumber=\"1\" parameterIdentifier=\"Fader\" min=\"0\" max=\"1\"/>",
            "<MIDI_CC_MAPPING ccNumber=\"1\" parameterIdentifier=\"Skew\" min=\"0\" max=\"1\"/>" }));

        // The placeholder's -1 sorts to the front. The three mappings of controller 1 stay in the
        // order of their elements, Spread, Fader, Skew, which takes a stable sort. The restored
        // placeholder doesn't start a learn.
        EXPECT_EQ (describeMappings(), juce::StringArray ({ "-1 Shaker 0.0..1.0", "1 Spread 0.0..1.0", "1 Fader 0.0..1.0",
                                                            "1 Skew 0.0..1.0", "64 Fader 0.0..1.0" }));
        EXPECT_EQ (mapper.getLearnIndex(), -1);
        // A restore leaves this flag down, unlike a learned controller, which raises it.
        EXPECT_FALSE (mapper.takeMappingsChanged());
    }

    // One mapping element and whether a restore should keep it. The name becomes the test's name
    // and, through GoogleTest's PrintTo hook, the text shown when the case fails.
    struct RestoredCase
    {
        std::string name;
        const char* element;
        bool kept;

        friend void PrintTo (const RestoredCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class RestoredMappingTest  : public MidiCcMapperStateTest,
                                 public testing::WithParamInterface<RestoredCase> {};

    TEST_P (RestoredMappingTest, UnusableMappingsAreDroppedAndLogged)
    {
        const auto& testCase = GetParam();
        // Goes in ahead of the tested element in each case, so the list ends up with two mappings
        // or one. It maps Spread, which no case uses, so finding Spread proves that the good
        // mapping survived its neighbour.
        const juce::String good ("<MIDI_CC_MAPPING ccNumber=\"3\" parameterIdentifier=\"Spread\" min=\"0.0\" max=\"1.0\"/>");

        mapper.fromValueTree (makeRestoredRoot ({ good, testCase.element }));

        const auto mappings = mapper.getMappings();
        EXPECT_EQ (mappings.size(), testCase.kept ? 2 : 1);
        EXPECT_TRUE (std::any_of (mappings.begin(), mappings.end(),
                                  [] (const MidiCcMapping& m) { return m.parameterIdentifier == juce::Identifier ("Spread"); }));
        // The log line must appear when the element is dropped and must be absent when it is kept.
        EXPECT_EQ (logger.contains ("Dropped a restored MIDI CC mapping"), ! testCase.kept);
    }

    // Controllers from -1 to 127 are usable, as is a range running from 1 down to 0. Several
    // rejected texts would pass under a careless conversion: 1.5 cut to 1, "7x" read as 7,
    // "0.5abc" read as 0.5. The long exponent is 2^32 + 1, which wraps to 1 in 32 bits and would
    // turn the number into 1e1 = 10, a valid controller.
    INSTANTIATE_TEST_SUITE_P (MidiCcMapperStateTest, RestoredMappingTest, testing::Values (
        RestoredCase { "usable", "<MIDI_CC_MAPPING ccNumber=\"127\" parameterIdentifier=\"Fader\" min=\"1\" max=\"0\"/>", true },
        RestoredCase { "waiting for learn", "<MIDI_CC_MAPPING ccNumber=\"-1\" parameterIdentifier=\"Fader\" min=\"0\" max=\"1\"/>", true },
        RestoredCase { "unknown parameter", "<MIDI_CC_MAPPING ccNumber=\"7\" parameterIdentifier=\"Nope\" min=\"0\" max=\"1\"/>", false },
        RestoredCase { "empty parameter", "<MIDI_CC_MAPPING ccNumber=\"7\" parameterIdentifier=\"\" min=\"0\" max=\"1\"/>", false },
        RestoredCase { "no parameter", "<MIDI_CC_MAPPING ccNumber=\"7\" min=\"0\" max=\"1\"/>", false },
        RestoredCase { "controller above 127", "<MIDI_CC_MAPPING ccNumber=\"128\" parameterIdentifier=\"Fader\" min=\"0\" max=\"1\"/>", false },
        RestoredCase { "controller below -1", "<MIDI_CC_MAPPING ccNumber=\"-2\" parameterIdentifier=\"Fader\" min=\"0\" max=\"1\"/>", false },
        RestoredCase { "controller with a fraction", "<MIDI_CC_MAPPING ccNumber=\"1.5\" parameterIdentifier=\"Fader\" min=\"0\" max=\"1\"/>", false },
        RestoredCase { "controller not a number", "<MIDI_CC_MAPPING ccNumber=\"abc\" parameterIdentifier=\"Fader\" min=\"0\" max=\"1\"/>", false },
        RestoredCase { "no controller", "<MIDI_CC_MAPPING parameterIdentifier=\"Fader\" min=\"0\" max=\"1\"/>", false },
        RestoredCase { "no minimum", "<MIDI_CC_MAPPING ccNumber=\"7\" parameterIdentifier=\"Fader\" max=\"1\"/>", false },
        RestoredCase { "minimum not a number", "<MIDI_CC_MAPPING ccNumber=\"7\" parameterIdentifier=\"Fader\" min=\"nan\" max=\"1\"/>", false },
        RestoredCase { "maximum above 1", "<MIDI_CC_MAPPING ccNumber=\"7\" parameterIdentifier=\"Fader\" min=\"0\" max=\"2\"/>", false },
        RestoredCase { "minimum below 0", "<MIDI_CC_MAPPING ccNumber=\"7\" parameterIdentifier=\"Fader\" min=\"-0.1\" max=\"1\"/>", false },
        RestoredCase { "controller overflowing a long exponent", "<MIDI_CC_MAPPING ccNumber=\"1e4294967297\" parameterIdentifier=\"Fader\" min=\"0\" max=\"1\"/>", false },
        RestoredCase { "controller with letters after it", "<MIDI_CC_MAPPING ccNumber=\"7x\" parameterIdentifier=\"Fader\" min=\"0\" max=\"1\"/>", false },
        RestoredCase { "minimum with letters after it", "<MIDI_CC_MAPPING ccNumber=\"7\" parameterIdentifier=\"Fader\" min=\"0.5abc\" max=\"1\"/>", false },
        RestoredCase { "another element", "<MAPPING ccNumber=\"7\" parameterIdentifier=\"Fader\" min=\"0\" max=\"1\"/>", false }),
        NamedAfterDescription());

    TEST_F (MidiCcMapperStateTest, AtMostTheMaximumIsRestoredAndTheRestRefusedWithOneLogLine)
    {
        juce::StringArray elements;

        // The remainder keeps the controllers within 0..127, so each element is usable by itself
        // and only the number of them can cause a refusal.
        for (int i = 0; i < 100000; ++i)
            elements.add ("<MIDI_CC_MAPPING ccNumber=\"" + juce::String (i % 128) + "\" parameterIdentifier=\"Spread\" min=\"0\" max=\"1\"/>");

        mapper.fromValueTree (makeRestoredRoot (elements));

        // The first 512 are kept, which leaves 100000 - 512 = 99488 for the log line.
        EXPECT_EQ (mapper.getMappings().size(), MidiCcMapper::maxRestoredMappings);
        EXPECT_EQ (MidiCcMapper::maxRestoredMappings, 512);
        // The refused mappings share a single line; one line each would flood the log with nearly
        // a hundred thousand.
        EXPECT_EQ (logger.getLines().size(), 1) << logger.getLines().joinIntoString ("\n");
        EXPECT_TRUE (logger.contains ("Refused 99488 restored MIDI CC mappings beyond the first 512"));
    }

    TEST_F (MidiCcMapperStateTest, ManyUnusableMappingsAreLoggedInFewLines)
    {
        juce::StringArray elements;

        // These elements name parameters that don't exist and have no minimum or maximum, so not
        // one of them is usable.
        for (int i = 0; i < 1000; ++i)
            elements.add ("<MIDI_CC_MAPPING ccNumber=\"" + juce::String (i % 128) + "\" parameterIdentifier=\"Unknown" + juce::String (i) + "\"/>");

        mapper.fromValueTree (makeRestoredRoot (elements));

        EXPECT_TRUE (mapper.getMappings().isEmpty());
        // With 992 covered by the summary, 1000 - 992 = 8 are left to be logged one by one, and
        // the summary itself makes nine lines at most.
        EXPECT_LE (logger.getLines().size(), 9);
        EXPECT_TRUE (logger.contains ("Dropped 992 more restored MIDI CC mappings that are not usable"));
    }
} // namespace
