// The sample reader on its own: what it decodes, and how it refuses what it must not trust.

#include "HeapAllocationCounter.h"
#include "SampleFiles.h"
#include "Watchdog.h"

#include "KitSampleReader.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    using Sample = KitSampleReader::Sample;

    /** A temporary folder of its own for every test, deleted afterwards. */
    class SampleReaderTest  : public ::testing::Test
    {
    protected:
        // Runs after a failed fatal assertion too, since that only returns from the test body, so
        // the files go either way.
        ~SampleReaderTest() override
        {
            folder.deleteRecursively();
        }

        // Makes the folder on first use and leaves it as it is on later calls. The file itself is
        // not created, and the same name gives the same path again, so a test that loops can write
        // over its earlier file.
        juce::File fileNamed (const juce::String& name) const
        {
            folder.createDirectory();
            return folder.getChildFile (name);
        }

        // The random part of the name keeps tests that run at the same time in separate processes
        // out of each other's files.
        const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("kestrivel-reader-" + juce::Uuid().toString()) };
    };

    // Copies the block into a vector, so that a test can compare all its values and its length at
    // once.
    std::vector<float> valuesOf (const Sample& sample)
    {
        return std::vector<float> (sample.data.get(), sample.data.get() + sample.getNumValues());
    }

    /** Frames of a ramp that repeats every 64, channel c of frame i at (i % 64 - 32) / 64 + c / 8. */
    std::vector<float> rampFrames (int numChannels, int numFrames = 64)
    {
        std::vector<float> frames;

        // The channel loop is the inner one, which interleaves the values. Channel 0 runs from
        // -0.5 at frame 0 through 0 at frame 32 to 31/64 at frame 63; a third channel lies 0.25
        // higher and peaks near 0.73, so integer formats never clip. All values are multiples of
        // 1/64, which a float holds exactly.
        for (int i = 0; i < numFrames; ++i)
            for (int channel = 0; channel < numChannels; ++channel)
                frames.push_back (static_cast<float> (i % 64 - 32) / 64.0f + static_cast<float> (channel) / 8.0f);

        return frames;
    }

    //==============================================================================
    class HostileSampleFile  : public SampleReaderTest,
                               public ::testing::WithParamInterface<SampleFiles::HostileCase>
    {
    };

    // Every refusal comes before the block is allocated: nothing near the size a header claims is
    // ever asked for, and the named pipe is never waited on.
    TEST_P (HostileSampleFile, IsRefusedWithItsReasonBeforeAnythingLargeIsAllocated)
    {
        const auto& hostile = GetParam();
        const auto file = fileNamed ("TRIG_01L.wav");
        // Each case writes its own file, so the test body knows nothing of what is wrong with it
        // beyond the refusal to expect.
        hostile.write (file);

        Sample sample;
        juce::Result result = juce::Result::ok();
        // The results are declared outside the inner scope so that the checks, whose messages
        // allocate too, run after the counting has ended.
        size_t largestAllocation = 0;

        {
            // Built before the counter, so what the watchdog and its text allocate is not counted,
            // and destroyed after it.
            const Watchdog watchdog (std::string ("reading ") + hostile.name);
            const ScopedHeapAllocationCounter counter;
            result = KitSampleReader::read (file, sample);
            largestAllocation = counter.getLargestAllocation();
        }

        ASSERT_TRUE (result.failed());
        // The reason has to be the case's own: a file refused for something else would leave the
        // check it was made for untested.
        EXPECT_TRUE (result.getErrorMessage().contains (hostile.refusal)) << result.getErrorMessage();
        // A refusal leaves the sample empty, with no block and no frames that a caller could take
        // for a result.
        EXPECT_EQ (sample.data, nullptr);
        EXPECT_EQ (sample.numFrames, 0);

        // The count means something only where allocations can be counted; elsewhere the refusal
        // alone is checked. The bound of 1 MiB leaves room for small buffers but not for a block
        // of the size a header claims.
        if (ScopedHeapAllocationCounter::isAvailable())
        {
            EXPECT_LT (largestAllocation, 1024u * 1024u);
        }
    }

    // Makes one test per case, so a failure names the case. gtest wants these names unique and
    // made of letters, digits and underscores, which binds the name given to any new case.
    INSTANTIATE_TEST_SUITE_P (KitSampleReader, HostileSampleFile, ::testing::ValuesIn (SampleFiles::getHostileCases()),
                              [] (const auto& info) { return std::string (info.param.name); });

    //==============================================================================
    struct FormatCase
    {
        const char* name;
        int format;
        int numChannels;
        int sampleRate;
        // The largest difference allowed for one value, on the scale where full level is 1.
        float tolerance;
    };

    TEST_F (SampleReaderTest, DecodesEveryFormatAKitSampleMayUseFrameAfterFrame)
    {
        // The tolerance follows the step of the format. 8-bit values are 1/128 apart and may be
        // off by two steps, 1/64; 16-bit values are 1/32768 apart and may be off by 1/16384. For
        // 24 bits 1.0e-6 is about eight steps. Float and double store the ramp exactly, so they
        // get 0.
        const FormatCase cases[] = {
            { "wav-pcm-u8",     SF_FORMAT_WAV  | SF_FORMAT_PCM_U8, 1, 44100, 1.0f / 64.0f },
            { "wav-pcm-16",     SF_FORMAT_WAV  | SF_FORMAT_PCM_16, 2, 44100, 1.0f / 16384.0f },
            { "wav-pcm-24",     SF_FORMAT_WAV  | SF_FORMAT_PCM_24, 2, 48000, 1.0e-6f },
            { "wav-pcm-32",     SF_FORMAT_WAV  | SF_FORMAT_PCM_32, 1, 96000, 1.0e-6f },
            { "wav-float",      SF_FORMAT_WAV  | SF_FORMAT_FLOAT,  3, 44100, 0.0f },
            { "wav-double",     SF_FORMAT_WAV  | SF_FORMAT_DOUBLE, 1, 22050, 0.0f },
            { "wavex-pcm-16",   SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2, 44100, 1.0f / 16384.0f },
            { "aiff-pcm-16",    SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 44100, 1.0f / 16384.0f },
            { "aiff-pcm-24",    SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, 44100, 1.0e-6f },
            { "aiff-float",     SF_FORMAT_AIFF | SF_FORMAT_FLOAT,  2, 32000, 0.0f },
            { "flac-16",        SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 1.0f / 16384.0f },
            { "flac-24",        SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1, 48000, 1.0e-6f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // All the files end in .wav, the AIFF and FLAC ones too, so the reader passes only if
            // it goes by the contents and not by the extension.
            const auto file = fileNamed (juce::String (c.name) + ".wav");
            const auto written = rampFrames (c.numChannels);
            ASSERT_TRUE (SampleFiles::write (file, c.format, c.numChannels, c.sampleRate, written));

            Sample sample;
            const auto result = KitSampleReader::read (file, sample);
            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (sample.numChannels, c.numChannels);
            EXPECT_EQ (sample.numFrames, 64);
            EXPECT_EQ (sample.sampleRate, (double) c.sampleRate);
            // Notes tell of values that had to be changed, and the ramp has none of those.
            EXPECT_TRUE (sample.notes.isEmpty()) << sample.notes.joinIntoString ("; ");

            const auto decoded = valuesOf (sample);
            // Fatal, as the loop below indexes both vectors by the same number.
            ASSERT_EQ (decoded.size(), written.size());

            for (size_t i = 0; i < written.size(); ++i)
                ASSERT_NEAR (decoded[i], written[i], c.tolerance) << "value " << i;
        }
    }

    // Vorbis is lossy: the frames come back in number and shape, not to the bit.
    TEST_F (SampleReaderTest, DecodesOggVorbisOfAnyLength)
    {
        const auto file = fileNamed ("vorbis.wav");
        std::vector<float> written;

        // The extra 123 frames keep the length from being a whole number of reads, unless a read
        // is so short that it divides 123, so the last piece comes up short.
        for (int i = 0; i < 3 * KitSampleReader::framesPerRead + 123; ++i)
        {
            const auto value = 0.5f * std::sin (static_cast<float> (i) * 0.03f);
            written.push_back (value);
            // The second channel mirrors the first, so swapped channels would differ by up to 1.0,
            // far beyond the error allowed below.
            written.push_back (-value);
        }

        ASSERT_TRUE (SampleFiles::write (file, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, written));

        Sample sample;
        const auto result = KitSampleReader::read (file, sample);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (sample.numChannels, 2);
        // The count has to be exact even though the values are not.
        ASSERT_EQ (sample.getNumValues(), written.size());

        const auto decoded = valuesOf (sample);
        double error = 0.0;

        // Keeps the largest error of any value, not an average, so a single bad stretch cannot
        // hide among good frames.
        for (size_t i = 0; i < written.size(); ++i)
            error = std::max (error, (double) std::abs (decoded[i] - written[i]));

        // A tenth of the sine's peak of 0.5.
        EXPECT_LT (error, 0.05);
    }

    //==============================================================================
    TEST_F (SampleReaderTest, ValuesThatAreNotFiniteBecomeZeroAndLoudOnesAreClampedWithANoteEach)
    {
        const auto inf = std::numeric_limits<float>::infinity();
        const auto nan = std::numeric_limits<float>::quiet_NaN();

        // Read the two rows as columns. The two NaNs and both infinities become 0, so infinity is
        // not clamped to 16. The two huge values and -20 are clamped, which makes three, while 16
        // lies on the limit and stays without being counted. -3 shows that values beyond full
        // level are kept.
        const std::vector<float> stored   { 0.5f, nan,  inf,  -inf, 1.0e30f, -1.0e30f, 16.0f, -20.0f, -3.0f, nan };
        const std::vector<float> expected { 0.5f, 0.0f, 0.0f, 0.0f, 16.0f,   -16.0f,   16.0f, -16.0f, -3.0f, 0.0f };

        const auto file = fileNamed ("TRIG_01L.wav");
        // Format 3 is floating point in a WAV file, here with one channel of 32 bits. The file is
        // put together by hand so that the stored bits are exactly these.
        SampleFiles::Riff().format (3, 1, 32).chunk ("data", SampleFiles::littleEndianFloats (stored)).writeTo (file);

        Sample sample;
        const auto result = KitSampleReader::read (file, sample);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (valuesOf (sample), expected);
        // One note for each kind of change with its count, in this order, however many values were
        // affected.
        EXPECT_EQ (sample.notes, juce::StringArray ({ "4 values that were not finite numbers were made 0",
                                                      "3 values outside -16 to 16 were clamped" }));
    }

    // Chunks whose contents are odd but whose sizes are true are libsndfile's to read, and the
    // frames come through whole.
    TEST_F (SampleReaderTest, OddChunksWithTrueSizesLeaveTheFramesWhole)
    {
        // Packs 32-bit numbers in little-endian order, as RIFF chunks store them.
        auto words = [] (std::initializer_list<juce::uint32> values)
        {
            juce::MemoryOutputStream out;

            for (const auto value : values)
                out.writeInt ((int) value);

            return out.getMemoryBlock();
        };

        // An extensible format chunk of 40 bytes for the same mono 16-bit sound as the plain one.
        // Its fields agree with each other: 88200 bytes a second is 44100 frames of 2 bytes, and
        // 22 counts the bytes that follow it, 2 + 4 + 16. Only the channel mask is odd.
        juce::MemoryOutputStream extensible;
        extensible.writeShort ((short) 0xfffe);
        extensible.writeShort (1);
        extensible.writeInt (44100);
        extensible.writeInt (88200);
        extensible.writeShort (2);
        extensible.writeShort (16);
        extensible.writeShort (22);
        extensible.writeShort (16);
        extensible.writeInt ((int) 0xffffffffu);    // a channel mask naming far more than one channel
        // The length is given because the bytes include zeros, at which a plain C string would
        // end.
        extensible.write ("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);

        struct Case
        {
            const char* name;
            std::function<void (SampleFiles::Riff&)> addChunks;
            // True puts the extensible chunk in place of the plain format chunk; such a case adds
            // no other chunk.
            bool extensibleFormat;
        };

        // Each chunk's own size is right and only the numbers inside it lie: the smpl chunk claims
        // 0x7fffffff loops but is 60 bytes long, with room for one, and the cue chunk has room for
        // one point.
        const Case cases[] = {
            { "smpl with two billion loops", [&] (auto& riff) { riff.chunk ("smpl", words ({ 0, 0, 22675, 60, 0, 0, 0, 0x7fffffff, 0, 0, 0, 0, 63, 0, 0 })); }, false },
            { "bext of nothing but 0xff", [] (auto& riff) { riff.chunk ("bext", SampleFiles::repeatedBytes (602, '\xff')); }, false },
            { "LIST whose label claims 2 GiB", [&] (auto& riff) { riff.chunk ("LIST", juce::MemoryBlock ("adtllabl\xf0\xff\xff\x7f\0\0\0\0\0\0\0\0", 20)); }, false },
            { "iXML that is no UTF-8", [] (auto& riff) { riff.chunk ("iXML", juce::MemoryBlock ("<a>\xff\xfe\xc0</a>", 10)); }, false },
            { "cue with two billion points", [&] (auto& riff) { riff.chunk ("cue ", words ({ 0x7fffffff, 0, 0, 0, 0, 0, 0 })); }, false },
            { "odd-sized chunk with its pad byte", [] (auto& riff) { riff.chunk ("junk", SampleFiles::repeatedBytes (7, 'j')); }, false },
            { "extensible format with every channel bit set", [] (auto&) {}, true },
        };

        std::vector<int> values;

        for (int i = 0; i < 64; ++i)
            values.push_back ((i - 32) * 512);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            SampleFiles::Riff riff;

            if (c.extensibleFormat)
                riff.chunk ("fmt ", extensible.getMemoryBlock());
            else
                riff.format (1, 1, 16);

            // The odd chunk goes between the format and the data, so the reader has to step over
            // it to reach the frames; stepping wrongly would shift or lose them.
            c.addChunks (riff);
            riff.chunk ("data", SampleFiles::littleEndian16 (values));

            const auto file = fileNamed ("odd.wav");
            riff.writeTo (file);

            Sample sample;
            // A new watchdog for each case, so that the time one case takes does not count against
            // the next.
            const Watchdog watchdog (c.name);
            const auto result = KitSampleReader::read (file, sample);
            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            ASSERT_EQ (sample.numFrames, 64);

            // Compared exactly: a 16-bit number divided by 32768, a power of two, loses nothing in
            // a float.
            for (size_t i = 0; i < values.size(); ++i)
                ASSERT_EQ (sample.data[i], (float) values[i] / 32768.0f) << i;
        }
    }

    // The pad byte after an odd-sized last chunk is often left out; such a file is whole.
    TEST_F (SampleReaderTest, ALastChunkWithoutItsPadByteStillFits)
    {
        const auto file = fileNamed ("unpadded.wav");
        SampleFiles::writePcm16 (file, { 1000, -1000, 2000 });
        {
            juce::MemoryOutputStream tail;
            tail.write ("note", 4);
            // The size counts the three bytes of content alone; RIFF never includes the pad byte
            // in a chunk's size.
            tail.writeInt (3);
            tail.write ("abc", 3);
            file.appendData (tail.getData(), tail.getDataSize());
        }

        // The RIFF size counts the pad byte that is not there.
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        // The RIFF size leaves out the 8 bytes of its own header, and the 1 stands for the absent
        // pad byte: a file of 61 bytes would claim 54, one more than it has.
        const auto riffSize = (juce::uint32) bytes.getSize() - 8 + 1;
        // The size field starts at byte 4, after the letters RIFF.
        std::memcpy (static_cast<char*> (bytes.getData()) + 4, &riffSize, 4);
        file.replaceWithData (bytes.getData(), bytes.getSize());

        Sample sample;
        const auto result = KitSampleReader::read (file, sample);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (valuesOf (sample), (std::vector<float> { 1000.0f / 32768.0f, -1000.0f / 32768.0f, 2000.0f / 32768.0f }));
    }

    // A few kilobytes of FLAC can hold minutes of silence. Up to the limit the stream decodes, in a
    // block that grows with it; one frame more is refused before any of it is decoded.
    TEST_F (SampleReaderTest, ASmallCompressedFileDecodesUpToTheLimitAndNoFurther)
    {
        constexpr int numChannels = KitSampleReader::maxChannels;
        // The division rounds down, so this many frames always fit within maxValues and one more
        // never does, even if the channels did not divide it evenly.
        constexpr auto framesAtTheLimit = KitSampleReader::maxValues / numChannels;
        const auto file = fileNamed ("silence.flac");

        ASSERT_TRUE (SampleFiles::writeSilence (file, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, numChannels, 44100, framesAtTheLimit));
        // Makes sure that the file really is small, so that its size on disk gives no hint of how
        // much it decodes to.
        ASSERT_LT (file.getSize(), 64 * 1024);

        Sample sample;
        auto result = KitSampleReader::read (file, sample);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (sample.numFrames, framesAtTheLimit);
        EXPECT_EQ (sample.numChannels, numChannels);
        EXPECT_TRUE (std::all_of (sample.data.get(), sample.data.get() + sample.getNumValues(), [] (float v) { return v == 0.0f; }));

        // Writes over the same file, while the sample still holds the silence just read; the null
        // check below so also shows that a refused read drops what the sample held before.
        ASSERT_TRUE (SampleFiles::writeSilence (file, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, numChannels, 44100, framesAtTheLimit + 1));
        size_t largestAllocation = 0;

        {
            const ScopedHeapAllocationCounter counter;
            result = KitSampleReader::read (file, sample);
            largestAllocation = counter.getLargestAllocation();
        }

        ASSERT_TRUE (result.failed());
        // The message names the count of frames, one past the limit, so it is this limit that
        // refused the file and not some other check.
        EXPECT_TRUE (result.getErrorMessage().contains (juce::String (framesAtTheLimit + 1) + " frames, more than a kit sample may hold"))
            << result.getErrorMessage();
        EXPECT_EQ (sample.data, nullptr);

        if (ScopedHeapAllocationCounter::isAvailable())
        {
            EXPECT_LT (largestAllocation, 1024u * 1024u);
        }
    }

    //==============================================================================
    TEST_F (SampleReaderTest, AskedToStopItEndsBetweenPiecesAndKeepsNothing)
    {
        // One uncompressed and one compressed format, as both have to stop when asked.
        for (const auto format : { SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_FLAC | SF_FORMAT_PCM_16 })
        {
            SCOPED_TRACE (format);
            const auto file = fileNamed ("long.wav");
            // Ten reads long, so plenty is left to decode when the answer turns to stop.
            ASSERT_TRUE (SampleFiles::write (file, format, 1, 44100, rampFrames (1, 10 * KitSampleReader::framesPerRead)));

            int asked = 0;
            Sample sample;
            // Answers false twice and true the third time, so the stop comes after the read has
            // begun asking and well before the end.
            const auto result = KitSampleReader::read (file, sample, [&asked] { return ++asked == 3; });

            ASSERT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().contains ("asked to stop")) << result.getErrorMessage();
            // Exactly three: the reader asks no more once it has been told to stop.
            EXPECT_EQ (asked, 3);
            // What was decoded before the stop is dropped, so a caller never gets part of a
            // sample.
            EXPECT_EQ (sample.data, nullptr);
        }
    }
}
