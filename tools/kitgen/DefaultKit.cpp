/*
 * Builds a drum kit from synthesis settings and writes it to disk. The small functions each fill a
 * DrumVoice, makeSlots ties the voices to ids, groups and mix values and gives each its seed, and
 * write renders slot after slot to WAV files before it writes the XML that describes them. A field
 * that a recipe does not set keeps what DrumVoice starts with, so a change to those defaults can
 * reach these sounds too.
 */
#include "DefaultKit.h"

#include "WavFile.h"
#include "XmlText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace
{
    using Wave = DrumVoice::Wave;

    // The tone goes from 165 to 47 Hz with a glide of 0.035 s, short beside its decay of 0.17 s.
    // The noise decay is shorter still, 0.008 s, which keeps the noise to the start.
    DrumVoice kick()
    {
        DrumVoice v;
        v.lengthSeconds = 0.45;
        v.toneLevel = 1.0;
        v.toneStartHz = 165.0;
        v.toneEndHz = 47.0;
        v.toneGlideSeconds = 0.035;
        v.toneDecaySeconds = 0.17;
        v.noiseLevel = 0.06;
        v.noiseHighPassHz = 1200.0;
        v.noiseLowPassHz = 7000.0;
        v.noiseDecaySeconds = 0.008;
        v.clickLevel = 0.35;
        return v;
    }

    // Here the noise leads: its level is 0.9 against the tone's 0.55, and its decay of 0.11 s is
    // nearly twice the tone's 0.06 s.
    DrumVoice snare()
    {
        DrumVoice v;
        v.lengthSeconds = 0.35;
        v.toneLevel = 0.55;
        v.toneWave = Wave::triangle;
        v.toneStartHz = 230.0;
        v.toneEndHz = 185.0;
        v.toneGlideSeconds = 0.02;
        v.toneDecaySeconds = 0.06;
        v.noiseLevel = 0.9;
        v.noiseHighPassHz = 1400.0;
        v.noiseLowPassHz = 9500.0;
        v.noiseDecaySeconds = 0.11;
        v.clickLevel = 0.2;
        return v;
    }

    DrumVoice hat (double decaySeconds, double highPassHz, double lowPassHz)
    {
        DrumVoice v;
        // Both limits take effect in this kit: a decay of 0.018 gives 0.072 and is raised to 0.08,
        // and 0.2 gives 0.8 and is cut to 0.7. A decay of 0.035 passes as 0.14.
        v.lengthSeconds = std::clamp (decaySeconds * 4.0, 0.08, 0.7);
        v.partialLevel = 0.45;
        v.partialsHz = { 3150.0, 4160.0, 5410.0, 6870.0, 8020.0, 9350.0 };
        v.partialDecaySeconds = decaySeconds * 0.8;
        v.noiseLevel = 0.7;
        v.noiseHighPassHz = highPassHz;
        v.noiseLowPassHz = lowPassHz;
        v.noiseDecaySeconds = decaySeconds;
        return v;
    }

    DrumVoice tom (double frequency, double decaySeconds)
    {
        DrumVoice v;
        // Length and start follow the arguments: 82 Hz with a decay of 0.26 gives 0.572 s and a
        // start at 131.2 Hz. Glide, noise and click are the same for each tom.
        v.lengthSeconds = decaySeconds * 2.2;
        v.toneLevel = 1.0;
        v.toneStartHz = frequency * 1.6;
        v.toneEndHz = frequency;
        v.toneGlideSeconds = 0.05;
        v.toneDecaySeconds = decaySeconds;
        v.noiseLevel = 0.12;
        v.noiseHighPassHz = 400.0;
        v.noiseLowPassHz = 4000.0;
        v.noiseDecaySeconds = 0.02;
        v.clickLevel = 0.15;
        return v;
    }

    // No glide time is set, so DrumVoice's own applies to the small step from 1750 to 1700 Hz; the
    // noise gets no low-pass here either.
    DrumVoice rim()
    {
        DrumVoice v;
        v.lengthSeconds = 0.09;
        v.toneLevel = 0.7;
        v.toneWave = Wave::triangle;
        v.toneStartHz = 1750.0;
        v.toneEndHz = 1700.0;
        v.toneDecaySeconds = 0.012;
        v.partialLevel = 0.4;
        v.partialsHz = { 455.0 };
        v.partialDecaySeconds = 0.02;
        v.noiseLevel = 0.25;
        v.noiseHighPassHz = 2000.0;
        v.noiseDecaySeconds = 0.006;
        v.clickLevel = 0.6;
        return v;
    }

    DrumVoice woodBlock()
    {
        DrumVoice v;
        v.lengthSeconds = 0.15;
        v.toneLevel = 1.0;
        v.toneStartHz = 1250.0;
        v.toneEndHz = 1100.0;
        v.toneGlideSeconds = 0.004;
        v.toneDecaySeconds = 0.035;
        v.clickLevel = 0.2;
        return v;
    }

    DrumVoice cowbell()
    {
        DrumVoice v;
        v.lengthSeconds = 0.35;
        v.partialLevel = 1.0;
        v.partialsHz = { 540.0, 800.0 };
        v.partialDecaySeconds = 0.11;
        v.clickLevel = 0.1;
        return v;
    }

    DrumVoice clap()
    {
        DrumVoice v;
        v.lengthSeconds = 0.35;
        v.noiseLevel = 1.0;
        v.noiseHighPassHz = 900.0;
        v.noiseLowPassHz = 3400.0;
        // Four bursts 0.011 s apart put the last one 0.033 s after the first, well inside the
        // length of 0.35 s.
        v.noiseBursts = 4;
        v.noiseBurstSpacingSeconds = 0.011;
        v.noiseDecaySeconds = 0.1;
        return v;
    }

    DrumVoice shaker (double attackSeconds, double decaySeconds, double lowPassHz)
    {
        DrumVoice v;
        // Attack plus four decays, so a slower attack does not eat into the time left for the
        // decay: 0.04 and 0.07 give 0.32 s.
        v.lengthSeconds = attackSeconds + decaySeconds * 4.0;
        v.noiseLevel = 1.0;
        v.noiseHighPassHz = 4800.0;
        v.noiseLowPassHz = lowPassHz;
        v.noiseAttackSeconds = attackSeconds;
        v.noiseDecaySeconds = decaySeconds;
        return v;
    }

    DrumVoice tambourine()
    {
        auto v = shaker (0.004, 0.07, 15000.0);
        // Replaces the 0.284 s that shaker worked out from the noise alone; the partials added
        // here have a longer decay, 0.09 s against 0.07.
        v.lengthSeconds = 0.3;
        v.partialLevel = 0.6;
        v.partialsHz = { 5200.0, 6800.0, 8400.0, 10100.0 };
        v.partialDecaySeconds = 0.09;
        return v;
    }

    DrumVoice blip (double frequency)
    {
        DrumVoice v;
        v.lengthSeconds = 0.12;
        v.toneLevel = 1.0;
        v.toneStartHz = frequency;
        v.toneEndHz = frequency;
        v.toneDecaySeconds = 0.045;
        return v;
    }

    DrumVoice zap (double startFrequency)
    {
        DrumVoice v;
        v.lengthSeconds = 0.16;
        v.toneLevel = 1.0;
        v.toneWave = Wave::triangle;
        v.toneStartHz = startFrequency;
        // Each zap ends at 220 Hz and only the start differs, so a higher one falls further in the
        // same glide time.
        v.toneEndHz = 220.0;
        v.toneGlideSeconds = 0.025;
        v.toneDecaySeconds = 0.06;
        v.clickLevel = 0.2;
        return v;
    }

    bool writeText (const std::filesystem::path& path, const std::string& text)
    {
        // Binary mode keeps the line ends as they are in the text on every platform. A failed open
        // needs no test of its own: the write then does nothing and good() returns false.
        std::ofstream file (path, std::ios::binary | std::ios::trunc);
        file << text;
        return file.good();
    }
}

