#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <functional>

/**
    Writes small kits into a temporary "Kits" folder, deleted again with the fixture: complete
    kits whose every sample and setting can be told apart, and the broken files the loader meets.
*/
class KitFixture
{
public:
    static constexpr int numSlots = 28;

    /** What one slot's sample file holds: every frame of channel c is value + c / 1000. */
    struct SlotSample
    {
        int numChannels = 1;
        int numFrames = 64;
        double sampleRate = 44100.0;
        float value = 0.0f;
    };

    /** What one slot's entry in the description says. */
    struct SlotSettings
    {
        float group = 1.0f;
        float gain = 0.0f;
        float pan = 0.0f;
        float pitch = 0.0f;
    };

    /** A kit as written: where its files lie and what each slot was given. */
    struct WrittenKit
    {
        juce::File description;
        juce::File sampleFolder;
        std::array<SlotSample, numSlots> samples {};
        std::array<SlotSettings, numSlots> settings {};

        juce::File getSampleFile (int slot) const;
    };

    KitFixture();
    ~KitFixture();

    KitFixture (const KitFixture&) = delete;
    KitFixture& operator= (const KitFixture&) = delete;

    /** The "Kits" folder; it exists once a kit has been written. */
    juce::File getKitsFolder() const  { return root.getChildFile ("Kits"); }

    /** Writes Kits/folder/identifier.xml and its sample folder with the first numSlotsToWrite
        slots. Slot i of a kit marked m holds samples of value m + i / 100 and settings that no
        other slot shares. Slot 0 is stereo at 48 kHz with 1000 frames, odd slots are mono and
        even ones stereo.
    */
    WrittenKit writeKit (const juce::String& folder, const juce::String& identifier, const juce::String& provider,
                         float mark, int numSlotsToWrite = numSlots, int numFramesPerSample = 64);

    /** Reads a kit's description, lets edit change its "SAMPLES" element and writes it back. */
    static void editSamples (const WrittenKit& kit, const std::function<void (juce::ValueTree& samples)>& edit);

    /** A 32-bit float WAV file holding the sample. */
    static void writeSample (const juce::File& file, const SlotSample& sample);

    /** A WAV file whose header claims far more frames than follow it. */
    static void writeOverlongWavHeader (const juce::File& file);

    /** A WAV file whose header claims more channels than a kit sample may have. */
    static void writeWavWithManyChannels (const juce::File& file, int numChannels);

    static void writeText (const juce::File& file, const juce::String& text);

    /** The sample slot ids, "TRIG_01L" to "COUNTB_4", in slot order, spelt out here rather than
        taken from the code under test. */
    static const juce::StringArray& getSlotIds();

private:
    const juce::File root;
};
