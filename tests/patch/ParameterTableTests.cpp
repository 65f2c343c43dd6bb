/*
 * Compares the patch's description of its parameters with the expected table and checks the
 * conversions between real and normalised values. Output structures are filled with marker values
 * before the call, so a test can tell a field that was written from one that was left alone.
 * Unknown indexes get fallback answers instead of failing. The last test makes the same kind of
 * calls on a patch without an engine, since describing and converting must not depend on one.
 */
#include "ExpectedParameters.h"
#include "PatchFixture.h"

#include <cmath>

using namespace Tessera;

namespace
{
    // Serves as a marker by its address: if enumValues still points here after the call, the patch
    // did not write that field.
    const char* const untouchedTexts[] = { "untouched" };
}

//==============================================================================
TEST_F (InstalledPatch, DescribesEveryParameterAsTheProductTableSays)
{
    ASSERT_EQ (patch->getNumParameters(), 56);

    for (const auto& expected : expectedParameters())
    {
        SCOPED_TRACE (expected.name);
        const auto index = static_cast<ParameterIndex> (expected.index);

        // Name and id are the same text, so renaming a parameter changes its id as well.
        EXPECT_EQ (std::string (patch->getParameterName (index)), expected.name);
        EXPECT_EQ (std::string (patch->getParameterId (index)), expected.name);

        ParameterInfo info;
        info.enumValues = untouchedTexts;
        patch->getParameterInfo (index, &info);

        EXPECT_EQ (info.type, ParameterTypeNumber);
        EXPECT_EQ (info.ioType, IOTypeUndefined);
        EXPECT_EQ (info.minimum, expected.minimum);
        EXPECT_EQ (info.maximum, expected.maximum);
        EXPECT_EQ (info.initialValue, expected.initialValue);
        EXPECT_EQ (info.steps, expected.steps);
        EXPECT_EQ (info.exponent, expected.exponent);
        EXPECT_EQ (std::string (info.unit), expected.unit);
        EXPECT_EQ (std::string (info.displayName), "");
        EXPECT_FALSE (info.debug);
        EXPECT_TRUE (info.spareFlag1 && info.spareFlag2 && info.spareFlag3);
        EXPECT_TRUE (info.visible);
        // All bits set, the largest 64-bit value, in every parameter's description.
        EXPECT_EQ (info.signalIndex, ~uint64_t (0));

        if (expected.choices.empty())
        {
            // A parameter without named choices leaves the pointer as the caller had it, so a
            // caller has to set it before the call.
            EXPECT_EQ (info.enumValues, untouchedTexts);
        }
        else
        {
            // Both checks stop the test on failure, because the loop below reads one text per
            // choice and would run through the wrong array or past its end.
            ASSERT_NE (info.enumValues, untouchedTexts);
            ASSERT_EQ (static_cast<size_t> (info.steps), expected.choices.size());

            for (size_t i = 0; i < expected.choices.size(); ++i)
                EXPECT_EQ (std::string (info.enumValues[i]), expected.choices[i]);
        }

        // Beyond the description, the installed patch must already hold the initial value.
        EXPECT_EQ (patch->getParameterValue (index), expected.initialValue);
    }
}

TEST_F (InstalledPatch, UnknownParameterIndexesAnswerNeutrally)
{
    // The first index past the table, the one after it, one far beyond and a negative one.
    for (const ParameterIndex index : { ParameterIndex (PatchParameter::numParameters), ParameterIndex (PatchParameter::numParameters + 1), ParameterIndex (100000), ParameterIndex (-1) })
    {
        SCOPED_TRACE (index);
        EXPECT_STREQ (patch->getParameterName (index), "bogus");
        EXPECT_STREQ (patch->getParameterId (index), "bogus");
        EXPECT_EQ (patch->getParameterValue (index), 0.0);
        // The fallbacks differ: converting to normalised and constraining return the input as it
        // is, so 1.7 stays 1.7, while converting from normalised still clamps to 0 to 1.
        EXPECT_EQ (patch->convertToNormalizedParameterValue (index, 1.7), 1.7);
        EXPECT_EQ (patch->convertFromNormalizedParameterValue (index, 1.7), 1.0);
        EXPECT_EQ (patch->convertFromNormalizedParameterValue (index, -0.5), 0.0);
        EXPECT_EQ (patch->constrainParameterValue (index, 1.7), 1.7);

        // These values are unlike any real description, so a stray write shows. For an unknown
        // index the range, steps, unit and choices stay as they were, and the parameter is
        // reported as not visible.
        ParameterInfo info;
        info.minimum = -3.0;
        info.maximum = 9.0;
        info.steps = 4;
        info.unit = "left alone";
        info.enumValues = untouchedTexts;
        patch->getParameterInfo (index, &info);

        EXPECT_EQ (info.minimum, -3.0);
        EXPECT_EQ (info.maximum, 9.0);
        EXPECT_EQ (info.steps, 4);
        EXPECT_STREQ (info.unit, "left alone");
        EXPECT_EQ (info.enumValues, untouchedTexts);
        EXPECT_FALSE (info.visible);
    }
}

