/*
 * Checks how process() turns control changes into parameter values, which messages and mappings it
 * must pass over, and that steady processing doesn't allocate. Tests add mappings, play a chunk,
 * and read the parameter values and last values back. Parameters start at 0.5, so a value still at
 * 0.5 means that nothing was applied. Tables of named cases cover the ranges, the malformed
 * messages and the unusable mappings.
 */
#include "AllocationCounter.h"
#include "HeapAllocationCounter.h"
#include "MapperTestParameters.h"
#include "TestCaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    class MidiCcMapperTest  : public testing::Test
    {
    protected:
        // Declared ahead of the mapper because the mapper's lookup points into it.
        MapperTestParameters parameters;
        MidiCcMapper mapper { parameters.makeLookup() };
    };

    // A mapping's range, the controller value played, and the parameter value due: min + (max -
    // min) * value / 127. For 0.2..0.6 and a value of 64 that is 0.2 + 0.4 * 0.504, about 0.402.
    struct RangeCase
    {
        std::string name;
        float min, max;
        int value;
        float expected;

        friend void PrintTo (const RangeCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class CcRangeTest  : public MidiCcMapperTest,
                         public testing::WithParamInterface<RangeCase> {};

    TEST_P (CcRangeTest, ValueMovesTheParameterAcrossTheRange)
    {
        const auto& testCase = GetParam();
        mapper.addMapping (makeMapping (7, "Fader", testCase.min, testCase.max));

        mapper.process (makeControlChange (7, testCase.value));

        EXPECT_FLOAT_EQ (parameters.valueOf ("Fader"), testCase.expected);
        // The last value is the raw controller value from 0 to 127, not the position within the
        // mapped range.
        EXPECT_EQ (mapper.getMappings()[0].lastValue, testCase.value);
    }

    // Dividing by 127 makes both ends exact: 0 gives the minimum and 127 the maximum. It also puts
    // 64 slightly above the middle. A minimum above the maximum inverts the movement, so 32 gives
    // 1 - 32/127, about 0.748.
    INSTANTIATE_TEST_SUITE_P (MidiCcMapperTest, CcRangeTest, testing::Values (
        RangeCase { "full range bottom", 0.0f, 1.0f, 0, 0.0f },
        RangeCase { "full range top", 0.0f, 1.0f, 127, 1.0f },
        RangeCase { "part range bottom", 0.2f, 0.6f, 0, 0.2f },
        RangeCase { "part range top", 0.2f, 0.6f, 127, 0.6f },
        RangeCase { "part range middle", 0.2f, 0.6f, 64, 0.2f + 0.4f * (64.0f / 127.0f) },
        RangeCase { "inverted bottom", 1.0f, 0.0f, 0, 1.0f },
        RangeCase { "inverted top", 1.0f, 0.0f, 127, 0.0f },
        RangeCase { "inverted middle", 1.0f, 0.0f, 32, 1.0f - 32.0f / 127.0f }),
        NamedAfterDescription());

    TEST_F (MidiCcMapperTest, AnyChannelDrivesEveryMappingOfItsController)
    {
        // Shaker's mapping on controller 8 sits between the two on controller 7, so processing has
        // to go on past a mapping that doesn't match and past the first one that does.
        mapper.addMapping (makeMapping (7, "Fader"));
        mapper.addMapping (makeMapping (8, "Shaker"));
        mapper.addMapping (makeMapping (7, "Spread", 1.0f, 0.0f));

        for (int channel = 1; channel <= 16; ++channel)
        {
            SCOPED_TRACE (channel);
            // Runs from 7 to 112 in steps of 7, a new value per channel, so a channel that was
            // ignored would leave the previous value in place and fail.
            const auto value = channel * 7;

            mapper.process (makeControlChange (7, value, channel));

            EXPECT_FLOAT_EQ (parameters.valueOf ("Fader"), (float) value / 127.0f);
            EXPECT_FLOAT_EQ (parameters.valueOf ("Spread"), 1.0f - (float) value / 127.0f);
            EXPECT_FLOAT_EQ (parameters.valueOf ("Shaker"), 0.5f);

            const auto mappings = mapper.getMappings();
            EXPECT_EQ (mappings[0].lastValue, value);
            // The controller 8 mapping was never played, so it keeps its initial last value.
            EXPECT_EQ (mappings[1].lastValue, 0);
            EXPECT_EQ (mappings[2].lastValue, value);
        }
    }

    //==============================================================================
    struct MessageCase
    {
        std::string name;
        std::vector<juce::uint8> bytes;
        float expectedFader;

        friend void PrintTo (const MessageCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class BadMessageTest  : public MidiCcMapperTest,
                            public testing::WithParamInterface<MessageCase> {};

    TEST_P (BadMessageTest, OnlyCompleteControlChangesAreRead)
    {
        const auto& testCase = GetParam();
        mapper.addMapping (makeMapping (7, "Fader"));

        juce::MidiBuffer chunk;
        // The raw bytes go in with their own length, so a control change that ends after two bytes
        // can reach the mapper.
        chunk.addEvent (testCase.bytes.data(), (int) testCase.bytes.size(), 0);
        mapper.process (chunk);

        EXPECT_FLOAT_EQ (parameters.valueOf ("Fader"), testCase.expectedFader);
    }

    // Fader has controller 7 over the full range. 0xb5 is a control change on channel 6. The value
    // 0xc0 is 192, which counts as 127. The controller number 0x87 is 135; keeping only its low
    // seven bits would give 7 and wrongly move Fader. The system exclusive message holds the bytes
    // of a valid control change, which must not be picked out of its middle.
    INSTANTIATE_TEST_SUITE_P (MidiCcMapperTest, BadMessageTest, testing::Values (
        MessageCase { "complete control change", { 0xb5, 7, 0 }, 0.0f },
        MessageCase { "value above 127 is clamped", { 0xb0, 7, 0xc0 }, 1.0f },
        MessageCase { "control change cut short", { 0xb0, 7 }, 0.5f },
        MessageCase { "controller number above 127", { 0xb0, 0x87, 0 }, 0.5f },
        MessageCase { "note on", { 0x90, 7, 0 }, 0.5f },
        MessageCase { "pitch bend", { 0xe0, 7, 0 }, 0.5f },
        MessageCase { "system exclusive holding control change bytes", { 0xf0, 0xb0, 7, 0, 0xf7 }, 0.5f }),
        NamedAfterDescription());

    // A mapping that points nowhere or has an unusual range, the value played to it, and where
    // Fader should stand afterwards.
    struct MappingCase
    {
        std::string name;
        const char* parameter;
        float min, max;
        int value;
        float expectedFader;

        friend void PrintTo (const MappingCase& testCase, std::ostream* stream) { *stream << testCase.name; }
    };

    class BadMappingTest  : public MidiCcMapperTest,
                            public testing::WithParamInterface<MappingCase> {};

    TEST_P (BadMappingTest, MappedValueStaysInRangeAndLaterMappingsStillApply)
    {
        const auto& testCase = GetParam();
        mapper.addMapping (makeMapping (7, testCase.parameter, testCase.min, testCase.max));
        // Shares controller 7 with the mapping under test and comes after it, so it is reached
        // only if process() carries on past the bad one.
        mapper.addMapping (makeMapping (7, "Spread"));

        mapper.process (makeControlChange (7, testCase.value));

        EXPECT_FLOAT_EQ (parameters.valueOf ("Fader"), testCase.expectedFader);
        EXPECT_FLOAT_EQ (parameters.valueOf ("Spread"), (float) testCase.value / 127.0f);
    }

    constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

    // The range -0.5..1.5 gives -0.5 at value 0 and 1.5 at 127, clamped to 0 and 1. A minimum that
    // isn't a number, or an infinite maximum, leaves the parameter at 0.5 instead of pushing it to
    // an end of its range.
    INSTANTIATE_TEST_SUITE_P (MidiCcMapperTest, BadMappingTest, testing::Values (
        MappingCase { "unknown parameter", "Nope", 0.0f, 1.0f, 127, 0.5f },
        MappingCase { "no parameter", "", 0.0f, 1.0f, 127, 0.5f },
        MappingCase { "range below 0 is clamped", "Fader", -0.5f, 1.5f, 0, 0.0f },
        MappingCase { "range above 1 is clamped", "Fader", -0.5f, 1.5f, 127, 1.0f },
        MappingCase { "minimum not a number", "Fader", notANumber, 1.0f, 64, 0.5f },
        MappingCase { "infinite maximum", "Fader", 0.0f, std::numeric_limits<float>::infinity(), 64, 0.5f }),
        NamedAfterDescription());

    //==============================================================================
    TEST_F (MidiCcMapperTest, SteadyProcessingNeitherAllocatesNorTouchesOtherMessages)
    {
        mapper.addMapping (makeMapping (7, "Fader"));
        mapper.addMapping (makeMapping (7, "Shaker", 1.0f, 0.0f));
        mapper.addMapping (makeMapping (10, "Spread"));

        auto chunk = makeChunk ({ juce::MidiMessage::controllerEvent (1, 7, 10),
                                  juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100),
                                  juce::MidiMessage::controllerEvent (2, 10, 90) });
        // Copied before the first pass, so the comparison at the end covers all 65 passes over the
        // chunk.
        const auto original = chunk;
        // One pass runs before the counters start, which keeps any work done only the first time
        // out of the count.
        mapper.process (chunk);

        const AllocationCounter::Scope newCount;
        const ScopedHeapAllocationCounter heapCount;

        for (int i = 0; i < 64; ++i)
            mapper.process (chunk);

        EXPECT_EQ (newCount.getCount(), 0u);
        EXPECT_EQ (heapCount.getNumAllocations(), 0);
        // Comparing the raw bytes covers the note and the control changes alike: process() reads
        // the chunk and must not remove or rewrite anything in it.
        EXPECT_EQ (chunk.data, original.data);
    }

    TEST (MidiCcMapperNames, ControllersAreNamedWhereTheyHaveAName)
    {
        EXPECT_EQ (MidiCcMapper::getCcName (0), "0 - Bank Select");
        EXPECT_EQ (MidiCcMapper::getCcName (7), "7 - Volume (coarse)");
        EXPECT_EQ (MidiCcMapper::getCcName (122), "122 - Local Keyboard (on/off)");
        // A controller without a name is shown as its bare number. The same goes for -1 and 128,
        // which lie just outside the valid 0..127 and must not be looked up as names.
        EXPECT_EQ (MidiCcMapper::getCcName (3), "3");
        EXPECT_EQ (MidiCcMapper::getCcName (-1), "-1");
        EXPECT_EQ (MidiCcMapper::getCcName (128), "128");
    }
} // namespace
