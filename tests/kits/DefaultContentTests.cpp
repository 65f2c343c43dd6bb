/*
 * Checks the content folder itself: the kit description, its samples and the factory presets. The
 * first two tests read the files directly with JUCE and hold them to fixed limits, while the third
 * loads the same kit through KitManager. The preset test takes its list of parameters and their
 * ranges from the patch, so a parameter added there has to appear in each preset as well.
 * KitFixture supplies the slot ids and their order.
 */
#include "KitManagerTestBase.h"

#include "Identifiers.h"

#include <cmath>
#include <set>

namespace
{
    const juce::File contentFolder (KESTRIVEL_CONTENT_DIR);
    // Built from contentFolder, which therefore has to be defined above it: constants at namespace
    // scope in one file are initialised in the order they stand.
    const auto defaultKitFile = contentFolder.getChildFile ("Kits/Pellwick/Kit01.xml");
    const auto defaultSampleFolder = contentFolder.getChildFile ("Kits/Pellwick/Kit01");

    class DefaultKitTest  : public KitManagerTestBase,
                            public ::testing::Test
    {
    };
}

TEST (DefaultContent, KitDescriptionNamesEverySlotOnceInSlotOrder)
{
    const auto description = juce::ValueTree::fromXml (defaultKitFile.loadFileAsString());
    ASSERT_TRUE (description.isValid()) << defaultKitFile.getFullPathName();
    EXPECT_EQ (description[Ids::provider].toString(), "Pellwick");

    const auto samples = description.getChildWithName (Ids::SAMPLES);
    // With the count fixed at 28 and child i required to carry the id of slot i, no slot can be
    // missing, doubled or out of place.
    ASSERT_EQ (samples.getNumChildren(), KitFixture::numSlots);

    for (int slot = 0; slot < KitFixture::numSlots; ++slot)
    {
        const auto entry = samples.getChild (slot);
        SCOPED_TRACE (KitFixture::getSlotIds()[slot]);

        EXPECT_EQ (entry[Ids::id].toString(), KitFixture::getSlotIds()[slot]);

        // An attribute read from XML is text, and the cast parses it. A missing group becomes 0
        // and fails the lower bound, and the floor comparison turns down a value such as 2.5.
        const auto group = static_cast<double> (entry[Ids::group]);
        EXPECT_TRUE (group >= 1.0 && group <= 8.0 && group == std::floor (group)) << group;

        const auto pan = static_cast<double> (entry[Ids::pan]);
        EXPECT_TRUE (pan >= -1.0 && pan <= 1.0) << pan;

        const auto gain = static_cast<double> (entry[Ids::gain]);
        EXPECT_TRUE (gain >= -72.0 && gain <= 24.0) << gain;
    }
}

TEST (DefaultContent, EverySampleIsAShortAudibleWavOfItsOwn)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::set<std::string> contents;

    for (const auto& id : KitFixture::getSlotIds())
    {
        SCOPED_TRACE (id);
        const auto file = defaultSampleFolder.getChildFile (id + ".wav");
        // createReaderFor hands over ownership of the reader, and gives null when the file is
        // missing or no registered format can read it.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr) << file.getFullPathName();

        EXPECT_EQ (reader->getFormatName(), "WAV file");
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_TRUE (reader->numChannels == 1 || reader->numChannels == 2) << reader->numChannels;
        EXPECT_TRUE (reader->bitsPerSample == 16 || reader->bitsPerSample == 24) << reader->bitsPerSample;

        // The length counts frames, not samples over all channels, so at 44100 Hz the limits are
        // 2205 and 44100 frames for mono and stereo alike.
        const auto seconds = static_cast<double> (reader->lengthInSamples) / reader->sampleRate;
        EXPECT_TRUE (seconds >= 0.05 && seconds <= 1.0) << seconds;

        juce::AudioBuffer<float> audio (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
        ASSERT_TRUE (reader->read (&audio, 0, audio.getNumSamples(), 0, true, true));

        // The peak is taken over all channels, the RMS level from the first one only. The two
        // catch different faults: half a second of silence with one full-scale sample passes the
        // peak, but its RMS is 1 / sqrt (22050), about 0.007, and fails.
        EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.5f);
        EXPECT_GT (audio.getRMSLevel (0, 0, audio.getNumSamples()), 0.01f);

        // Ends in silence, so that no hit ends in a click.
        EXPECT_LT (audio.getMagnitude (audio.getNumSamples() - 8, 8), 0.01f);

        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        // The set drops duplicates, so two slots with byte-identical files would leave 27 entries
        // instead of 28. The size is passed explicitly because audio data contains zero bytes, at
        // which a plain C string would end.
        contents.insert (std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()));
    }

    EXPECT_EQ (contents.size(), static_cast<size_t> (KitFixture::numSlots)) << "every slot has a sound of its own";
}

