/*
 * Creates the plug-in through its JUCE factory function and checks what a host then sees of its
 * parameters: their order, types, ranges, texts, names and units. A shared fixture gives each of
 * these tests a fresh processor and finds parameters by identifier, while tables of cases drive
 * the range, text, name and engine checks. The engine tests prepare the processor, set a
 * normalised value and play a silent block, which carries the value to the patch. The step tests
 * need no processor: they build a parameter directly on a core whose patcher describes a single
 * parameter.
 */
#include "CustomAudioProcessor.h"
#include "TesseraEnumParameter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// JUCE's entry point for plug-in wrappers, defined by the plug-in itself. It returns a raw pointer
// that the caller owns, so the fixture puts it straight into a unique_ptr.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    using testing::ElementsAreArray;

    // The order matters here, not just the set: ElementsAreArray compares position by position, so
    // a parameter added, removed or moved in the plug-in needs the same edit in this list. The
    // patch's 56 parameters come first and the eight Quant_ switches last, which keeps a patch
    // parameter's host index equal to its engine index.
    const std::vector<std::string> expectedIds {
        "Fader", "Looper Enable", "GraceTime", "Looper Bars", "Spread", "Looper Clear", "Skew", "Quantize",
        "Invert Skew",
        "Trig A Right", "Trig B Right", "Trig C Right", "Trig D Right", "Trig E Right", "Trig F Right", "Trig G Right", "Trig H Right",
        "Trig A Left", "Trig B Left", "Trig C Left", "Trig D Left", "Trig E Left", "Trig F Left", "Trig G Left", "Trig H Left",
        "Shaker", "Shake Right", "Shake Left", "Base Note", "Global Gain", "Global Pan",
        "Group1 Gain", "Group2 Gain", "Group1 Pitch", "Group1 Filter", "Global Pitch", "Group2 Pitch", "Group2 Filter",
        "Group3 Gain", "Group4 Gain", "Group3 Pitch", "Group3 Filter", "Group4 Pitch", "Group4 Filter",
        "Group5 Gain", "Group6 Gain", "Group5 Pitch", "Group5 Filter", "Group6 Pitch", "Group6 Filter",
        "Group7 Gain", "Group8 Gain", "Group7 Pitch", "Group7 Filter", "Group8 Pitch", "Group8 Filter",
        "Quant_Off", "Quant_32nt", "Quant_32n", "Quant_16nt", "Quant_16n", "Quant_8nt", "Quant_8n", "Quant_Ext"
    };

    /** The plug-in as a host creates it. */
    class HostParameterFixture  : public testing::Test
    {
    protected:
        // Searches the processor's list from the start and compares whole, case-sensitive
        // identifiers. The reference stays valid only as long as the fixture's processor.
        juce::RangedAudioParameter& parameter (const juce::String& id) const
        {
            for (auto* candidate : processor->getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (candidate); ranged != nullptr && ranged->getParameterID() == id)
                    return *ranged;

            // Throwing lets the function return a reference and makes a misspelt identifier in a
            // case fail with its name, rather than through a null pointer.
            throw std::invalid_argument ("no parameter " + id.toStdString());
        }

        Tessera::Engine& getEngine() const
        {
            // Casting to a reference throws std::bad_cast if the factory ever makes another
            // processor type, so a null pointer cannot slip through.
            return dynamic_cast<CustomAudioProcessor&> (*processor).getCoreObject().getEngine();
        }

        // Plays 32 stereo samples, the block size that HostParameterEngineTest prepares for. Call
        // it only once the processor has been prepared; the plain fixture does not do that.
        void processOneBlock()
        {
            juce::AudioBuffer<float> buffer (2, 32);
            juce::MidiBuffer midi;
            // JUCE leaves the samples of a newly sized buffer uninitialised, so they are cleared
            // to give the processor silence.
            buffer.clear();
            processor->processBlock (buffer, midi);
        }

        // GoogleTest builds a new fixture object for each test, so this initialiser gives each one
        // an untouched processor and no value carries over from test to test.
        std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
    };

    // An empty subclass gives the tests without parameters a suite name of their own, apart from
    // the fixture that the parameterised suites also derive from.
    class HostParameterListTest  : public HostParameterFixture {};

    TEST_F (HostParameterListTest, OffersThePatchParametersAndTheQuantiseSwitchesInOrder)
    {
        std::vector<std::string> ids;

        for (auto* candidate : processor->getParameters())
            ids.push_back (dynamic_cast<juce::RangedAudioParameter&> (*candidate).getParameterID().toStdString());

        EXPECT_THAT (ids, ElementsAreArray (expectedIds));
    }

    TEST_F (HostParameterListTest, MarksOnlyLooperClearWithTheSecondVersionHint)
    {
        for (auto* candidate : processor->getParameters())
        {
            const auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*candidate);
            // The hint is expected to be 2 for Looper Clear and 1 for the rest. JUCE uses these
            // hints to order Audio Unit parameters, so changing one can disturb the automation of
            // existing projects.
            EXPECT_EQ (ranged.getVersionHint(), ranged.getParameterID() == "Looper Clear" ? 2 : 1) << ranged.getParameterID();
        }
    }

    TEST_F (HostParameterListTest, MirrorsChoicesAsEnumerationsAndKeepsTheSwitchesOnTheHostSide)
    {
        // The identifiers expected as TesseraEnumParameter. Quantize is the patch's own choice and
        // belongs here, whereas the Quant_ switches must be plain JUCE bools. Whatever is left has
        // to be a TesseraFloatParameter and must not be an enumeration as well.
        const juce::StringArray choices { "Looper Enable", "Looper Bars", "Looper Clear", "Quantize" };

        for (auto* candidate : processor->getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter&> (*candidate).getParameterID();

            if (id.startsWith ("Quant_"))
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (candidate), nullptr) << id;
            else if (choices.contains (id))
                EXPECT_NE (dynamic_cast<TesseraEnumParameter*> (candidate), nullptr) << id;
            else
                EXPECT_TRUE (dynamic_cast<TesseraFloatParameter*> (candidate) != nullptr
                             && dynamic_cast<TesseraEnumParameter*> (candidate) == nullptr) << id;
        }
    }

    //==============================================================================
    struct RangeCase
    {
        std::string id;
        // All in the patch's own units, the default included. An interval of 0 means continuous,
        // and a skew of 1 means linear.
        float start, end, interval, skew, defaultValue;
    };

    // GoogleTest finds this by argument type, so it must stay in the namespace of the struct.
    // Without it, a failure would show the case as raw bytes.
    void PrintTo (const RangeCase& testCase, std::ostream* stream)  { *stream << testCase.id; }

    class HostParameterRangeTest  : public HostParameterFixture,
                                    public testing::WithParamInterface<RangeCase> {};

    TEST_P (HostParameterRangeTest, TakesItsRangeFromThePatch)
    {
        const auto& expected = GetParam();
        const auto& tested = parameter (expected.id);
        const auto& range = tested.getNormalisableRange();

        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        EXPECT_FLOAT_EQ (range.interval, expected.interval);
        EXPECT_FLOAT_EQ (range.skew, expected.skew);
        // getDefaultValue is normalised, so it is converted back to compare with the plain value
        // in the table. For GraceTime that is 150 ms in a range of 10 to 300.
        EXPECT_FLOAT_EQ (tested.convertFrom0to1 (tested.getDefaultValue()), expected.defaultValue);
    }

    INSTANTIATE_TEST_SUITE_P (
        HostParameters,
        HostParameterRangeTest,
        testing::Values (RangeCase { "Fader", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
                         RangeCase { "GraceTime", 10.0f, 300.0f, 0.0f, 1.0f, 150.0f },
                         RangeCase { "Looper Bars", 0.0f, 4.0f, 1.0f, 1.0f, 4.0f },
                         RangeCase { "Skew", -1.0f, 1.0f, 0.0f, 1.0f, 0.0f },
                         RangeCase { "Quantize", 0.0f, 7.0f, 1.0f, 1.0f, 3.0f },
                         RangeCase { "Invert Skew", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
                         RangeCase { "Trig C Left", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f },
                         RangeCase { "Base Note", 0.0f, 100.0f, 1.0f, 1.0f, 36.0f },
                         RangeCase { "Global Gain", -72.0f, 6.0f, 0.0f, 1.0f / 0.3f, 0.0f },
                         RangeCase { "Group8 Filter", -100.0f, 100.0f, 0.0f, 1.0f, 0.0f }),
        [] (const testing::TestParamInfo<RangeCase>& info)
        {
            // GoogleTest allows no spaces in test names, so "Looper Bars" becomes "LooperBars".
            // The names must also be unique, so a second row for the same identifier would need
            // another naming scheme.
            return juce::String (info.param.id).removeCharacters (" ").toStdString();
        });

    //==============================================================================
    struct TextCase
    {
        std::string name;
        std::string id;
        float normalisedValue;
        // The room in characters. The cases expect it to cut the names of choices but not numbers:
        // "0.25" comes back whole for a limit of 2.
        int maximumLength;
        std::string expected;
    };

    void PrintTo (const TextCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class HostParameterTextTest  : public HostParameterFixture,
                                   public testing::WithParamInterface<TextCase> {};

    TEST_P (HostParameterTextTest, ShowsThePatchValue)
    {
        EXPECT_EQ (parameter (GetParam().id).getText (GetParam().normalisedValue, GetParam().maximumLength).toStdString(),
                   GetParam().expected);
    }

    // The gain range is skewed by 1 / 0.3, so half travel is 0.5 to the power 0.3, about 0.812, of
    // the 78 dB span: 63.36 above -72 gives -8.64. GraceTime is linear, so half travel is 10 + 145
    // = 155. Quantize has eight choices at sevenths of the range, so 3/7 is choice 3, counted from
    // zero.
    INSTANTIATE_TEST_SUITE_P (
        HostParameters,
        HostParameterTextTest,
        testing::Values (TextCase { "GainAtHalfTravel", "Global Gain", 0.5f, 1024, "-8.64" },
                         TextCase { "GainAtTheBottom", "Global Gain", 0.0f, 1024, "-72.00" },
                         TextCase { "TwoDecimalsIgnoreTheLengthLimit", "Spread", 0.25f, 2, "0.25" },
                         TextCase { "PlainValueOfAnOffsetRange", "GraceTime", 0.5f, 1024, "155.00" },
                         TextCase { "QuantizeChoiceThree", "Quantize", 3.0f / 7.0f, 1024, "16n" },
                         TextCase { "QuantizeFirstChoice", "Quantize", 0.0f, 1024, "Ext" },
                         TextCase { "QuantizeLastChoice", "Quantize", 1.0f, 1024, "Off" },
                         TextCase { "ChoiceCutToTheLengthLimit", "Quantize", 4.0f / 7.0f, 2, "16" },
                         TextCase { "ChoiceWithNoRoom", "Quantize", 4.0f / 7.0f, 0, "" },
                         TextCase { "HalfABar", "Looper Bars", 1.0f, 1024, "0.5" },
                         TextCase { "LooperOn", "Looper Enable", 1.0f, 1024, "On" }),
        [] (const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

    struct NameCase
    {
        std::string name;
        std::string id;
        int maximumLength;
        std::string expectedName;
    };

    void PrintTo (const NameCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class HostParameterNameTest  : public HostParameterFixture,
                                   public testing::WithParamInterface<NameCase> {};

    TEST_P (HostParameterNameTest, CutsTheNameToTheRoomGiven)
    {
        // The name is cut from its end, so 4 characters of "Looper Enable" leave "Loop". Zero and
        // negative room both give an empty string.
        EXPECT_EQ (parameter (GetParam().id).getName (GetParam().maximumLength).toStdString(), GetParam().expectedName);
    }

    INSTANTIATE_TEST_SUITE_P (
        HostParameters,
        HostParameterNameTest,
        testing::Values (NameCase { "ShortName", "Looper Enable", 4, "Loop" },
                         NameCase { "FullName", "Looper Enable", 100, "Looper Enable" },
                         NameCase { "NoRoom", "Looper Enable", 0, "" },
                         NameCase { "NegativeRoom", "Spread", -1, "" }),
        [] (const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

    TEST_F (HostParameterListTest, LabelsValuesWithThePatchUnits)
    {
        EXPECT_EQ (parameter ("GraceTime").getLabel(), "ms");
        EXPECT_EQ (parameter ("Global Gain").getLabel(), "dB");
        EXPECT_EQ (parameter ("Spread").getLabel(), "");
    }

    //==============================================================================
    struct EngineValueCase
    {
        std::string id;
        float normalisedValue;
        // The value in the patch's units that the normalised one must turn into; 0.5 of Base
        // Note's 0 to 100 is 50.
        double engineValue;
    };

    void PrintTo (const EngineValueCase& testCase, std::ostream* stream)  { *stream << testCase.id; }

    class HostParameterEngineTest  : public HostParameterFixture,
                                     public testing::WithParamInterface<EngineValueCase>
    {
    protected:
        // The base class has already created the processor when this body runs. Rate and block
        // size are stored first and then prepared for, and both calls must agree with the 32
        // samples of processOneBlock.
        HostParameterEngineTest()
        {
            processor->setRateAndBufferSizeDetails (48000.0, 32);
            processor->prepareToPlay (48000.0, 32);
        }
    };

    TEST_P (HostParameterEngineTest, ASetValueReachesThePatchAndReadsBack)
    {
        auto& tested = parameter (GetParam().id);
        // A first block runs before the change, so the value reaches an engine that has already
        // been playing.
        processOneBlock();

        tested.setValueNotifyingHost (GetParam().normalisedValue);
        // Read before another block has run, so the host must get its new value back without
        // waiting for the engine to take it.
        EXPECT_FLOAT_EQ (tested.getValue(), GetParam().normalisedValue);

        processOneBlock();
        // The host index serves as the engine index, which holds only because the patch's
        // parameters lead the host's list in the patch's order. The tolerance covers the gain in
        // the table, which is rounded to -8.644.
        EXPECT_NEAR (getEngine().getParameterValue (tested.getParameterIndex()), GetParam().engineValue, 1e-3);
        // Read once more after the block, since the engine's processing must not put an older
        // value in place of the host's.
        EXPECT_FLOAT_EQ (tested.getValue(), GetParam().normalisedValue);
    }

    INSTANTIATE_TEST_SUITE_P (
        HostParameters,
        HostParameterEngineTest,
        testing::Values (EngineValueCase { "Spread", 0.25f, 0.25 },
                         EngineValueCase { "GraceTime", 0.5f, 155.0 },
                         EngineValueCase { "Base Note", 0.5f, 50.0 },
                         EngineValueCase { "Quantize", 1.0f / 7.0f, 1.0 },
                         EngineValueCase { "Global Gain", 0.5f, -8.644 }),
        [] (const testing::TestParamInfo<EngineValueCase>& info)
        {
            return juce::String (info.param.id).removeCharacters (" ").toStdString();
        });

    //==============================================================================
    /** A patcher of one parameter, described as the test needs. */
    class OneParameterPatcher  : public Tessera::PatcherInterfaceImpl
    {
    public:
        // Keeps its own copy of the description, so the caller's may change or go. Each query
        // ignores the index, as there is only one parameter.
        explicit OneParameterPatcher (const Tessera::ParameterInfo& infoToUse) : info (infoToUse) {}

        Tessera::ParameterIndex getNumParameters() const override                       { return 1; }
        const char* getParameterName (Tessera::ParameterIndex) const override           { return "Steps"; }
        const char* getParameterId (Tessera::ParameterIndex) const override             { return "Steps"; }
        void getParameterInfo (Tessera::ParameterIndex, Tessera::ParameterInfo* target) const override  { *target = info; }

    private:
        const Tessera::ParameterInfo info;
    };

    struct StepCase
    {
        std::string name;
        double minimum, maximum;
        // The number of values, not of gaps between them; 0 stands for a continuous parameter.
        int steps;
        float interval;
    };

    void PrintTo (const StepCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class StepIntervalTest  : public testing::TestWithParam<StepCase> {};

    // The steps of a parameter are its values, spread evenly from the minimum to the maximum.
    TEST_P (StepIntervalTest, SpacesTheStepsEvenlyOverTheRange)
    {
        Tessera::ParameterInfo info;
        info.minimum = GetParam().minimum;
        info.maximum = GetParam().maximum;
        // Starting at the minimum keeps the initial value inside the range for each case,
        // including the one from 10 to 20.
        info.initialValue = GetParam().minimum;
        info.steps = GetParam().steps;
        info.visible = true;

        Tessera::CoreObject core (nullptr);
        // The core takes ownership of the patcher. It is set before the parameter is constructed,
        // so the core already describes the same single parameter.
        core.getEngine().setPatcher (std::make_unique<OneParameterPatcher> (info));

        const ParameterChangeTime changeTime;
        // Declared after the core and the change time, so it is destroyed before both of them.
        const TesseraFloatParameter tested (0, info, core, changeTime, 1);
        // The expected interval is the range divided by one less than the steps: 5 values from 0
        // to 1 are 0.25 apart, and 101 values from 0 to 100 are 1 apart. With 0 steps the interval
        // is 0.
        EXPECT_FLOAT_EQ (tested.getNormalisableRange().interval, GetParam().interval);
    }

    INSTANTIATE_TEST_SUITE_P (
        HostParameters,
        StepIntervalTest,
        testing::Values (StepCase { "Continuous", 0.0, 1.0, 0, 0.0f },
                         StepCase { "OnOff", 0.0, 1.0, 2, 1.0f },
                         StepCase { "Notes", 0.0, 100.0, 101, 1.0f },
                         StepCase { "FifthsOfAUnitRange", 0.0, 1.0, 5, 0.25f },
                         StepCase { "RangeNotStartingAtZero", 10.0, 20.0, 3, 5.0f },
                         StepCase { "SymmetricRange", -1.0, 1.0, 3, 1.0f }),
        [] (const testing::TestParamInfo<StepCase>& info) { return info.param.name; });
} // namespace
