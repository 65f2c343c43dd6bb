/*
 * Checks how a parameter learns its controller, and how adding, updating and removing mappings
 * behaves around a learn in progress. The tests edit the mapper directly, play control changes
 * through process(), and compare the resulting list as "controller parameter" strings, where -1
 * marks a placeholder. Announced parameter identifiers reach the recorder through the message
 * loop, so a test waits for the expected number before it compares them.
 */
#include "MapperTestParameters.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    class MidiCcLearnTest  : public testing::Test
    {
    protected:
        juce::StringArray describeMappings() const
        {
            juce::StringArray result;

            for (const auto& mapping : mapper.getMappings())
                result.add (juce::String (mapping.ccNumber) + " " + mapping.parameterIdentifier.toString());

            return result;
        }

        MapperTestParameters parameters;
        // The order of these members matters: the mapper's lookup points into parameters and the
        // recorder is built on the mapper, so each is constructed after, and destroyed before,
        // what it uses.
        MidiCcMapper mapper { parameters.makeLookup() };
        ActionMessageRecorder recorder { mapper };
    };

    TEST_F (MidiCcLearnTest, LearnTakesTheNextControllerWithoutMovingTheParameter)
    {
        mapper.beginLearn ("Fader");
        // Taking the announcement of beginLearn() here means that the second one awaited below can
        // only come from the learned controller.
        ASSERT_TRUE (recorder.waitForMessages (1));
        EXPECT_EQ (mapper.getLearningParameter(), juce::Identifier ("Fader"));

        // The learn takes channel 3, while the last step of the test plays the same controller on
        // channel 1 and still moves the parameter.
        mapper.process (makeControlChange (20, 90, 3));

        EXPECT_EQ (describeMappings(), juce::StringArray ("20 Fader"));
        EXPECT_EQ (mapper.getMappings()[0].lastValue, 90);
        EXPECT_EQ (mapper.getLearnIndex(), -1);
        // The message that is learned is used up by the learn: had it been applied, Fader would
        // stand at 90/127, about 0.71.
        EXPECT_FLOAT_EQ (parameters.valueOf ("Fader"), 0.5f);
        EXPECT_TRUE (mapper.takeMappingsChanged());
        // Asking for the flag also clears it, so one change is reported once.
        EXPECT_FALSE (mapper.takeMappingsChanged());

        // The audio thread only raised a flag; the announcement comes from the message thread.
        ASSERT_TRUE (recorder.waitForMessages (2));
        EXPECT_EQ (recorder.messages, juce::StringArray ({ "Fader", "Fader" }));

        mapper.process (makeControlChange (20, 127));
        EXPECT_FLOAT_EQ (parameters.valueOf ("Fader"), 1.0f);
    }

    TEST_F (MidiCcLearnTest, LearnSkipsAControllerTheParameterAlreadyHas)
    {
        mapper.addMapping (makeMapping (20, "Fader"));
        mapper.beginLearn ("Fader");

        // Fader already has controller 20, so the message drives the existing mapping (127/127 =
        // 1.0) and the learn keeps waiting at index 1 with its -1 placeholder.
        mapper.process (makeControlChange (20, 127));

        EXPECT_EQ (describeMappings(), juce::StringArray ({ "20 Fader", "-1 Fader" }));
        EXPECT_EQ (mapper.getLearnIndex(), 1);
        EXPECT_FALSE (mapper.takeMappingsChanged());
        EXPECT_FLOAT_EQ (parameters.valueOf ("Fader"), 1.0f);

        mapper.process (makeControlChange (21, 0));

        EXPECT_EQ (describeMappings(), juce::StringArray ({ "20 Fader", "21 Fader" }));
        EXPECT_EQ (mapper.getLearnIndex(), -1);
    }

    TEST_F (MidiCcLearnTest, EndingALearnRemovesAndAnnouncesItsPlaceholder)
    {
        mapper.addMapping (makeMapping (5, "Spread"));
        mapper.beginLearn ("Fader");

        mapper.endLearn();

        EXPECT_EQ (describeMappings(), juce::StringArray ("5 Spread"));
        EXPECT_EQ (mapper.getLearnIndex(), -1);
        EXPECT_TRUE (mapper.getLearningParameter().isNull());
        // Three announcements are due: Spread from addMapping(), Fader when the learn puts its
        // placeholder in, and Fader again when endLearn() takes it out.
        ASSERT_TRUE (recorder.waitForMessages (3));
        EXPECT_EQ (recorder.messages, juce::StringArray ({ "Spread", "Fader", "Fader" }));
    }

    TEST_F (MidiCcLearnTest, RemovingTheLearningPlaceholderRemovesOnlyIt)
    {
        mapper.addMapping (makeMapping (5, "Spread"));
        mapper.beginLearn ("Fader");
        // This lands behind the placeholder, so the list is 5 Spread, -1 Fader, 6 Shaker and the
        // removal has to pick the one in the middle.
        mapper.addMapping (makeMapping (6, "Shaker"));

        EXPECT_TRUE (mapper.removeMapping ("Fader", MidiCcMapping::placeholderCc));

        EXPECT_EQ (describeMappings(), juce::StringArray ({ "5 Spread", "6 Shaker" }));
        EXPECT_EQ (mapper.getLearnIndex(), -1);
    }

    TEST_F (MidiCcLearnTest, RemovingAnEarlierMappingKeepsTheLearnOnItsMapping)
    {
        mapper.addMapping (makeMapping (5, "Spread"));
        mapper.addMapping (makeMapping (6, "Shaker"));
        mapper.beginLearn ("Fader");

        EXPECT_TRUE (mapper.removeMapping ("Spread", 5));

        // The placeholder stood at index 2, behind Spread and Shaker. With index 0 gone it moves
        // up to 1, and the learn index has to follow or the next controller would go to the wrong
        // mapping.
        EXPECT_EQ (mapper.getLearnIndex(), 1);
        EXPECT_EQ (mapper.getLearningParameter(), juce::Identifier ("Fader"));

        mapper.process (makeControlChange (9, 64));
        EXPECT_EQ (describeMappings(), juce::StringArray ({ "6 Shaker", "9 Fader" }));
    }

    TEST_F (MidiCcLearnTest, RemovingALearningMappingThatIsNoPlaceholderEndsTheLearn)
    {
        mapper.addMapping (makeMapping (5, "Spread"));
        mapper.beginLearn ("Skew");
        mapper.addMapping (makeMapping (6, "Shaker"));
        // Points the learn at a mapping that already has a controller. The Skew placeholder of the
        // earlier learn is expected to be gone as well by the end, which leaves only Spread.
        ASSERT_TRUE (mapper.beginLearn ("Shaker", 6));

        EXPECT_TRUE (mapper.removeMapping ("Shaker", 6));

        EXPECT_EQ (describeMappings(), juce::StringArray ("5 Spread"));
        EXPECT_EQ (mapper.getLearnIndex(), -1);
    }

    TEST_F (MidiCcLearnTest, ActionsFindTheirMappingWhenTheyRun)
    {
        mapper.addMapping (makeMapping (1, "Fader"));
        mapper.addMapping (makeMapping (2, "Spread"));
        const auto shown = mapper.getMappings();

        // Another view removes the first mapping after this one took its copy.
        ASSERT_TRUE (mapper.removeMapping ("Fader", 1));

        // Spread is at index 1 in this copy but at index 0 in the mapper by now. Naming it by
        // parameter and controller still reaches it, where an index would miss.
        auto edited = shown[1];
        edited.min = 0.3f;
        EXPECT_TRUE (mapper.updateMapping (edited.parameterIdentifier, edited.ccNumber, edited));
        // Calls that name a mapping which no longer exists return false and leave the list as it
        // is, as the single Spread mapping below confirms.
        EXPECT_FALSE (mapper.updateMapping ("Fader", 1, shown[0]));
        EXPECT_FALSE (mapper.removeMapping ("Fader", 1));
        EXPECT_FALSE (mapper.beginLearn ("Fader", 1));

        const auto mappings = mapper.getMappings();
        ASSERT_EQ (mappings.size(), 1);
        EXPECT_EQ (mappings[0].parameterIdentifier, juce::Identifier ("Spread"));
        EXPECT_FLOAT_EQ (mappings[0].min, 0.3f);
    }

    TEST_F (MidiCcLearnTest, UpdatingAnnouncesTheOldAndTheNewParameter)
    {
        mapper.addMapping (makeMapping (1, "Fader"));

        EXPECT_TRUE (mapper.updateMapping ("Fader", 1, makeMapping (4, "Shaker")));

        EXPECT_EQ (describeMappings(), juce::StringArray ("4 Shaker"));
        // One announcement belongs to addMapping() and two to the update, the old parameter before
        // the new one, so views of both can refresh.
        ASSERT_TRUE (recorder.waitForMessages (3));
        EXPECT_EQ (recorder.messages, juce::StringArray ({ "Fader", "Fader", "Shaker" }));
    }
} // namespace
