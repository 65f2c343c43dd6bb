// A fixed 60-second performance played through the plug-in as a host plays it, held against a
// render recorded earlier and checked in (reference/performance.render.gz). It is there so that
// changes meant to leave the sound alone can show that they do: the test compares exactly.
//
// To record the reference anew, after a change that is meant to move the output, run
//     KESTRIVEL_RECORD_REFERENCE=1 ctest -R ReferencePerformance
// (or the test binary with --gtest_filter='ReferencePerformance*'); the file in the source tree
// is replaced, and the new one must be committed with the change that moved it.

#include "ProcessorTestHost.h"
#include "ReferenceRender.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <vector>

namespace
{
    constexpr int blockSize = 512;
    constexpr int chunkSize = 32;
    constexpr double sampleRate = ProcessorTestHost::sampleRate;
    constexpr int numBlocks = 5625;     // 60 s

    int blockAt (double seconds)
    {
        return (int) std::floor (seconds * sampleRate / blockSize);
    }

    /** The sample slot ids in slot order, spelt out here rather than taken from the code under test. */
    juce::StringArray getSlotIds()
    {
        juce::StringArray ids;

        for (const auto* side : { "L", "R" })
            for (int point = 1; point <= 8; ++point)
                ids.add ("TRIG_0" + juce::String (point) + side);

        ids.addArray ({ "SHAKEA_L", "SHAKEA_R", "SHAKEB_L", "SHAKEB_R" });

        for (const auto* counter : { "COUNTA_", "COUNTB_" })
            for (int step = 1; step <= 4; ++step)
                ids.add (counter + juce::String (step));

        return ids;
    }

    //==============================================================================
    /**
        Writes the default kit (provider "Pellwick", "Kit01") into a common data folder: 28
        drum-like sounds of different lengths, channel counts and sample rates, each a decaying
        tone plus decaying noise. Everything comes from fixed formulas and seeded integer noise
        using only additions, multiplications and divisions, so every machine writes the same
        samples.
    */
    class SyntheticKit
    {
    public:
        static void write (const juce::File& commonDataFolder)
        {
            const auto description = commonDataFolder.getChildFile ("Kits/Pellwick/Kit01.xml");
            const auto sampleFolder = description.getSiblingFile ("Kit01");
            sampleFolder.createDirectory();

            juce::ValueTree kit ("KIT");
            kit.setProperty ("name", "Reference kit", nullptr);
            kit.setProperty ("provider", "Pellwick", nullptr);
            juce::ValueTree samples ("SAMPLES");
            const auto ids = getSlotIds();

            for (int slot = 0; slot < ids.size(); ++slot)
            {
                writeSample (sampleFolder.getChildFile (ids[slot] + ".wav"), slot);

                juce::ValueTree entry ("SAMPLE");
                entry.setProperty ("id", ids[slot], nullptr);
                entry.setProperty ("group", slot % 8 + 1, nullptr);
                entry.setProperty ("gain", -1.5 * (slot % 5), nullptr);
                entry.setProperty ("pan", 0.25 * (slot % 7 - 3), nullptr);
                entry.setProperty ("pitch", (slot % 5 - 2) + (slot % 2 == 0 ? 0.0 : 0.5), nullptr);
                samples.appendChild (entry, nullptr);
            }

            kit.appendChild (samples, nullptr);
            ASSERT_TRUE (description.replaceWithText (kit.toXmlString()));
        }