// Each row holds id, voice, channels, bits, group, gain in dB, pan and pitch, in that order. Ids
// must be unique, as write names the WAV files after them.
std::vector<DefaultKit::Slot> DefaultKit::makeSlots()
{
    // The groups follow the patch's own routing before any kit is loaded: 1 kick, 2 snare,
    // 3 hats, 4 toms, 5 hand percussion, 6 shakers, 7 and 8 the two counters. Every sound is
    // stereo, because the players put a one-channel sample on the left output only.
    std::vector<Slot> slots {
        { "TRIG_01L", kick(),                         2, 24, 1,  0.0,   0.0,  0.0 },
        { "TRIG_02L", hat (0.035, 7000.0, 16000.0),   2, 16, 3, -4.0,  -0.15, 0.0 },
        { "TRIG_03L", tom (82.0, 0.26),               2, 16, 4, -2.0,  -0.5,  0.0 },
        { "TRIG_04L", rim(),                          2, 16, 5, -3.0,   0.3,  0.0 },
        { "TRIG_05L", hat (0.025, 9000.0, 17000.0),   2, 16, 3, -5.0,   0.15, 0.0 },
        { "TRIG_06L", tom (104.0, 0.24),              2, 16, 4, -2.0,  -0.25, 0.0 },
        { "TRIG_07L", woodBlock(),                    2, 16, 5, -4.0,  -0.3,  0.0 },
        { "TRIG_08L", hat (0.2, 6500.0, 15000.0),     2, 24, 3, -6.0,   0.0,  0.0 },
        { "TRIG_01R", tom (131.0, 0.22),              2, 16, 4, -2.0,   0.0,  0.0 },
        { "TRIG_02R", cowbell(),                      2, 16, 5, -6.0,   0.25, 0.0 },
        { "TRIG_03R", hat (0.018, 8000.0, 14000.0),   2, 16, 3, -5.0,  -0.15, 0.0 },
        { "TRIG_04R", tom (165.0, 0.2),               2, 16, 4, -2.0,   0.25, 0.0 },
        { "TRIG_05R", clap(),                         2, 16, 5, -2.0,   0.0,  0.0 },
        { "TRIG_06R", hat (0.045, 6000.0, 12000.0),   2, 16, 3, -5.0,   0.15, 0.0 },
        { "TRIG_07R", tom (208.0, 0.18),              2, 16, 4, -3.0,   0.5,  0.0 },
        { "TRIG_08R", snare(),                        2, 24, 2, -1.0,   0.0,  0.0 },
        { "SHAKEA_L", shaker (0.015, 0.05, 14000.0),  2, 16, 6, -6.0,  -0.3,  0.0 },
        { "SHAKEA_R", shaker (0.04, 0.07, 14000.0),   2, 16, 6, -6.0,   0.3,  0.0 },
        { "SHAKEB_L", shaker (0.02, 0.06, 9000.0),    2, 16, 6, -8.0,  -0.15, 0.0 },
        { "SHAKEB_R", tambourine(),                   2, 16, 6, -7.0,   0.15, 0.0 },
        { "COUNTA_1", blip (880.0),                   2, 16, 7, -9.0,   0.0,  0.0 },
        { "COUNTA_2", blip (1108.73),                 2, 16, 7, -9.0,   0.0,  0.0 },
        { "COUNTA_3", blip (1318.51),                 2, 16, 7, -9.0,   0.0,  0.0 },
        { "COUNTA_4", blip (1760.0),                  2, 16, 7, -9.0,   0.0,  0.0 },
        { "COUNTB_1", zap (2400.0),                   2, 16, 8, -9.0,  -0.2,  0.0 },
        { "COUNTB_2", zap (2000.0),                   2, 16, 8, -9.0,  -0.1,  0.0 },
        { "COUNTB_3", zap (1600.0),                   2, 16, 8, -9.0,   0.1,  0.0 },
        { "COUNTB_4", zap (1200.0),                   2, 16, 8, -9.0,   0.2,  0.0 },
    };

    uint32_t seed = 0x4b6974u;

    // The seed depends on the slot's place in the list, so each run gives the same ones, and
    // inserting a row changes those of the rows after it. The product wraps at 32 bits; as the
    // factor is odd, different counts still give different seeds.
    for (auto& slot : slots)
        slot.voice.seed = seed++ * 2654435761u;

    return slots;
}