//==============================================================================
TEST_F (InstalledPatch, ConvertsAndConstrainsValuesAlongEachParameterCurve)
{
    enum Operation { toNormalised, fromNormalised, constrained };

    struct Case
    {
        const char* what;
        Operation operation;
        ParameterIndex index;
        double input;
        double expected;
        double tolerance;
    };

    using P = PatchParameter;

    // Gain runs from -72 to 6 dB, so 0 dB lies 72 / 78 of the way up. Its exponent of 0.3 is
    // undone by raising that fraction to 1 / 0.3, which gives about 0.76582.
    const double globalGainAtZeroDb = std::pow (72.0 / 78.0, 1.0 / 0.3);

    // Stepped parameters snap before or after scaling: Looper Bars 2.6 goes to 3 and then 3 / 4,
    // and Quantize 0.5 is 3.5 of 7 and goes to 4. GraceTime 0.5 likewise gives 155, not the plain
    // midpoint 152.5. Quantize 5 comes out just under 5 / 7 and returns just under 5, so code that
    // needs a whole step must not compare the converted value for equality. Group4 Filter 50 is
    // 150 of 200, hence 0.75.
    const Case cases[] = {
        { "Global Gain 0 dB",              toNormalised,   P::globalGain, 0.0,    globalGainAtZeroDb, 1e-12 },
        { "Global Gain 0 dB, about",       toNormalised,   P::globalGain, 0.0,    0.76582, 1e-5 },
        { "Global Gain -72 dB",            toNormalised,   P::globalGain, -72.0,  0.0,  0.0 },
        { "Global Gain below -72 dB",      toNormalised,   P::globalGain, -200.0, 0.0,  0.0 },
        { "Global Gain 6 dB",              toNormalised,   P::globalGain, 6.0,    1.0,  0.0 },
        { "Global Gain above 6 dB",        toNormalised,   P::globalGain, 30.0,   1.0,  0.0 },
        { "Global Gain from 0",            fromNormalised, P::globalGain, 0.0,    -72.0, 0.0 },
        { "Global Gain from 1",            fromNormalised, P::globalGain, 1.0,    6.0,  0.0 },
        { "Group5 Gain 0 dB",              toNormalised,   P::group5Gain, 0.0,    globalGainAtZeroDb, 1e-12 },
        { "Looper Bars 2.6",               toNormalised,   P::looperBars,  2.6,    0.75, 0.0 },
        { "Quantize from 0.5",             fromNormalised, P::quantize,  0.5,    4.0,  0.0 },
        { "Quantize 5, stepped exactly",   toNormalised,   P::quantize,  5.0,    0.7142857142857142, 0.0 },
        { "Quantize back, not exactly 5",  fromNormalised, P::quantize,  0.7142857142857142, 4.999999999999999, 0.0 },
        { "GraceTime from 0.5",            fromNormalised, P::graceTime,  0.5,    155.0, 0.0 },
        { "GraceTime 5",                   toNormalised,   P::graceTime,  5.0,    0.0,  0.0 },
        { "GraceTime 1000",                toNormalised,   P::graceTime,  1000.0, 1.0,  0.0 },
        { "Skew 0",                        toNormalised,   P::skew,  0.0,    0.5,  0.0 },
        { "Skew from 0.25",                fromNormalised, P::skew,  0.25,   -0.5, 0.0 },
        { "Group4 Filter 50",              toNormalised,   P::group4Filter, 50.0,   0.75, 0.0 },
        { "switch 0.4",                    toNormalised,   P::trigARight,  0.4,    0.0,  0.0 },
        { "switch from 0.6",               fromNormalised, P::trigARight,  0.6,    1.0,  0.0 },
        { "Fader from 1.5 clamps",         fromNormalised, P::fader,  1.5,    1.0,  0.0 },
        { "Base Note 36.5",                constrained,    P::baseNote, 36.5,   37.0, 0.0 },
        { "Base Note 36.49",               constrained,    P::baseNote, 36.49,  36.0, 0.0 },
        { "Base Note -3",                  constrained,    P::baseNote, -3.0,   0.0,  0.0 },
        { "Skew -3",                       constrained,    P::skew,  -3.0,   -1.0, 0.0 },
        { "Skew 0.37 stays",               constrained,    P::skew,  0.37,   0.37, 0.0 },
        { "Trig A Right 0.5",              constrained,    P::trigARight,  0.5,    1.0,  0.0 },
        { "Quantize 9",                    constrained,    P::quantize,  9.0,    7.0,  0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        const auto result = c.operation == toNormalised   ? patch->convertToNormalizedParameterValue (c.index, c.input)
                          : c.operation == fromNormalised ? patch->convertFromNormalizedParameterValue (c.index, c.input)
                                                          : patch->constrainParameterValue (c.index, c.input);

        // A tolerance of 0 asks for the exact double, which the Quantize round trip and the
        // clamped ends depend on. The Global Gain values at 0 dB go through a power, so they get a
        // margin.
        if (c.tolerance == 0.0)
            EXPECT_EQ (result, c.expected);
        else
            EXPECT_NEAR (result, c.expected, c.tolerance);
    }
}

TEST (KestrivelPatchParameters, DescriptionNeedsNoEngine)
{
    // The host side may describe the parameters from any thread before the patch is installed.
    KestrivelPatch patch;

    EXPECT_STREQ (patch.getParameterName (PatchParameter::group1Pitch), "Group1 Pitch");
    EXPECT_STREQ (patch.getParameterId (PatchParameter::group1Pitch), "Group1 Pitch");
    // The same results as with an installed patch: 155 for the middle of GraceTime and 37 for
    // 36.5.
    EXPECT_EQ (patch.convertFromNormalizedParameterValue (PatchParameter::graceTime, 0.5), 155.0);
    EXPECT_EQ (patch.constrainParameterValue (PatchParameter::baseNote, 36.5), 37.0);
}