    private:
        static juce::AudioBuffer<float> makeSound (int slot)
        {
            const auto numChannels = slot % 3 == 0 ? 2 : 1;
            const auto numFrames = 2000 + 331 * slot;
            const auto isShake = slot >= 16 && slot < 20;
            const auto toneLevel = isShake ? 0.15 : 0.6;
            const auto noiseLevel = isShake ? 0.5 : 0.25;

            // A rotation by the angle whose tangent of half is 1 / k, with rational sine and
            // cosine, turns a phasor without any call into the maths library.
            const auto k = 20.0 + 7.0 * slot;
            const auto cosine = (k * k - 1.0) / (k * k + 1.0);
            const auto sine = 2.0 * k / (k * k + 1.0);
            const auto toneDecay = 1.0 - 1.0 / (300.0 + 120.0 * slot);
            const auto noiseDecay = 0.995 - 0.0001 * (slot % 5);

            juce::AudioBuffer<float> sound (numChannels, numFrames);

            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto re = 1.0, im = 0.0, tone = 1.0, noise = 1.0;
                auto seed = (std::uint32_t) (12345 + 7919 * slot + 104729 * channel);

                for (int frame = 0; frame < numFrames; ++frame)
                {
                    seed = seed * 1664525u + 1013904223u;
                    const auto white = (double) ((seed >> 8) & 0xffffff) / 8388608.0 - 1.0;
                    const auto attack = std::min (1.0, (frame + 1) / 24.0);
                    const auto value = attack * (toneLevel * tone * (channel == 0 ? re : im) + noiseLevel * noise * white);
                    sound.setSample (channel, frame, (float) value);

                    const auto nextRe = re * cosine - im * sine;
                    im = re * sine + im * cosine;
                    re = nextRe;
                    tone *= toneDecay;
                    noise *= noiseDecay;
                }
            }

            return sound;
        }