bool DefaultKit::write (const std::string& kitsFolder)
{
    namespace fs = std::filesystem;

    const auto providerFolder = fs::path (kitsFolder) / provider;
    const auto sampleFolder = providerFolder / identifier;
    std::error_code error;
    fs::create_directories (sampleFolder, error);

    if (error)
    {
        std::cerr << "kitgen: cannot create " << sampleFolder << ": " << error.message() << "\n";
        return false;
    }

    XmlText samples { "SAMPLES", {}, {} };

    for (const auto& slot : makeSlots())
    {
        const auto samplePath = sampleFolder / (slot.id + ".wav");

        // The same sampleRate goes to render and to the file; if they differed, the sound would
        // play at another speed and pitch. A failure ends the work here, with the earlier files
        // left in place.
        if (! WavFile::write (samplePath.string(), slot.voice.render (sampleRate, slot.numChannels), sampleRate, slot.bitsPerSample))
        {
            std::cerr << "kitgen: cannot write " << samplePath << "\n";
            return false;
        }

        // The entry names no file: its id is the only link to the WAV written above.
        XmlText entry { "SAMPLE", {}, {} };
        entry.set ("id", slot.id)
             .set ("group", std::to_string (slot.group))
             .set ("gain", slot.gainDb)
             .set ("pan", slot.pan)
             .set ("pitch", slot.pitch);
        samples.add (std::move (entry));
    }

    XmlText description { "KIT", {}, {} };
    description.set ("name", identifier).set ("provider", provider).add (std::move (samples));

    const auto descriptionPath = providerFolder / (std::string (identifier) + ".xml");

    // Coming last, the description is written only after every sample has been written
    // successfully.
    if (! writeText (descriptionPath, description.toDocument()))
    {
        std::cerr << "kitgen: cannot write " << descriptionPath << "\n";
        return false;
    }

    return true;
}
