// The host state and the processor's state tree, through the host's entry points.

#include "ProcessorTestHost.h"

#include <gmock/gmock.h>

#include <limits>
#include <thread>

namespace
{
    using testing::ElementsAre;
    using testing::ElementsAreArray;

    // Text that does not parse is recorded as a non-fatal failure that quotes it, and null comes
    // back, so the test itself goes on.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        auto xml = juce::parseXML (text);
        EXPECT_NE (xml, nullptr) << text;
        return xml;
    }

    // The optional keeps two cases apart: std::nullopt takes the attribute away, while an empty
    // string leaves it in place with no text. A state without a provider and a state with an empty
    // provider are restored differently, so the tests need both.
    juce::String withRootAttribute (const juce::String& stateText, const juce::String& name, const std::optional<juce::String>& value)
    {
        auto xml = parse (stateText);

        if (value.has_value())
            xml->setAttribute (name, *value);
        else
            xml->removeAttribute (name);

        return xml->toString();
    }

    // The old blocks go first, so the edited state carries exactly the given one. The new element
    // is released from its unique_ptr because addChildElement takes ownership of it.
    juce::String withMappings (const juce::String& stateText, const juce::String& mappingsXml)
    {
        auto xml = parse (stateText);
        xml->deleteAllChildElementsWithTagName ("MIDI_CC_MAPPINGS");
        xml->addChildElement (juce::parseXML (mappingsXml).release());
        return xml->toString();
    }

    // The value is passed as text, not as a number, so that a test can also write something like
    // "soft" in its place. An id that no PARAM child has leaves the state's content as it was.
    juce::String withParameterValue (const juce::String& stateText, const juce::String& id, const juce::String& value)
    {
        auto xml = parse (stateText);

        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            if (child->getStringAttribute ("id") == id)
                child->setAttribute ("value", value);

        return xml->toString();
    }

    // Pairs stay in the order in which the mapper holds them, so comparing the result with a list
    // checks the order as well. The range of a mapping is left out.
    std::vector<std::pair<int, juce::String>> mappingsOf (CustomAudioProcessor& processor)
    {
        std::vector<std::pair<int, juce::String>> result;

        for (const auto& mapping : processor.getCcMapper().getMappings())
            result.emplace_back (mapping.ccNumber, mapping.parameterIdentifier.toString());

        return result;
    }

    // Only the controller number and the parameter are set; the other members keep what a default
    // MidiCcMapping gives them.
    MidiCcMapping makeMapping (int ccNumber, const char* parameterId)
    {
        MidiCcMapping mapping;
        mapping.ccNumber = ccNumber;
        mapping.parameterIdentifier = parameterId;
        return mapping;
    }

    //==============================================================================
    class HostStateTest  : public testing::Test
    {
    protected:
        // Declared before the host, so the folders are set up when the processor is constructed
        // and are still there when it is destroyed.
        ProcessorDataFolders folders;
        ProcessorTestHost host;
    };

    // Pins down the saved text from the outside in: the exact header and line endings, the
    // attributes of the root, then one PARAM child per parameter and the mappings as the last
    // child.
    TEST_F (HostStateTest, IsTheParametersKitAndMappingsAsXmlText)
    {
        ASSERT_TRUE (host.playUntilKitLoaded());
        host.getProcessor().getCcMapper().addMapping (makeMapping (7, "Spread"));

        const auto text = host.saveState();

        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KESTRIVEL ")) << text;
        EXPECT_TRUE (text.endsWith (">\r\n"));
        // With every CR LF pair taken out, a newline that is left would be one written without its
        // carriage return.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

        const auto xml = parse (text);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "KESTRIVEL");
        EXPECT_EQ (xml->getStringAttribute ("provider"), "Pellwick");
        EXPECT_EQ (xml->getStringAttribute ("kit"), "Kit01");
        EXPECT_EQ (xml->getStringAttribute ("isFactory"), "0");

        // One child per parameter, in the order of the parameter state tree.
        std::vector<juce::String> expectedIds, savedIds, parameterIds;

        // The fader and the looper's clear switch are left out of the expected ids because they
        // are never written to the state.
        for (const auto& child : host.getProcessor().getParameterState().state)
            if (const auto id = child["id"].toString(); id != "Fader" && id != "Looper Clear")
                expectedIds.push_back (id);

        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        {
            savedIds.push_back (child->getStringAttribute ("id"));
            EXPECT_TRUE (child->hasAttribute ("value"));
        }

        // A second list, taken from the processor's own parameters, guards against a parameter
        // that is absent from both the state tree and the saved text. Its order may differ from
        // the tree's, so it is compared without regard to order. The cast to a reference throws if
        // a parameter is not a RangedAudioParameter.
        for (auto* p : host.processor->getParameters())
            if (const auto id = dynamic_cast<juce::RangedAudioParameter&> (*p).paramID; id != "Fader" && id != "Looper Clear")
                parameterIds.push_back (id);

        EXPECT_EQ (savedIds, expectedIds);
        EXPECT_EQ (parameterIds.size(), 62u);
        EXPECT_THAT (savedIds, testing::UnorderedElementsAreArray (parameterIds));

        // The last child is looked up by index, which also checks that the mappings come after all
        // the parameters.
        auto* mappings = xml->getChildElement (xml->getNumChildElements() - 1);
        ASSERT_NE (mappings, nullptr);
        EXPECT_EQ (mappings->getTagName(), "MIDI_CC_MAPPINGS");
        ASSERT_EQ (mappings->getNumChildElements(), 1);
        EXPECT_EQ (mappings->getChildElement (0)->getTagName(), "MIDI_CC_MAPPING");
        EXPECT_EQ (mappings->getChildElement (0)->getIntAttribute ("ccNumber"), 7);
        EXPECT_EQ (mappings->getChildElement (0)->getStringAttribute ("parameterIdentifier"), "Spread");
        // 62 parameters and one block of mappings make 63 children.
        EXPECT_EQ (xml->getNumChildElements(), 63);
    }

    // Compares whole texts, so anything that a restore drops, rounds or reorders shows up as a
    // difference. The second processor starts without these values and mappings and can have them
    // only from the restored text.
    TEST_F (HostStateTest, SavedRestoredAndSavedAgainInAnotherInstanceIsTheSameText)
    {
        ASSERT_TRUE (host.playUntilKitLoaded());

        // These are values in the parameters' own units, not normalised to 0 to 1: Skew goes below
        // zero and Quantize is set to 5.
        setValue (*host.processor, "Spread", 0.3f);
        setValue (*host.processor, "Skew", -0.55f);
        setValue (*host.processor, "Quantize", 5.0f);
        setValue (*host.processor, "Group3 Gain", -7.5f);
        setValue (*host.processor, "Quant_16n", 1.0f);
        // In the order a restore puts them in.
        host.getProcessor().getCcMapper().addMapping (makeMapping (3, "Skew"));
        // A mapping may point at the fader, although the fader's own value is not part of the
        // state.
        host.getProcessor().getCcMapper().addMapping (makeMapping (20, "Fader"));
        host.play (2);

        const auto saved = host.saveState();

        ProcessorTestHost other;
        other.restoreState (saved);
        // Part of a restore can be posted to the message thread, so pending messages run before
        // the wait for the kit.
        other.runMessageThread();
        ASSERT_TRUE (other.playUntilKitLoaded());

        EXPECT_EQ (other.saveState(), saved);
        EXPECT_FLOAT_EQ (getValue (*other.processor, "Skew"), -0.55f);
        EXPECT_FALSE (other.getProcessor().hasMissingAssets());
    }

    // The check follows the restore directly. That differs from a restore called on another
    // thread, where the preset is forgotten only once the message thread has run.
    TEST_F (HostStateTest, RestoreForgetsTheCurrentPresetAtOnce)
    {
        const auto preset = ProcessorDataFolders::getFactoryContent().getChildFile ("Factory Presets/Narrow Spread.preset");
        ASSERT_TRUE (preset.existsAsFile());
        host.getProcessor().selectPreset (preset);
        ASSERT_TRUE (host.getProcessor().getCurrentPreset().has_value());

        host.restoreState (host.saveState());

        EXPECT_FALSE (host.getProcessor().getCurrentPreset().has_value());
    }

    // A text that must be refused as a whole, built from a valid state where the case needs one.
    struct InvalidStateCase
    {
        std::string name;
        // Gets the state saved just before the restore, so that "CutShort" can be half of a text
        // that would otherwise have been accepted.
        std::function<juce::String (const juce::String& validState)> makeText;
    };

    // GoogleTest finds this by argument-dependent lookup and shows the case's name in place of a
    // dump of its bytes.
    void PrintTo (const InvalidStateCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    // WithParamInterface adds only the parameter. TestWithParam would bring in a second
    // testing::Test base beside the one that HostStateTest already has.
    class InvalidHostStateTest  : public HostStateTest,
                                  public testing::WithParamInterface<InvalidStateCase> {};

    // Gives the processor something to lose of each kind first: a mapping, a parameter value, a
    // kit and a current preset. A text that was applied in part would then change at least one of
    // the things compared below.
    TEST_P (InvalidHostStateTest, ChangesNothing)
    {
        ASSERT_TRUE (host.playUntilKitLoaded());
        host.getProcessor().getCcMapper().addMapping (makeMapping (11, "Shaker"));
        setValue (*host.processor, "Spread", 0.25f);

        // A valid restore forgets the current preset, so a preset that is still current afterwards
        // shows that the text was refused before that step.
        const auto preset = ProcessorDataFolders::getFactoryContent().getChildFile ("Factory Presets/Default.preset");
        host.getProcessor().selectPreset (preset);
        host.play (2);

        // Saved after the preset has been selected, so the comparison covers the values that the
        // preset brought and not the ones set before it.
        const auto before = host.saveState();
        host.restoreState (GetParam().makeText (before));
        host.play (4);

        EXPECT_EQ (host.saveState(), before);
        EXPECT_EQ (host.getProcessor().getCurrentPreset(), std::optional<juce::File> (preset));
        EXPECT_FALSE (host.getProcessor().hasMissingAssets());
        EXPECT_THAT (mappingsOf (host.getProcessor()), ElementsAre (std::pair { 11, juce::String ("Shaker") }));
    }

    INSTANTIATE_TEST_SUITE_P (
        CustomAudioProcessor,
        InvalidHostStateTest,
        testing::Values (InvalidStateCase { "Empty", [] (const juce::String&) { return juce::String(); } },
                         InvalidStateCase { "NotXml", [] (const juce::String&) { return juce::String ("not a state at all"); } },
                         InvalidStateCase { "CutShort", [] (const juce::String& valid) { return valid.substring (0, valid.length() / 2); } },
                         InvalidStateCase { "AnotherRoot", [] (const juce::String&)
                                            {
                                                // Well-formed XML with the wrong root. Its empty
                                                // block of mappings would remove the mapping on
                                                // controller 11 if the block were read without
                                                // looking at the root's name first.
                                                return juce::String ("<SETTINGS><MIDI_CC_MAPPINGS/></SETTINGS>");
                                            } }),
        [] (const testing::TestParamInfo<InvalidStateCase>& info) { return info.param.name; });

    // The size is 100, not 0, so the null pointer itself has to be noticed; a check for an empty
    // block of data would let this call through.
    TEST_F (HostStateTest, NullDataChangesNothing)
    {
        const auto before = host.saveState();
        host.processor->setStateInformation (nullptr, 100);
        host.play (2);

        EXPECT_EQ (host.saveState(), before);
        EXPECT_FALSE (host.getProcessor().hasMissingAssets());
    }

    // A missing kit must not stop the rest of the state from being applied. It sets the flag for
    // missing assets, and the parameters are restored as usual.
    TEST_F (HostStateTest, KitThatIsNotInstalledIsFlaggedAndTheParametersAreRestoredAllTheSame)
    {
        ASSERT_TRUE (host.playUntilKitLoaded());
        setValue (*host.processor, "Spread", 0.4f);
        const auto saved = host.saveState();
        // Moved away from the saved 0.4, so that finding 0.4 again can only be the work of the
        // restore.
        setValue (*host.processor, "Spread", 0.9f);

        host.restoreState (withRootAttribute (saved, "kit", "Kit99"));
        host.play (2);

        EXPECT_TRUE (host.getProcessor().hasMissingAssets());
        EXPECT_FLOAT_EQ (getValue (*host.processor, "Spread"), 0.4f);

        // The kit that is loaded stays loaded, but the state keeps naming the kit the project
        // asked for, so that saving it where that kit is missing does not lose the choice.
        EXPECT_TRUE (host.allSlotsFilled());
        const auto resaved = parse (host.saveState());
        EXPECT_EQ (resaved->getStringAttribute ("provider"), "Pellwick");
        EXPECT_EQ (resaved->getStringAttribute ("kit"), "Kit99");
    }

    // With the attribute gone, the provider falls back to the default. The kit is then found under
    // that provider, so nothing is flagged as missing.
    TEST_F (HostStateTest, StateWithoutProviderNamesPellwick)
    {
        ASSERT_TRUE (host.playUntilKitLoaded());
        host.restoreState (withRootAttribute (host.saveState(), "provider", std::nullopt));
        host.play (2);

        EXPECT_FALSE (host.getProcessor().hasMissingAssets());
        ASSERT_TRUE (host.playUntilKitLoaded());
    }

    // An attribute that is present but empty does not fall back to the default provider. No
    // installed kit matches the empty name, so the kit counts as missing.
    TEST_F (HostStateTest, EmptyProviderIsUsedAsItIs)
    {
        ASSERT_TRUE (host.playUntilKitLoaded());
        host.restoreState (withRootAttribute (host.saveState(), "provider", juce::String()));
        host.play (2);

        EXPECT_TRUE (host.getProcessor().hasMissingAssets());
    }

    // Each parameter is judged by itself. Spread is saved as 0.6 and live at 0.7; the text "nan"
    // leaves it at 0.7, not at 0.6. Skew stays at its live 0.1 in the same way, while Shaker next
    // to them still takes 0.35 from the state.
    TEST_F (HostStateTest, ParameterValuesThatAreNoNumbersKeepTheLiveValues)
    {
        setValue (*host.processor, "Spread", 0.6f);
        setValue (*host.processor, "Skew", 0.2f);
        const auto saved = host.saveState();
        setValue (*host.processor, "Spread", 0.7f);
        setValue (*host.processor, "Skew", 0.1f);
        setValue (*host.processor, "Shaker", 0.8f);

        auto text = withParameterValue (saved, "Spread", "nan");
        text = withParameterValue (text, "Skew", "soft");
        text = withParameterValue (text, "Shaker", "0.35");
        host.restoreState (text);
        host.play (2);

        EXPECT_FLOAT_EQ (getValue (*host.processor, "Spread"), 0.7f);
        EXPECT_FLOAT_EQ (getValue (*host.processor, "Skew"), 0.1f);
        EXPECT_FLOAT_EQ (getValue (*host.processor, "Shaker"), 0.35f);
    }

    struct LiveValueCase
    {
        std::string name;
        // Written into the root attribute as it stands, so that different spellings of true can be
        // tried.
        const char* isFactory;
        // True where Quantize, Looper Enable and Looper Bars must stay as the user has them when
        // the state is restored.
        bool keepsLiveLooperSettings;
    };

    void PrintTo (const LiveValueCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class LiveValueTest  : public HostStateTest,
                           public testing::WithParamInterface<LiveValueCase> {};

    // Every parameter checked has one value in the state and another one live, so the result tells
    // which side won. Quantize, for example, is 2 in the state and 6 live: a user state brings
    // back 2, a factory state leaves 6.
    TEST_P (LiveValueTest, KeepsTheFaderLooperClearAndForFactoryStatesTheLooperSettings)
    {
        setValue (*host.processor, "Quantize", 2.0f);
        setValue (*host.processor, "Looper Enable", 1.0f);
        setValue (*host.processor, "Looper Bars", 1.0f);
        setValue (*host.processor, "Quant_8n", 1.0f);
        const auto saved = host.saveState();

        setValue (*host.processor, "Fader", 0.8f);
        setValue (*host.processor, "Looper Clear", 1.0f);
        setValue (*host.processor, "Quantize", 6.0f);
        setValue (*host.processor, "Looper Enable", 0.0f);
        setValue (*host.processor, "Looper Bars", 3.0f);
        setValue (*host.processor, "Quant_8n", 0.0f);

        // A tree that carries the fader and the clear switch all the same.
        auto xml = parse (withRootAttribute (saved, "isFactory", juce::String (GetParam().isFactory)));

        // The saved text never holds these two, so they are added by hand with 0. The live values
        // are 0.8 and 1, so a restore that took them from the tree would be seen.
        for (const auto& id : { "Fader", "Looper Clear" })
        {
            auto* child = xml->createNewChildElement ("PARAM");
            child->setAttribute ("id", id);
            child->setAttribute ("value", 0.0);
        }

        host.restoreState (xml->toString());
        host.play (2);

        const auto keepsLive = GetParam().keepsLiveLooperSettings;
        EXPECT_FLOAT_EQ (getValue (*host.processor, "Fader"), 0.8f);
        EXPECT_FLOAT_EQ (getValue (*host.processor, "Looper Clear"), 1.0f);
        EXPECT_FLOAT_EQ (getValue (*host.processor, "Quantize"), keepsLive ? 6.0f : 2.0f);
        EXPECT_FLOAT_EQ (getValue (*host.processor, "Looper Enable"), keepsLive ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ (getValue (*host.processor, "Looper Bars"), keepsLive ? 3.0f : 1.0f);
        // Quant_8n is not one of the looper settings that a factory state leaves alone: it is 1 in
        // the state and 0 live, and comes back as 1 in every case.
        EXPECT_FLOAT_EQ (getValue (*host.processor, "Quant_8n"), 1.0f);

        // Neither is ever saved.
        EXPECT_FALSE (host.saveState().contains ("\"Fader\""));
        EXPECT_FALSE (host.saveState().contains ("\"Looper Clear\""));
    }

    // Both "1" and "true" mark a factory state.
    INSTANTIATE_TEST_SUITE_P (CustomAudioProcessor,
                              LiveValueTest,
                              testing::Values (LiveValueCase { "UserState", "0", false },
                                               LiveValueCase { "FactoryState", "1", true },
                                               LiveValueCase { "FactoryStateAsText", "true", true }),
                              [] (const testing::TestParamInfo<LiveValueCase>& info) { return info.param.name; });

    //==============================================================================
    struct MappingsCase
    {
        std::string name;
        juce::String mappingsXml;
        // Listed in the order that the mapper must hold them in after the restore, by rising
        // controller number.
        std::vector<std::pair<int, juce::String>> expected;
    };

    void PrintTo (const MappingsCase& testCase, std::ostream* stream)  { *stream << testCase.name; }

    class RestoredMappingsTest  : public HostStateTest,
                                  public testing::WithParamInterface<MappingsCase> {};

    // The mapping on controller 50 is in none of the expected lists, so it also shows that a block
    // of mappings replaces the current ones and is not merged with them.
    TEST_P (RestoredMappingsTest, KeepOnlyUsableMappingsOrderedByCcNumber)
    {
        host.getProcessor().getCcMapper().addMapping (makeMapping (50, "Skew"));

        host.restoreState (withMappings (host.saveState(), GetParam().mappingsXml));

        // Checked before any further block is played and again afterwards, so work that is done
        // later cannot bring back a dropped mapping or change the order.
        EXPECT_THAT (mappingsOf (host.getProcessor()), ElementsAreArray (GetParam().expected));
        host.play (2);
        EXPECT_THAT (mappingsOf (host.getProcessor()), ElementsAreArray (GetParam().expected));
    }

    // A usable mapping that stands beside the bad ones, to show that dropping one mapping does not
    // cost its neighbours.
    const juce::String spreadOn64 { R"(<MIDI_CC_MAPPING ccNumber="64" parameterIdentifier="Spread" min="0.0" max="1.0"/>)" };

    // Controller numbers from -1 are kept, while -2 and 128 are dropped. "twelve" has to be caught
    // as text, since JUCE reads it as the integer 0, which is in range. A mapping without a
    // parameter or without its range is dropped too. Both ends of the range must be finite and lie
    // within 0 to 1, but min may be above max: controller 10 runs from 1.0 down to 0.0 and is
    // kept.
    INSTANTIATE_TEST_SUITE_P (
        CustomAudioProcessor,
        RestoredMappingsTest,
        testing::Values (
            MappingsCase { "NoneRemovesAll", "<MIDI_CC_MAPPINGS/>", {} },
            MappingsCase { "OrderedByCcNumber",
                           "<MIDI_CC_MAPPINGS>" + spreadOn64
                               + R"(<MIDI_CC_MAPPING ccNumber="1" parameterIdentifier="Skew" min="0.0" max="1.0"/>)"
                               + R"(<MIDI_CC_MAPPING ccNumber="-1" parameterIdentifier="Fader" min="0.0" max="1.0"/>)"
                               + "</MIDI_CC_MAPPINGS>",
                           { { -1, "Fader" }, { 1, "Skew" }, { 64, "Spread" } } },
            MappingsCase { "UnknownParameterDropped",
                           "<MIDI_CC_MAPPINGS>" + spreadOn64
                               + R"(<MIDI_CC_MAPPING ccNumber="5" parameterIdentifier="Volume" min="0.0" max="1.0"/>)"
                               + R"(<MIDI_CC_MAPPING ccNumber="6" min="0.0" max="1.0"/>)"
                               + "</MIDI_CC_MAPPINGS>",
                           { { 64, "Spread" } } },
            MappingsCase { "CcNumberOutOfRangeDropped",
                           "<MIDI_CC_MAPPINGS>" + spreadOn64
                               + R"(<MIDI_CC_MAPPING ccNumber="128" parameterIdentifier="Skew" min="0.0" max="1.0"/>)"
                               + R"(<MIDI_CC_MAPPING ccNumber="-2" parameterIdentifier="Skew" min="0.0" max="1.0"/>)"
                               + R"(<MIDI_CC_MAPPING ccNumber="twelve" parameterIdentifier="Skew" min="0.0" max="1.0"/>)"
                               + "</MIDI_CC_MAPPINGS>",
                           { { 64, "Spread" } } },
            MappingsCase { "RangeOutsideZeroToOneDropped",
                           "<MIDI_CC_MAPPINGS>" + spreadOn64
                               + R"(<MIDI_CC_MAPPING ccNumber="2" parameterIdentifier="Skew" min="nan" max="1.0"/>)"
                               + R"(<MIDI_CC_MAPPING ccNumber="3" parameterIdentifier="Skew" min="0.0" max="inf"/>)"
                               + R"(<MIDI_CC_MAPPING ccNumber="4" parameterIdentifier="Skew" min="-0.5" max="1.0"/>)"
                               + R"(<MIDI_CC_MAPPING ccNumber="8" parameterIdentifier="Skew" min="0.0" max="1.5"/>)"
                               + R"(<MIDI_CC_MAPPING ccNumber="9" parameterIdentifier="Skew"/>)"
                               + R"(<MIDI_CC_MAPPING ccNumber="10" parameterIdentifier="Skew" min="1.0" max="0.0"/>)"
                               + "</MIDI_CC_MAPPINGS>",
                           { { 10, "Skew" }, { 64, "Spread" } } }),
        [] (const testing::TestParamInfo<MappingsCase>& info) { return info.param.name; });

    // A state with no block of mappings says nothing about them, so the current ones stay. An
    // empty block is different: it removes them all.
    TEST_F (HostStateTest, StateWithoutMappingsKeepsTheCurrentOnes)
    {
        host.getProcessor().getCcMapper().addMapping (makeMapping (50, "Skew"));

        auto xml = parse (host.saveState());
        xml->deleteAllChildElementsWithTagName ("MIDI_CC_MAPPINGS");
        host.restoreState (xml->toString());
        host.play (2);

        EXPECT_THAT (mappingsOf (host.getProcessor()), ElementsAre (std::pair { 50, juce::String ("Skew") }));
    }

    // The block of mappings belongs to the saved text only. If a restore left it in the parameter
    // tree, the next save could write it a second time, so the test restores, saves again and
    // counts the blocks.
    TEST_F (HostStateTest, MappingsNeverReachTheParameterState)
    {
        host.getProcessor().getCcMapper().addMapping (makeMapping (50, "Skew"));
        host.restoreState (host.saveState());
        host.play (2);

        const auto saved = parse (host.saveState());
        EXPECT_EQ (saved->getNumChildElements(), 63);

        int numMappingBlocks = 0;

        for (auto* child : saved->getChildWithTagNameIterator ("MIDI_CC_MAPPINGS"))
        {
            ++numMappingBlocks;
            EXPECT_EQ (child->getNumChildElements(), 1);
        }

        EXPECT_EQ (numMappingBlocks, 1);
        // Looks at the live tree as well, since a saved text with one block does not prove that
        // the tree is free of it.
        EXPECT_FALSE (host.getProcessor().getParameterState().state.getChildWithName ("MIDI_CC_MAPPINGS").isValid());
    }

    //==============================================================================
    TEST (ProcessorStateWithoutKits, NamesTheDefaultKitAndFlagsItMissing)
    {
        // No content is installed, so there is no kit that the processor could load.
        ProcessorDataFolders folders (ProcessorDataFolders::Content::none);
        ProcessorTestHost host;

        EXPECT_TRUE (host.getProcessor().hasMissingAssets());

        const auto xml = parse (host.saveState());
        // The fallback "absent" tells an attribute that was not written from one that was written
        // empty.
        EXPECT_EQ (xml->getStringAttribute ("provider", "absent"), "Pellwick");
        EXPECT_EQ (xml->getStringAttribute ("kit", "absent"), "Kit01");
    }

    // An installed kit from another provider must not take the place of the default kit in the
    // saved state. The default kit stays named, and flagged as missing, although there is a kit
    // that could be chosen.
    TEST (ProcessorStateWithOnlyOtherKits, NamesTheDefaultKitTheInstanceAskedFor)
    {
        ProcessorDataFolders folders (ProcessorDataFolders::Content::none);
        const auto kitFile = folders.getSystemFolder().getChildFile ("Varnholmics/Kestrivel/Kits/Other/KitA.xml");
        ASSERT_TRUE (kitFile.getParentDirectory().createDirectory());
        // The kit file has to be in place before the host is constructed below, so that the
        // processor finds it. A kit without samples is enough, as only its presence matters here.
        ASSERT_TRUE (kitFile.replaceWithText (R"(<KIT name="KitA" provider="Other"><SAMPLES/></KIT>)"));

        ProcessorTestHost host;
        host.play (8);

        // Makes sure that the other kit was really found; without it, this would only repeat the
        // case with no kits at all.
        ASSERT_EQ (host.getProcessor().getKitManager().getKits().size(), 1);
        EXPECT_TRUE (host.getProcessor().hasMissingAssets());

        const auto xml = parse (host.saveState());
        EXPECT_EQ (xml->getStringAttribute ("provider", "absent"), "Pellwick");
        EXPECT_EQ (xml->getStringAttribute ("kit", "absent"), "Kit01");
    }

    // Naming a kit that is not installed gives the pending restore a visible effect: had it
    // reached the next processor, that one would report missing assets.
    TEST (ProcessorStatePendingRestore, DoesNothingOnceTheProcessorIsGone)
    {
        ProcessorDataFolders folders;
        juce::String saved;

        {
            // The scope ends with the restore still pending, so the processor is destroyed before
            // the message thread gets to it.
            ProcessorTestHost host;
            saved = host.saveState();
            host.restoreState (withRootAttribute (saved, "kit", "Kit99"));
        }

        // The restore was posted to the message thread; it must find nothing to act on.
        dispatchPendingMessages();

        ProcessorTestHost next;
        EXPECT_FALSE (next.getProcessor().hasMissingAssets());
    }

    // A restore from a thread other than the message thread works in two steps. The values are in
    // place when the call returns, while the current preset is given up later, when the message
    // thread runs.
    TEST (ProcessorStateFromAnotherThread, IsAppliedBeforeTheRestoreReturnsAndForgetsThePresetOnTheMessageThread)
    {
        ProcessorDataFolders folders;
        ProcessorTestHost host;
        setValue (*host.processor, "Spread", 0.45f);
        const auto saved = host.saveState();
        setValue (*host.processor, "Spread", 0.95f);

        const auto preset = ProcessorDataFolders::getFactoryContent().getChildFile ("Factory Presets/Default.preset");
        host.getProcessor().selectPreset (preset);
        // Set again because selecting the preset may have moved Spread. It has to differ from the
        // saved 0.45 when the restore begins.
        setValue (*host.processor, "Spread", 0.95f);

        std::thread hostThread ([&] { host.restoreState (saved); });
        // Joined before anything is read, so the checks see what the restore had done by the time
        // it returned, with no message run in between.
        hostThread.join();

        EXPECT_FLOAT_EQ (getValue (*host.processor, "Spread"), 0.45f);
        EXPECT_EQ (parse (host.saveState())->toString(), parse (saved)->toString());
        // Still the old preset at this point, since the step that forgets it is waiting for the
        // message thread.
        EXPECT_EQ (host.getProcessor().getCurrentPreset(), std::optional<juce::File> (preset));

        host.runMessageThread();
        EXPECT_FALSE (host.getProcessor().getCurrentPreset().has_value());
        // The restored values differ from what was live before, yet they do not count as unsaved
        // changes once the preset is gone.
        EXPECT_FALSE (host.getProcessor().isDirty());
    }
} // namespace
