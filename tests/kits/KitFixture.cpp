/*
 * Writes kits to a temporary folder in which the values of each slot follow from its number, so
 * that a test can tell which slot a sample or setting came from. writeKit creates the audio files
 * and the description and returns the same values in a WrittenKit for later comparison. The static
 * helpers then replace or edit single files of such a kit, and that record is left as it was. Slot
 * ids come from one list, whose order defines the slot numbers. The folder lives as long as the
 * fixture.
 */
#include "KitFixture.h"

#include "Identifiers.h"

#include <gtest/gtest.h>

namespace
{
    // Writes the lowest byte first, whatever the machine's own byte order: 44100, or 0xAC44, in 4
    // bytes becomes 44 AC 00 00. numBytes may not exceed 4, the width of value.
    void writeLittleEndian (juce::MemoryOutputStream& out, juce::uint32 value, int numBytes)
    {
        for (int i = 0; i < numBytes; ++i)
            out.writeByte (static_cast<char> ((value >> (8 * i)) & 0xff));
    }

    /** A 16-bit PCM header whose data chunk claims dataBytes, followed by a few real bytes. */
    void writePcmHeader (const juce::File& file, int numChannels, juce::uint32 dataBytes)
    {
        juce::MemoryOutputStream out;
        // Two bytes per channel make up a frame, 4 for stereo. The byte rate and the number of
        // real bytes below both build on it.
        const auto blockAlign = static_cast<juce::uint32> (numChannels * 2);

        out.write ("RIFF", 4);
        // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk and
        // 8 for the data chunk's header, 36 in all, plus the audio.
        writeLittleEndian (out, dataBytes + 36, 4);
        out.write ("WAVE", 4);
        out.write ("fmt ", 4);
        writeLittleEndian (out, 16, 4);
        writeLittleEndian (out, 1, 2);
        writeLittleEndian (out, static_cast<juce::uint32> (numChannels), 2);
        writeLittleEndian (out, 44100, 4);
        writeLittleEndian (out, 44100 * blockAlign, 4);
        writeLittleEndian (out, blockAlign, 2);
        writeLittleEndian (out, 16, 2);
        out.write ("data", 4);
        writeLittleEndian (out, dataBytes, 4);

        // Sixteen frames follow, whatever dataBytes claims.
        for (juce::uint32 i = 0; i < blockAlign * 16; ++i)
            out.writeByte (0x11);

        file.getParentDirectory().createDirectory();
        file.replaceWithData (out.getData(), out.getDataSize());
    }
}

juce::File KitFixture::WrittenKit::getSampleFile (int slot) const
{
    return sampleFolder.getChildFile (getSlotIds()[slot] + ".wav");
}

KitFixture::KitFixture()
    // Unique across processes: tests run in parallel, each in a process of its own, and a name
    // merely free at the moment could be taken by two of them at once.
    : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getChildFile ("kestrivel-kits-" + juce::Uuid().toString()))
{
    root.createDirectory();
}

KitFixture::~KitFixture()
{
    // Does not follow symbolic links, so a link that a test left among the kits is removed without
    // touching its target.
    root.deleteRecursively();
}

// numSlotsToWrite may be at most numSlots, the size of both arrays. Slots beyond it get no file
// and no entry, and keep their default values in the returned kit.
KitFixture::WrittenKit KitFixture::writeKit (const juce::String& folder, const juce::String& identifier,
                                             const juce::String& provider, float mark,
                                             int numSlotsToWrite, int numFramesPerSample)
{
    WrittenKit kit;
    kit.description = getKitsFolder().getChildFile (folder).getChildFile (identifier + ".xml");
    kit.sampleFolder = kit.description.getSiblingFile (identifier);
    kit.sampleFolder.createDirectory();

    juce::ValueTree description ("KIT");
    description.setProperty (Ids::name, identifier + " by " + provider, nullptr);
    description.setProperty (Ids::provider, provider, nullptr);
    juce::ValueTree samples (Ids::SAMPLES);

    for (int slot = 0; slot < numSlotsToWrite; ++slot)
    {
        auto& sample = kit.samples[static_cast<size_t> (slot)];
        sample.numChannels = slot % 2 == 0 ? 2 : 1;
        sample.numFrames = slot == 0 ? 1000 : numFramesPerSample;
        sample.sampleRate = slot == 0 ? 48000.0 : 44100.0;
        // Slot 5 of a kit marked 1 holds 1.05. The largest offset is 0.27, so kits whose marks
        // differ by 1 never share a value.
        sample.value = mark + static_cast<float> (slot) / 100.0f;
        writeSample (kit.getSampleFile (slot), sample);

        auto& settings = kit.settings[static_cast<size_t> (slot)];
        // Slot 5 gets group 6, gain -2.5, pan about -0.31 and pitch -9. Groups repeat every eight
        // slots, but gain, pan and pitch differ from slot to slot, so a shifted list shows up.
        settings = { static_cast<float> (slot % 8 + 1), -0.5f * static_cast<float> (slot),
                     static_cast<float> (slot) / 27.0f - 0.5f, static_cast<float> (slot - 14) };

        juce::ValueTree entry (Ids::SAMPLE);
        entry.setProperty (Ids::id, getSlotIds()[slot], nullptr);
        entry.setProperty (Ids::group, settings.group, nullptr);
        entry.setProperty (Ids::gain, settings.gain, nullptr);
        entry.setProperty (Ids::pan, settings.pan, nullptr);
        entry.setProperty (Ids::pitch, settings.pitch, nullptr);
        samples.appendChild (entry, nullptr);
    }

    description.appendChild (samples, nullptr);
    writeText (kit.description, description.toXmlString());
    return kit;
}

