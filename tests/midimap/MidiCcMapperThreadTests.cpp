/*
 * Checks what happens to incoming chunks while another thread holds the mappings. One fixture
 * freezes a state restore halfway, so the busy moment is certain and the held-off messages can be
 * compared exactly. A further test lets an audio thread and the message thread run freely against
 * each other and checks only the final state. In both, messages that were held off are applied by
 * a later call to process(), which may be given an empty chunk.
 */
#include "AllocationCounter.h"
#include "HeapAllocationCounter.h"
#include "Identifiers.h"
#include "MapperTestParameters.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    /** Keeps every value a parameter is set to, in order, in room reserved up front. */
    class ValueRecorder  : public juce::AudioProcessorParameter::Listener
    {
    public:
        // Recording begins here, and the parameter has to outlive the recorder, whose destructor
        // still uses it.
        explicit ValueRecorder (juce::AudioProcessorParameter& parameterToWatch)
            : parameter (parameterToWatch)
        {
            values.reserve (1024);
            parameter.addListener (this);
        }

        ~ValueRecorder() override
        {
            parameter.removeListener (this);
        }

        std::vector<float> values;

    private:
        void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
        void parameterGestureChanged (int, bool) override {}

        juce::AudioProcessorParameter& parameter;
    };

    // Converts controller values to the parameter values they give over the full range, with the
    // same division as the mapping, so the results can be compared for equality: 10 becomes
    // 10/127.
    std::vector<float> ccValues (std::initializer_list<int> values)
    {
        std::vector<float> result;

        for (auto value : values)
            result.push_back ((float) value / 127.0f);

        return result;
    }

    /**
        A state restore holds the mappings while it looks each restored mapping's parameter up.
        This fixture's lookup pauses the restore at its "Skew" mapping, so a test can play
        chunks while the mapper is busy. The restored list is CC 1 to "Fader", CC 99 to "Skew".
    */
    class BusyMapperTest  : public testing::Test
    {
    protected:
        // Runs the work on the calling thread while a restore on a second thread is stopped inside
        // the parameter lookup. The restore is finished by the time this returns, so the caller
        // can rely on the restored list.
        template <typename Work>
        void whileARestoreHoldsTheMappings (Work&& work)
        {
            // Set before the thread starts, or the restore could pass Skew without pausing and the
            // wait below would never end.
            pauseAtSkew = true;

            std::thread hostThread ([this]
            {
                mapper.fromValueTree (juce::ValueTree::fromXml (
                    "<KESTRIVEL><MIDI_CC_MAPPINGS>"
                    "<MIDI_CC_MAPPING ccNumber=\"1\" parameterIdentifier=\"Fader\" min=\"0\" max=\"1\"/>"
                    "<MIDI_CC_MAPPING ccNumber=\"99\" parameterIdentifier=\"Skew\" min=\"0\" max=\"1\"/>"
                    "</MIDI_CC_MAPPINGS></KESTRIVEL>"));
            });

            // Without this wait the work could run before the restore has taken the mappings, and
            // its chunks would be applied at once instead of being held off.
            restoreIsPaused.wait();
            work();
            restoreMayGoOn.signal();
            hostThread.join();
        }

        MapperTestParameters parameters;
        std::atomic<bool> pauseAtSkew { false };
        juce::WaitableEvent restoreIsPaused, restoreMayGoOn;

        // Comes after the parameters, the flag and the events, as the lookup uses them all.
        MidiCcMapper mapper { [this] (juce::StringRef identifier) -> juce::AudioProcessorParameter*
        {
            // The identifier is tested first, so looking up Fader leaves the flag set. The
            // exchange clears it on the first lookup of Skew, and later lookups run straight
            // through.
            if (identifier == juce::StringRef ("Skew") && pauseAtSkew.exchange (false))
            {
                restoreIsPaused.signal();
                restoreMayGoOn.wait();
            }

            return parameters.find (identifier);
        } };

        ValueRecorder faderValues { *parameters.find ("Fader") };
    };

    TEST_F (BusyMapperTest, HeldOffChunksAreAppliedInOrderBeforeTheNextChunk)
    {
        // Both chunks are built before the counters start, so only what process() itself does is
        // counted.
        auto first = makeChunk ({ juce::MidiMessage::controllerEvent (1, 1, 10), juce::MidiMessage::controllerEvent (2, 1, 20) });
        auto second = makeControlChange (1, 30);

        whileARestoreHoldsTheMappings ([&]
        {
            const AllocationCounter::Scope newCount;
            const ScopedHeapAllocationCounter heapCount;

            mapper.process (first);
            mapper.process (second);

            EXPECT_EQ (newCount.getCount(), 0u);
            EXPECT_EQ (heapCount.getNumAllocations(), 0);
        });

        // The end of the restore doesn't play the held-off messages by itself; they wait for the
        // next process().
        EXPECT_TRUE (faderValues.values.empty());

        mapper.process (makeControlChange (1, 40));
        // Controller 1 is mapped to Fader only by the restored list, so the held-off 10, 20 and 30
        // are applied with the new mappings, ahead of the 40 in the current chunk.
        EXPECT_EQ (faderValues.values, ccValues ({ 10, 20, 30, 40 }));
    }

    TEST_F (BusyMapperTest, AFullHoldingBufferKeepsTheNewestMessages)
    {
        // Overfills the buffer by 44 messages, so the first 44 have to give way.
        constexpr int numHeldOff = MidiCcMapper::pendingCapacity + 44;
        std::vector<float> newest;

        whileARestoreHoldsTheMappings ([&]
        {
            for (int i = 0; i < numHeldOff; ++i)
            {
                const auto value = i % 128;
                mapper.process (makeControlChange (1, value));

                // True from i = 44 onwards, which collects the last pendingCapacity values in the
                // order they were sent.
                if (i >= numHeldOff - MidiCcMapper::pendingCapacity)
                    newest.push_back ((float) value / 127.0f);
            }
        });

        // An empty chunk is enough to bring the held-off messages out, and it adds no value of its
        // own.
        mapper.process ({});
        EXPECT_EQ (faderValues.values, newest);
    }

    //==============================================================================
    TEST (MidiCcMapperThreads, AudioThreadAndMessageThreadMeetOnlyThroughTheTryLock)
    {
        MapperTestParameters parameters;
        MidiCcMapper mapper { parameters.makeLookup() };
        mapper.addMapping (makeMapping (1, "Fader"));

        constexpr int numChunks = 4000;
        std::atomic<bool> audioDone { false };

        std::thread audioThread ([&]
        {
            juce::MidiBuffer chunk;

            for (int i = 0; i < numChunks; ++i)
            {
                chunk.clear();
                // Controller 1 drives Fader with a value that goes round 0..127 while the channel
                // goes round 1..16.
                chunk.addEvent (juce::MidiMessage::controllerEvent (1 + i % 16, 1, i % 128), 0);
                // Controllers 2 to 9 have no mapping at the start, so the learns started by the
                // other thread find something to take.
                chunk.addEvent (juce::MidiMessage::controllerEvent (1, 2 + i % 8, 127 - i % 128), 1);
                mapper.process (chunk);
            }

            audioDone = true;
        });

        // Keeps editing for as long as the audio thread plays, so the two overlap throughout and
        // not just at the start.
        for (int round = 0; ! audioDone; ++round)
        {
            mapper.addMapping (makeMapping (50, "Spread"));
            mapper.updateMapping ("Spread", 50, makeMapping (51, "Spread", 0.2f, 0.8f));
            [[maybe_unused]] const auto copy = mapper.getMappings();
            [[maybe_unused]] const auto block = mapper.toValueTree();

            // A learn starts on rounds 0, 4, 8 and ends on rounds 2, 6, 10, so it stays open
            // across the edits of the rounds between.
            if (round % 4 == 0)
                mapper.beginLearn ("Shaker");
            else if (round % 4 == 2)
                mapper.endLearn();

            // The update above moved the mapping from controller 50 to 51, so it is removed under
            // its new number and the rounds don't pile up Spread mappings.
            mapper.removeMapping ("Spread", 51);
            dispatchPendingMessages();
        }

        audioThread.join();

        // Whatever was held off by the last busy moment comes through in the next chunk.
        mapper.process ({});
        // The last chunk has i = 3999, and 3999 % 128 = 31, so Fader must end at 31/127, about
        // 0.244, even if that message was held off.
        EXPECT_FLOAT_EQ (parameters.valueOf ("Fader"), (float) ((numChunks - 1) % 128) / 127.0f);
        // Fader's mapping was added first, and the edits and learns behind it must not have moved
        // or renumbered it.
        EXPECT_EQ (mapper.getMappings()[0].ccNumber, 1);
    }
} // namespace