        static void writeSample (const juce::File& file, int slot)
        {
            const auto sound = makeSound (slot);
            const auto rate = slot % 4 == 1 ? 44100.0 : 48000.0;

            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate,
                                                                                  (unsigned int) sound.getNumChannels(),
                                                                                  32, {}, 0));
            ASSERT_NE (writer, nullptr) << file.getFullPathName();
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (sound, 0, sound.getNumSamples()));
        }
    };

    //==============================================================================
    /**
        The performance as a host would play it: parameter values set at block boundaries, MIDI
        notes at sample positions, and what the play head reports for each block.
    */
    class Performance
    {
    public:
        struct Move
        {
            juce::String parameter;
            float value;    // in the parameter's own range
        };

        struct Transport
        {
            double bpm = 120.0;
            bool playing = false;
            double beat = 0.0;
        };

        Performance()
        {
            compose();
        }

        const std::vector<Move>& getMoves (int block) const   { return moves[(size_t) block]; }

        /** MIDI input of one block, at positions within it. */
        juce::MidiBuffer getMidi (int block) const
        {
            juce::MidiBuffer midi;
            const auto start = (std::int64_t) block * blockSize;

            for (auto it = notes.lower_bound (start); it != notes.end() && it->first < start + blockSize; ++it)
                midi.addEvent (it->second, (int) (it->first - start));

            return midi;
        }

        /** The transport for a block; call it for every block in order. */
        HostPosition advanceTransport (int block)
        {
            if (const auto change = transportChanges.find (block); change != transportChanges.end())
                transport = change->second (transport);

            const HostPosition position { transport.bpm, std::pair { 4, 4 }, transport.beat, transport.playing };

            if (transport.playing)
                transport.beat += blockSize * transport.bpm / (60.0 * sampleRate);

            return position;
        }

    private:
        void set (double seconds, const char* parameter, float value)
        {
            setAtBlock (blockAt (seconds), parameter, value);
        }

        void setAtBlock (int block, const char* parameter, float value)
        {
            moves[(size_t) block].push_back ({ parameter, value });
        }

        /** The fader moves evenly from one value to another, one step each block. */
        void sweep (double from, double to, float start, float end)
        {
            const auto first = blockAt (from), last = blockAt (to);

            for (int block = first; block <= last; ++block)
                setAtBlock (block, "Fader", (float) (start + (end - start) * (block - first) / std::max (1, last - first)));
        }

        /** The fader goes back and forth between low and high, a leg taking legBlocks blocks. */
        void shake (double from, double to, float low, float high, int legBlocks)
        {
            const auto first = blockAt (from), last = blockAt (to);

            for (int block = first; block <= last; ++block)
            {
                const auto step = (block - first) % (2 * legBlocks);
                const auto phase = (double) (step < legBlocks ? step : 2 * legBlocks - step) / legBlocks;
                setAtBlock (block, "Fader", (float) (low + (high - low) * phase));
            }
        }

        /** A note-on at a sample position within its block, and its note-off 60 ms later. */
        void note (double seconds, int offset, int number, int velocity)
        {
            const auto position = (std::int64_t) blockAt (seconds) * blockSize + offset;
            notes.emplace (position, juce::MidiMessage::noteOn (1 + number % 16, number, (juce::uint8) velocity));
            notes.emplace (position + (std::int64_t) (0.06 * sampleRate), juce::MidiMessage::noteOff (1 + number % 16, number));
        }

        void changeTransport (double seconds, std::function<Transport (Transport)> change)
        {
            transportChanges[blockAt (seconds)] = std::move (change);
        }

        void compose()
        {
            // Every trigger note of the kit by MIDI, with the transport stopped, at scattered
            // positions and velocities; then again over a raised "Base Note", with a note below it
            // and one above the table, which play nothing.
            for (int index = 0; index < 28; ++index)
                note (0.3 + 0.25 * index, (index * 37) % blockSize, 36 + index, 30 + (index * 13) % 98);

            set (7.4, "Base Note", 48.0f);

            for (int index = 0; index < 28; index += 3)
                note (7.6 + 0.04 * index, (index * 101) % blockSize, 48 + index, 127 - index);

            note (8.8, 17, 47, 100);
            note (8.9, 301, 76, 100);

            // Fader sweeps with the transport stopped, which lets every hit pass at once: the
            // trigger points at their defaults, then spread, skewed both ways and inverted, some
            // points switched off.
            sweep (9.0, 10.0, 0.0f, 1.0f);
            sweep (10.2, 10.9, 1.0f, 0.0f);
            set (11.0, "Spread", 0.5f);
            sweep (11.1, 11.6, 0.0f, 1.0f);
            sweep (11.7, 12.0, 1.0f, 0.0f);
            set (12.2, "Skew", -0.6f);
            sweep (12.3, 12.9, 0.0f, 1.0f);
            sweep (13.0, 13.3, 1.0f, 0.0f);
            set (13.4, "Skew", 0.8f);
            set (13.4, "Invert Skew", 1.0f);
            sweep (13.5, 14.0, 0.0f, 1.0f);
            sweep (14.1, 14.5, 1.0f, 0.05f);
            set (14.6, "Trig C Right", 0.0f);
            set (14.6, "Trig F Left", 0.0f);
            set (14.6, "Trig B Left", 0.0f);
            set (14.6, "Spread", 0.8f);
            sweep (14.7, 15.2, 0.05f, 0.95f);
            sweep (15.3, 15.7, 0.95f, 0.0f);

            // Shakes at two thresholds, for a while with the downward shake switched off.
            set (15.8, "Shaker", 0.5f);
            shake (15.9, 17.4, 0.2f, 0.8f, 6);
            set (17.5, "Shaker", 0.9f);
            set (17.5, "Shake Left", 0.0f);
            shake (17.6, 18.6, 0.45f, 0.6f, 3);
            set (18.7, "Shake Left", 1.0f);
            set (18.7, "Spread", 1.0f);
            set (18.7, "Skew", 0.0f);
            set (18.7, "Invert Skew", 0.0f);
            shake (18.8, 19.3, 0.3f, 0.7f, 2);

            // The fader jumps across every point in one block, both ways.
            set (19.5, "Fader", 1.0f);
            set (19.7, "Fader", 0.0f);

            // The transport plays at 120 bpm: hits wait for the grid of each quantise choice in turn.
            changeTransport (20.0, [] (Transport t) { t.playing = true; t.beat = 0.0; return t; });
            set (20.0, "Global Gain", -4.0f);
            set (20.0, "Global Pan", 0.3f);
            sweep (20.5, 21.5, 0.0f, 1.0f);
            sweep (21.6, 22.4, 1.0f, 0.0f);
            set (22.5, "Quantize", 2.0f);   // 8nt
            set (22.5, "Group3 Filter", -60.0f);
            set (22.5, "Group5 Filter", 50.0f);
            sweep (22.6, 23.4, 0.0f, 1.0f);
            sweep (23.5, 24.3, 1.0f, 0.0f);
            set (24.5, "Quantize", 5.0f);   // 32n
            set (24.5, "Group2 Pitch", 5.0f);
            set (24.5, "Global Pitch", -2.0f);
            shake (24.6, 25.8, 0.25f, 0.75f, 5);

            // "Ext": hits are held until a MIDI note releases them.
            set (26.0, "Quantize", 0.0f);
            sweep (26.1, 26.8, 0.0f, 1.0f);
            note (27.0, 200, 60, 90);
            sweep (27.1, 27.6, 1.0f, 0.2f);
            note (27.8, 5, 50, 127);

            set (28.0, "Quantize", 7.0f);   // Off
            sweep (28.1, 28.8, 0.2f, 1.0f);
            set (29.0, "Quantize", 3.0f);   // 16n
            sweep (29.1, 29.9, 1.0f, 0.0f);

            // The tempo drops to 97 bpm midway; more grids, group settings and a shorter grace time.
            changeTransport (30.0, [] (Transport t) { t.bpm = 97.0; return t; });
            set (30.0, "Base Note", 36.0f);
            sweep (30.2, 31.2, 0.0f, 1.0f);
            set (31.3, "Quantize", 4.0f);   // 16nt
            set (31.3, "Group1 Gain", -12.0f);
            set (31.3, "Group4 Pitch", -7.0f);
            sweep (31.4, 32.2, 1.0f, 0.0f);
            set (32.4, "Quantize", 1.0f);   // 8n
            set (32.4, "Group6 Filter", 80.0f);
            set (32.4, "Group7 Filter", -90.0f);
            set (32.4, "Group8 Gain", 3.0f);
            shake (32.5, 34.0, 0.1f, 0.9f, 8);
            set (33.0, "GraceTime", 60.0f);
            set (34.2, "Quantize", 3.0f);

            // The transport stops and starts again at another beat; hits pass while it stands.
            changeTransport (35.0, [] (Transport t) { t.playing = false; return t; });
            sweep (35.05, 35.4, 0.0f, 1.0f);
            changeTransport (35.5, [] (Transport t) { t.playing = true; t.beat = 64.0; return t; });
            sweep (35.6, 36.6, 1.0f, 0.0f);
            sweep (36.7, 37.9, 0.0f, 1.0f);
            shake (38.0, 39.8, 0.4f, 0.9f, 4);

            // The looper: a bar recorded and played back, then half a bar, switched off and on,
            // cleared, and off.
            set (40.0, "Looper Bars", 3.0f);    // 1 bar
            set (40.0, "Looper Enable", 1.0f);
            sweep (40.2, 41.0, 0.0f, 1.0f);
            sweep (41.1, 41.7, 1.0f, 0.0f);
            shake (41.8, 42.8, 0.3f, 0.8f, 3);
            set (46.0, "Looper Bars", 4.0f);    // half a bar
            sweep (47.5, 48.5, 0.1f, 0.9f);
            set (50.0, "Looper Enable", 0.0f);
            sweep (50.5, 51.3, 0.9f, 0.0f);
            set (52.0, "Looper Enable", 1.0f);
            set (53.5, "Looper Clear", 1.0f);
            set (54.0, "Looper Clear", 0.0f);
            set (54.5, "Looper Enable", 0.0f);

            // The transport stops; a last sweep and notes, then the tails die away.
            changeTransport (55.0, [] (Transport t) { t.playing = false; return t; });
            set (55.0, "Global Gain", 0.0f);
            sweep (55.2, 56.0, 0.0f, 1.0f);
            sweep (56.1, 56.6, 1.0f, 0.0f);

            for (int index = 0; index < 28; index += 5)
                note (57.0 + 0.1 * index, (index * 53) % blockSize, 36 + index, 64 + index);
        }

        std::vector<std::vector<Move>> moves = std::vector<std::vector<Move>> ((size_t) numBlocks);
        std::multimap<std::int64_t, juce::MidiMessage> notes;
        std::map<int, std::function<Transport (Transport)>> transportChanges;
        Transport transport;
    };

    //==============================================================================
    class ReferencePerformance  : public testing::Test
    {
    protected:
        /** The plug-in with the synthetic kit loaded: the worker has handed every sample over
            before the first block, so the performance starts from the same state on every run.
        */
        void SetUp() override
        {
            const auto commonFolder = folders.getSystemFolder().getChildFile ("Varnholmics/Kestrivel");
            ASSERT_NO_FATAL_FAILURE (SyntheticKit::write (commonFolder));

            host = std::make_unique<ProcessorTestHost> (blockSize);
            auto& processor = host->getProcessor();
            ASSERT_FALSE (processor.hasMissingAssets());

            const auto giveUp = juce::Time::getMillisecondCounter() + 20000;

            while (processor.getKitManager().getState() != KitManager::State::loaded)
            {
                ASSERT_LT (juce::Time::getMillisecondCounter(), giveUp) << "the kit did not load";
                dispatchPendingMessages();
                juce::Thread::sleep (5);
            }

            ASSERT_GE (processor.getKitManager().getLoadedIndex(), 0);

            for (auto* parameter : host->processor->getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                    parameters[ranged->getParameterID()] = ranged;
        }

        ReferenceRender play()
        {
            Performance performance;
            ReferenceRenderRecorder recorder ((int) sampleRate, chunkSize);

            for (int block = 0; block < numBlocks; ++block)
            {
                for (const auto& move : performance.getMoves (block))
                {
                    auto* parameter = parameters[move.parameter];

                    if (parameter == nullptr)
                    {
                        ADD_FAILURE() << "no parameter " << move.parameter;
                        continue;
                    }

                    parameter->setValueNotifyingHost (parameter->convertTo0to1 (move.value));
                }

                host->playHead.position = performance.advanceTransport (block);
                host->buffer.clear();
                host->midi = performance.getMidi (block);
                host->processor->processBlock (host->buffer, host->midi);
                recorder.addBlock (host->buffer, host->midi);

                if (block == 0)
                {
                    EXPECT_TRUE (host->allSlotsFilled()) << "the first block did not install the whole kit";
                }

                host->runMessageThread();
                host->messages.clear();
            }

            return recorder.getRender();
        }

        ProcessorDataFolders folders { ProcessorDataFolders::Content::none };
        std::unique_ptr<ProcessorTestHost> host;
        std::map<juce::String, juce::RangedAudioParameter*> parameters;
    };

    TEST_F (ReferencePerformance, SoundsAndSendsExactlyAsRecorded)
    {
        const auto render = play();
        ASSERT_EQ (render.chunks.size(), (size_t) (numBlocks * blockSize / chunkSize));

        for (const auto& chunk : render.chunks)
            for (const auto& sums : chunk)
                ASSERT_TRUE (std::isfinite (sums.sum) && std::isfinite (sums.absoluteSum));

        // A kit that failed to load, or a performance that no longer reaches the patch, must not
        // pass for a reference, nor be recorded as one.
        ASSERT_GT (render.countSoundingChunks(), (int) render.chunks.size() / 2);
        ASSERT_GT (render.countNoteOns(), 300);

        const auto referenceFile = juce::File (KESTRIVEL_REFERENCE_RENDER);

        if (juce::SystemStats::getEnvironmentVariable ("KESTRIVEL_RECORD_REFERENCE", {}) == "1")
        {
            ASSERT_TRUE (render.writeCompressed (referenceFile)) << referenceFile.getFullPathName();
            std::cout << "Recorded " << referenceFile.getFullPathName() << " (" << referenceFile.getSize() << " bytes)\n";
        }

        ReferenceRender reference;
        juce::String problem;
        ASSERT_TRUE (ReferenceRender::readCompressed (referenceFile, reference, problem))
            << problem << "; KESTRIVEL_RECORD_REFERENCE=1 records the reference";

        EXPECT_TRUE (compareWithReference (render, reference, 0, 0.0));
    }
} // namespace