// Both trees refer to the same nodes, so changes made through samples appear in description when
// it is written back. edit must change the tree in place: assigning another tree to the reference
// would leave the file's content as it was.
void KitFixture::editSamples (const WrittenKit& kit, const std::function<void (juce::ValueTree& samples)>& edit)
{
    auto description = juce::ValueTree::fromXml (kit.description.loadFileAsString());
    auto samples = description.getChildWithName (Ids::SAMPLES);
    edit (samples);
    writeText (kit.description, description.toXmlString());
}

void KitFixture::writeSample (const juce::File& file, const SlotSample& sample)
{
    juce::AudioBuffer<float> buffer (sample.numChannels, sample.numFrames);

    // Channels differ by a thousandth, less than the hundredth between slots: the right channel of
    // slot 0 in a kit marked 1 holds 1.001.
    for (int channel = 0; channel < sample.numChannels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel),
                                           sample.value + static_cast<float> (channel) / 1000.0f,
                                           sample.numFrames);

    file.getParentDirectory().createDirectory();
    // A JUCE output stream appends to an existing file, so the old one has to be removed before
    // writing.
    file.deleteFile();

    // At 32 bits this format stores floats, which keeps values above 1, such as 1.27 or 99, from
    // being clipped or rounded.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(),
                                                                          sample.sampleRate,
                                                                          static_cast<unsigned int> (sample.numChannels),
                                                                          32, {}, 0));
    if (writer == nullptr)
    {
        ADD_FAILURE() << "could not write " << file.getFullPathName();
        return;
    }

    // The file is complete once the writer is destroyed at the end of this function, which brings
    // the header up to date.
    writer->writeFromAudioSampleBuffer (buffer, 0, sample.numFrames);
}

void KitFixture::writeOverlongWavHeader (const juce::File& file)
{
    // Claims 2147483632 bytes, or 536870908 stereo frames, of which 16 are there. Adding 36 for
    // the RIFF size still fits in 32 bits.
    writePcmHeader (file, 2, 0x7ffffff0u);
}

void KitFixture::writeWavWithManyChannels (const juce::File& file, int numChannels)
{
    // The size matches the sixteen frames that really follow, 2048 bytes for 64 channels, so the
    // channel count is the only thing to object to.
    writePcmHeader (file, numChannels, static_cast<juce::uint32> (numChannels * 2 * 16));
}

void KitFixture::writeText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
}

// Built once, on the first call. Slots 0 to 7 are the left points, 8 to 15 the right ones, 16 to
// 19 the shakes and 20 to 27 the counters, so TRIG_06L is slot 5 and TRIG_06R slot 13.
const juce::StringArray& KitFixture::getSlotIds()
{
    static const juce::StringArray ids = []
    {
        juce::StringArray made;

        for (const auto* side : { "L", "R" })
            for (int point = 1; point <= 8; ++point)
                made.add ("TRIG_0" + juce::String (point) + side);

        made.addArray ({ "SHAKEA_L", "SHAKEA_R", "SHAKEB_L", "SHAKEB_R" });

        for (const auto* counter : { "COUNTA_", "COUNTB_" })
            for (int step = 1; step <= 4; ++step)
                made.add (counter + juce::String (step));

        return made;
    }();

    return ids;
}
