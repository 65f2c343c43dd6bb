// Writes the seed corpus of every fuzz target, made by the code that makes such inputs for real:
// host states, CC mappings and presets saved by the processor, settings written by the settings
// store, the default kit's description and factory presets as the build generates them, WAV files
// from the kit generator's writer and JUCE's, and release notes in the form the update server
// publishes. Each target's folder under the output folder is emptied and written anew.
//
//   kestrivel_fuzz_corpus <output folder> <factory content folder>

#include "FuzzSupport.h"

#include "CustomAudioProcessor.h"
#include "Identifiers.h"
#include "ProcessorState.h"
#include "SettingsStore.h"
#include "WavFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>
#include <memory>

// JUCE's plug-in factory function; the caller owns the processor it returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    // Set by main() before the first writer runs, because startTarget() resolves every target
    // against it.
    juce::File outputFolder;

    // Call it once per target in a run: a second call would delete the seeds already written
    // there. Removing the whole folder also clears out seeds whose names are no longer used.
    juce::File startTarget (const juce::String& target)
    {
        const auto folder = outputFolder.getChildFile (target);
        folder.deleteRecursively();

        if (! folder.createDirectory())
            Fuzz::fail ("could not create " + folder.getFullPathName());

        return folder;
    }

    void writeText (const juce::File& file, const juce::String& text)
    {
        // Written as UTF-8 without a byte order mark and with the line ends left as they are in
        // the text, so a seed holds just the bytes its maker produced.
        if (! file.replaceWithText (text, false, false, nullptr))
            Fuzz::fail ("could not write " + file.getFullPathName());
    }

    void copyFile (const juce::File& from, const juce::File& to)
    {
        if (! from.copyFileTo (to))
            Fuzz::fail ("could not copy " + from.getFullPathName() + " to " + to.getFullPathName());
    }

    //==============================================================================
    class Processor
    {
    public:
        // Returns only once the kit is there, so a state saved straight afterwards does not catch
        // the processor halfway through loading. The message thread must already be running.
        Processor()
        {
            Fuzz::waitUntil ([this]
            {
                return get().getKitManager().getState() == KitManager::State::loaded && get().getKitManager().getLoadedKit().has_value();
            },
            "the default kit to load");
        }

        // Casting to a reference throws if the factory ever returns another type, rather than
        // giving a null pointer.
        CustomAudioProcessor& get()     { return dynamic_cast<CustomAudioProcessor&> (*processor); }

        // Takes the host's 0 to 1 scale, not the parameter's own units, so 1.0 is the top of any
        // range. The identifier must name an existing parameter, as the pointer is used directly.
        void set (const juce::String& parameterId, float normalisedValue)
        {
            get().getParameterState().getParameter (parameterId)->setValueNotifyingHost (normalisedValue);
        }

        // A min above max is allowed and makes an inverted mapping.
        void addMapping (int ccNumber, const juce::String& parameterId, float min, float max)
        {
            MidiCcMapping mapping;
            mapping.ccNumber = ccNumber;
            mapping.parameterIdentifier = parameterId;
            mapping.min = min;
            mapping.max = max;
            get().getCcMapper().addMapping (mapping);
        }

        juce::String saveState()
        {
            juce::MemoryBlock data;
            get().getStateInformation (data);
            // Reads the block as UTF-8, which fits because the host state is text; the seeds can
            // then be written with writeText().
            return data.toString();
        }

    private:
        // Initialised before the constructor body runs, so get() already works inside the wait
        // there.
        std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
    };

    // Shared by the host state and preset writers, so both kinds of seed carry the same parameter
    // changes.
    void perform (Processor& processor)
    {
        processor.set ("Spread", 0.35f);
        processor.set ("Skew", 0.8f);
        processor.set ("Quantize", 0.5f);
        processor.set ("Looper Enable", 1.0f);
        processor.set ("Trig C Left", 0.0f);
        processor.set ("Quant_16n", 1.0f);
    }

    // Fills two targets together, because the CC mappings are saved inside the host state: a seed
    // for one is also valid input for the other.
    void writeHostStatesAndMappings()
    {
        const auto states = startTarget ("host_state");
        const auto mappings = startTarget ("cc_mappings");

        Processor processor;
        // Saved before perform() touches anything, so it holds the state of a newly built
        // processor.
        writeText (states.getChildFile ("fresh.state"), processor.saveState());

        perform (processor);
        processor.addMapping (1, "Fader", 0.0f, 1.0f);
        processor.addMapping (74, "Spread", 0.2f, 0.9f);
        processor.addMapping (11, "Skew", 1.0f, 0.0f);
        // Saved once and reused, so the same text serves as a seed for both targets and as the
        // base of the missing-kit state below.
        const auto performed = processor.saveState();
        writeText (states.getChildFile ("performed.state"), performed);
        writeText (mappings.getChildFile ("three.state"), performed);

        // A project made where another kit is installed: the same state, naming a kit this
        // machine lacks.
        auto elsewhere = ProcessorState::fromHostStateData (performed.toRawUTF8(), (int) performed.getNumBytesAsUTF8()).tree;
        // The mappings are taken out because toHostStateText() wants them as a separate argument.
        // They must be fetched before the removal; a ValueTree refers to shared, counted data, so
        // this handle keeps them alive once they have left their parent.
        auto savedMappings = elsewhere.getChildWithName (Ids::MIDI_CC_MAPPINGS);
        elsewhere.removeChild (savedMappings, nullptr);
        elsewhere.setProperty (Ids::provider, "Elsewhere", nullptr);
        elsewhere.setProperty (Ids::kit, "Kit07", nullptr);
        writeText (states.getChildFile ("missing-kit.state"), ProcessorState::toHostStateText (elsewhere, savedMappings));

        // Every controller on one parameter or another, some inverted, and a learn under way.
        Processor mapped;
        const juce::StringArray targets { "Fader", "Spread", "Skew", "Quantize", "Looper Bars", "Trig A Right", "Quant_8n" };

        // Steps of 9 give 15 mappings, from controller 0 to 126. Controller 27 goes to targets[6],
        // "Quant_8n", with 2/4 to 4/4; controller 18 goes to targets[4], "Looper Bars", with 3/4
        // down to 0. The range is inverted whenever cc % 5 is 3 or 4.
        for (int cc = 0; cc < 128; cc += 9)
            mapped.addMapping (cc, targets[cc % targets.size()], (float) (cc % 5) / 4.0f, (float) ((cc + 2) % 5) / 4.0f);

        mapped.get().getCcMapper().beginLearn ("GraceTime");
        writeText (mappings.getChildFile ("many.state"), mapped.saveState());
    }

    void writePresets (const juce::File& content)
    {
        const auto presets = startTarget ("preset_file");

        Processor processor;
        perform (processor);
        // Saved through the processor into its own user folder first, then copied, so the seed is
        // exactly what a user's save leaves on disk.
        const auto saved = processor.get().userFolder.getChildFile (juce::String ("Performed") + processor.get().presetExtension);

        if (const auto result = processor.get().savePreset (saved); result.failed())
            Fuzz::fail ("could not save a preset: " + result.getErrorMessage());

        copyFile (saved, presets.getChildFile ("performed.preset"));

        // The seed names are lower case with dashes: "Dark Room" becomes dark-room.preset.
        for (const auto* name : { "Default", "Dark Room" })
            copyFile (content.getChildFile ("Factory Presets").getChildFile (juce::String (name) + ".preset"),
                      presets.getChildFile (juce::String (name).replaceCharacter (' ', '-').toLowerCase() + ".preset"));
    }

    void writeKitDescriptions (const juce::File& content)
    {
        const auto descriptions = startTarget ("kit_description");
        copyFile (content.getChildFile ("Kits/Pellwick/Kit01.xml"), descriptions.getChildFile ("kit01.xml"));
    }

    //==============================================================================
    std::vector<std::vector<float>> makeChannels (int numChannels, int numFrames)
    {
        std::vector<std::vector<float>> channels ((size_t) numChannels);

        // A sine that fades out in a straight line: with 48 frames the envelope is 0.8 at frame 0
        // and 0.4 at frame 24, so no sample reaches full scale. Adding the channel number to the
        // phase makes the channels differ, which would show up if a reader swapped or merged them.
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numFrames; ++i)
                channels[(size_t) channel].push_back (0.8f * std::sin ((float) i * 0.3f + (float) channel) * (float) (numFrames - i) / (float) numFrames);

        return channels;
    }

    // The quality is an index into the format's own list of options; the lossless calls leave it
    // at 0.
    void writeWithJuce (juce::AudioFormat& format, const juce::File& file, int numChannels, int bitsPerSample,
                        const juce::StringPairArray& metadata = {}, int quality = 0)
    {
        // The loop and cue positions in writeSamples() have to stay below this length.
        constexpr int numFrames = 48;
        const auto channels = makeChannels (numChannels, numFrames);
        juce::AudioBuffer<float> buffer (numChannels, numFrames);

        for (int channel = 0; channel < numChannels; ++channel)
            buffer.copyFrom (channel, 0, channels[(size_t) channel].data(), numFrames);

        // A JUCE file output stream appends to an existing file, so an old one has to go first.
        file.deleteFile();
        // The writer takes over the released stream. Formats such as WAV complete their header
        // when the writer is destroyed, so the file is finished only when this function returns.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), 44100.0,
                                                                                 (unsigned int) numChannels, bitsPerSample,
                                                                                 metadata, quality));

        // createWriterFor() returns null when the format cannot take this combination of sample
        // rate, channels and bit depth.
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (buffer, 0, numFrames))
            Fuzz::fail ("could not write " + file.getFullPathName());
    }

    // Plain PCM comes from WavFile, while JUCE's writers supply floating point, extra chunks and
    // the other formats, so the seeds lead into different decoders.
    void writeSamples()
    {
        const auto samples = startTarget ("sample_file");

        // The default kit's own writer.
        for (const auto& [name, numChannels, bits] : { std::tuple { "pcm16-mono.wav", 1, 16 }, std::tuple { "pcm24-stereo.wav", 2, 24 } })
            if (! WavFile::write (samples.getChildFile (name).getFullPathName().toStdString(), makeChannels (numChannels, 40), 44100, bits))
                Fuzz::fail (juce::String ("could not write ") + name);

        juce::WavAudioFormat wav;
        // JUCE stores 32-bit WAV samples as floating point, not as integers.
        writeWithJuce (wav, samples.getChildFile ("float32-stereo.wav"), 2, 32);

        // The chunks a sample editor adds: broadcast, sampler loops and cue labels.
        auto metadata = juce::WavAudioFormat::createBWAVMetadata ("a hit", "Pellwick", "kick", juce::Time (2024, 0, 1, 12, 0), 0, "");
        // JUCE's WAV writer takes these as flat text pairs, where each Num entry says how many
        // numbered groups follow. A count has to agree with its groups: with "NumSampleLoops" at
        // 1, only the Loop0 entries are used. The loop from 4 to 40 and the cue at 8 lie within
        // the 48 frames written.
        metadata.set ("MidiUnityNote", "36");
        metadata.set ("NumSampleLoops", "1");
        metadata.set ("Loop0Identifier", "0");
        metadata.set ("Loop0Type", "0");
        metadata.set ("Loop0Start", "4");
        metadata.set ("Loop0End", "40");
        metadata.set ("NumCuePoints", "1");
        metadata.set ("Cue0Identifier", "1");
        metadata.set ("Cue0Offset", "8");
        metadata.set ("NumCueLabels", "1");
        metadata.set ("CueLabel0Identifier", "1");
        metadata.set ("CueLabel0Text", "attack");
        writeWithJuce (wav, samples.getChildFile ("chunks-mono.wav"), 1, 16, metadata);

        juce::AiffAudioFormat aiff;
        writeWithJuce (aiff, samples.getChildFile ("pcm16-stereo.aiff"), 2, 16);

        juce::FlacAudioFormat flac;
        writeWithJuce (flac, samples.getChildFile ("pcm16-mono.flac"), 1, 16);

        juce::OggVorbisAudioFormat ogg;
        writeWithJuce (ogg, samples.getChildFile ("stereo.ogg"), 2, 16, {}, 0);
    }

    //==============================================================================
    void writeSettings()
    {
        const auto settings = startTarget ("settings_file");

        juce::ValueTree fresh (Ids::SETTINGS);
        fresh.setProperty (Ids::midiNotes, SettingsStore::getDefaultMidiNotes(), nullptr);

        // Assigning a ValueTree would only share it, and the properties set below would then
        // appear in fresh as well.
        auto full = fresh.createCopy();
        full.setProperty (Ids::theme, "dark", nullptr);
        full.setProperty (Ids::windowWidth, 624, nullptr);
        full.setProperty (Ids::windowHeight, 864, nullptr);
        // Holds 28 notes: eight, the same eight again, then 60 to 71.
        full.setProperty (Ids::midiNotes, "36 38 42 46 49 51 39 37 36 38 42 46 49 51 39 37 60 61 62 63 64 65 66 67 68 69 70 71", nullptr);
        full.setProperty (Ids::checkForUpdates, 1, nullptr);
        full.setProperty (Ids::lastUpdateCheck, "2024-05-01T09:30:00", nullptr);
        full.setProperty (Ids::releaseNotesUrl, "", nullptr);

        // Goes through the store's own writer, so the XML has the layout the application produces.
        for (const auto& [name, tree] : { std::pair { "fresh.xml", fresh }, std::pair { "full.xml", full } })
            if (const auto result = SettingsStore::write (tree, settings.getChildFile (name)); result.failed())
                Fuzz::fail (result.getErrorMessage());
    }

    void writeMidiNotes()
    {
        const auto notes = startTarget ("midi_notes");
        writeText (notes.getChildFile ("default.txt"), SettingsStore::getDefaultMidiNotes());
        // The same 28 notes as in full.xml, but with line breaks between the groups instead of
        // spaces.
        writeText (notes.getChildFile ("drums.txt"), "36 38 42 46 49 51 39 37\n36 38 42 46 49 51 39 37\n60 61 62 63 64 65 66 67 68 69 70 71");
        // Mixes forms a note parser has to cope with: a quoted number, a fraction, a negative, a
        // number above MIDI's limit of 127, a letter, and a tab as separator.
        writeText (notes.getChildFile ("mixed.txt"), "\"36\" 37.5 -3 200 x\t40 41");
    }

    void writeReleaseNotes()
    {
        const auto notes = startTarget ("release_notes");

        // Builds one release entry. An empty list still writes its key with an empty array, so
        // every entry has the same set of keys.
        auto makeRelease = [] (const char* version, std::initializer_list<const char*> features, std::initializer_list<const char*> fixes)
        {
            // Reference counted: the var returned at the end takes hold of it and frees it with
            // its last copy.
            auto* release = new juce::DynamicObject();
            release->setProperty ("version", version);

            juce::Array<juce::var> featureLines, fixLines;

            for (const auto* line : features)
                featureLines.add (line);

            for (const auto* line : fixes)
                fixLines.add (line);

            release->setProperty ("new-features", featureLines);
            release->setProperty ("fixes", fixLines);
            release->setProperty ("notes", juce::Array<juce::var> { "Thanks for playing." });
            release->setProperty ("url_mac", juce::String ("https://varnholmics.example/download/kestrivel-") + version + ".dmg");
            release->setProperty ("url_win", juce::String ("https://varnholmics.example/download/kestrivel-") + version + ".exe");
            return juce::var (release);
        };

        // Ordered from newest to oldest. The first has both features and fixes, the second only
        // fixes and the third only features, so each list also occurs empty.
        const juce::Array<juce::var> releases { makeRelease ("1.3.0", { "A second fader look" }, { "Quantize keeps the grid after a locate" }),
                                                makeRelease ("1.2.0", {}, { "Kits load faster" }),
                                                makeRelease ("1.1.2", { "Looper bars up to 16" }, {}) };

        writeText (notes.getChildFile ("three.json"), juce::JSON::toString (releases));
        // The last argument puts all the JSON on one line. The single release stays wrapped in an
        // array, so the top level has the same shape as in three.json.
        writeText (notes.getChildFile ("one-line.json"), juce::JSON::toString (juce::Array<juce::var> { releases[0] }, true));
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: kestrivel_fuzz_corpus <output folder> <factory content folder>" << std::endl;
        return 2;
    }

    // A relative argument is resolved against the working directory; an absolute path is used as
    // it stands.
    outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto content = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);

    // Both calls come before the writers, because those build processors that load a kit and save
    // a preset into the user folder.
    Fuzz::isolateDataFolders (true);
    Fuzz::startMessageThread();

    writeHostStatesAndMappings();
    writePresets (content);
    writeKitDescriptions (content);
    writeSamples();
    writeSettings();
    writeMidiNotes();
    writeReleaseNotes();
    // Every Processor is local to its writer, so all of them are already destroyed by now.
    Fuzz::shutDown();
    return 0;
}