TEST_F (DefaultKitTest, KitManagerFindsTheDefaultKitAndFillsAllTwentyEightSlots)
{
    // Points the manager at the content folder in place of the fixture's temporary one, so no kit
    // is written here.
    startManager (contentFolder.getChildFile ("Kits"));

    const auto kit = manager->findKit ("Pellwick", "Kit01");
    ASSERT_TRUE (kit.has_value());
    ASSERT_TRUE (loadAndInstall (*kit));

    for (int slot = 0; slot < KitFixture::numSlots; ++slot)
        EXPECT_NE (slotRecord (slot).data, nullptr) << KitFixture::getSlotIds()[slot];

    const auto sent = getSentLists();
    // Has to stop the test on failure, since the next line reads the first list.
    ASSERT_EQ (sent.size(), 4u);
    EXPECT_EQ (sent[0].values.size(), static_cast<size_t> (KitFixture::numSlots));
    // Stricter than looking for one message: neither the scan nor the load may log a single line.
    EXPECT_TRUE (logger.getLines().isEmpty()) << logger.getLines().joinIntoString ("\n");
}

TEST (DefaultContent, FactoryPresetsSaveEveryParameterInRangeForTheDefaultKit)
{
    Tessera::KestrivelPatch patch;
    std::map<juce::String, Tessera::ParameterInfo> saved;

    for (Tessera::ParameterIndex index = 0; index < patch.getNumParameters(); ++index)
    {
        const juce::String id (patch.getParameterId (index));

        // These two are left out of the expected set, so a preset that contains either one fails
        // as holding an unknown parameter.
        if (id != "Fader" && id != "Looper Clear")
            patch.getParameterInfo (index, &saved[id]);
    }

    // Presets must hold these eight ids too. They are set after the loop, so their range is that
    // of a default ParameterInfo, whatever the patch may report.
    for (const auto* id : { "Quant_Off", "Quant_32nt", "Quant_32n", "Quant_16nt", "Quant_16n", "Quant_8nt", "Quant_8n", "Quant_Ext" })
        saved[id] = Tessera::ParameterInfo();

    const auto presets = contentFolder.getChildFile ("Factory Presets").findChildFiles (juce::File::findFiles, false, "*.preset");
    EXPECT_GE (presets.size(), 4);
    EXPECT_TRUE (contentFolder.getChildFile ("Factory Presets/Default.preset").existsAsFile());

    for (const auto& file : presets)
    {
        SCOPED_TRACE (file.getFileName());
        const auto state = juce::ValueTree::fromXml (file.loadFileAsString());

        ASSERT_TRUE (state.hasType (Ids::KESTRIVEL));
        EXPECT_EQ (state[Ids::provider].toString(), "Pellwick");
        EXPECT_EQ (state[Ids::kit].toString(), "Kit01");
        EXPECT_TRUE (static_cast<bool> (state[Ids::isFactory]));

        std::set<juce::String> seen;

        for (const auto& param : state)
        {
            ASSERT_TRUE (param.hasType (Ids::PARAM));
            const auto id = param[Ids::id].toString();
            const auto value = static_cast<double> (param[Ids::value]);
            const auto info = saved.find (id);

            // An assertion rather than an expectation, because the next check but one dereferences
            // info, which must not be the end iterator.
            ASSERT_NE (info, saved.end()) << id << " is no saved parameter";
            EXPECT_TRUE (seen.insert (id).second) << id << " appears twice";
            EXPECT_TRUE (value >= info->second.minimum && value <= info->second.maximum) << id << " = " << value;
        }

        // Each id seen is known to be in saved and is counted once, so equal sizes mean that no
        // saved parameter is missing from the preset.
        EXPECT_EQ (seen.size(), saved.size());
    }
}
