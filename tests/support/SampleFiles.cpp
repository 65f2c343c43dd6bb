/*
 * Makes sample files by two routes: Riff lays out WAV bytes by hand, so that a header can disagree
 * with its contents, and libsndfile encodes the formats that are impractical to write that way.
 * Riff gathers chunks in memory in call order, and writeTo() puts the header in front and stores
 * the result. A claimed size changes only a size field, not the bytes that follow it. The table of
 * hostile cases at the end draws on both routes, and on system calls for things that are not
 * regular files.
 */
#include "SampleFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace SampleFiles
{
    namespace
    {
        // Shifts the lowest byte out first, so the result does not depend on the host's byte
        // order: 44100 is 0xac44 and becomes 44 ac 00 00 in four bytes. With two bytes the upper
        // half is dropped. numBytes must not exceed 4, as a shift by 32 is undefined for a 32-bit
        // value.
        void writeLittleEndian (juce::MemoryOutputStream& out, juce::uint32 value, int numBytes)
        {
            for (int i = 0; i < numBytes; ++i)
                out.writeByte (static_cast<char> ((value >> (8 * i)) & 0xff));
        }

        juce::MemoryBlock words (std::initializer_list<juce::uint32> values)
        {
            juce::MemoryOutputStream out;

            for (const auto value : values)
                writeLittleEndian (out, value, 4);

            return out.getMemoryBlock();
        }

        /** 64 frames of a plain 16-bit mono file, as the chunks of one. */
        juce::MemoryBlock someFrames()
        {
            std::vector<int> values;

            // Runs from 0 to 63 * 256 = 16128, which fits a signed 16-bit sample; the block is 128
            // bytes long.
            for (int i = 0; i < 64; ++i)
                values.push_back (i * 256);

            return littleEndian16 (values);
        }

        void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
        {
            file.getParentDirectory().createDirectory();
            file.deleteFile();

            // replaceWithData() with no bytes deletes the file rather than leaving an empty one,
            // so a zero-length file has to be created explicitly.
            if (bytes.isEmpty())
                file.create();
            else
                file.replaceWithData (bytes.getData(), bytes.getSize());
        }

        // make returns whether it succeeded. A failure becomes an exception because a
        // HostileCase's write function returns nothing, and the test would otherwise go on without
        // its file.
        void replaceWith (const juce::File& file, const std::function<bool (const char* path)>& make)
        {
            file.getParentDirectory().createDirectory();
            // mkdir, mkfifo and symlink all fail when the path already exists, so whatever an
            // earlier run left goes first, a folder together with its contents.
            file.deleteRecursively();

            if (! make (file.getFullPathName().toRawUTF8()))
                throw std::runtime_error ("could not make " + file.getFullPathName().toStdString());
        }

        // Writes 4800 frames of a sine with a peak of 0.25, a tenth of a second at 48000 Hz.
        // Throws when libsndfile was built without the encoder that the format needs.
        void writeOrThrow (const juce::File& file, int format, int numChannels, int sampleRate)
        {
            std::vector<float> frames;

            for (int i = 0; i < 4800 * numChannels; ++i)
                frames.push_back (0.25f * std::sin (static_cast<float> (i) * 0.05f));

            if (! write (file, format, numChannels, sampleRate, frames))
                throw std::runtime_error ("libsndfile cannot write " + file.getFullPathName().toStdString() + " here");
        }
    }

    //==============================================================================
    Riff& Riff::chunk (const char* id, const juce::MemoryBlock& chunkBody, std::optional<juce::uint32> claimedSize)
    {
        // Exactly four characters are written, so a shorter id needs padding, as the trailing
        // space in "fmt " shows.
        body.write (id, 4);
        writeLittleEndian (body, claimedSize.value_or (static_cast<juce::uint32> (chunkBody.getSize())), 4);
        body << chunkBody;

        // RIFF chunks start at even offsets. The pad byte is not counted in the size field: a
        // 3-byte body says 3 and takes up 4. The test uses the true size, so a claimed size does
        // not move the next chunk.
        if (chunkBody.getSize() % 2 != 0)
            body.writeByte (0);

        return *this;
    }

    Riff& Riff::format (int formatTag, int numChannels, int bitsPerSample, int sampleRate)
    {
        // Rounds the bits up to whole bytes: 12 bits give (12 + 7) / 8 = 2, so a mono frame takes
        // 2 bytes, as it does with 16 bits.
        const auto blockAlign = static_cast<juce::uint32> (numChannels * ((bitsPerSample + 7) / 8));
        juce::MemoryOutputStream out;
        writeLittleEndian (out, static_cast<juce::uint32> (formatTag), 2);
        writeLittleEndian (out, static_cast<juce::uint32> (numChannels), 2);
        writeLittleEndian (out, static_cast<juce::uint32> (sampleRate), 4);
        // Bytes per second: 44100 * 2 = 88200 for 16-bit mono.
        writeLittleEndian (out, static_cast<juce::uint32> (sampleRate) * blockAlign, 4);
        writeLittleEndian (out, blockAlign, 2);
        writeLittleEndian (out, static_cast<juce::uint32> (bitsPerSample), 2);
        return chunk ("fmt ", out.getMemoryBlock());
    }

    void Riff::writeTo (const juce::File& file, std::optional<juce::uint32> claimedSize) const
    {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        // The RIFF size leaves out "RIFF" and itself but counts "WAVE", hence the 4. A format
        // chunk (8 + 16 bytes) and an empty data chunk (8) make a body of 32, so the field says 36
        // and the file has 44 bytes.
        writeLittleEndian (out, claimedSize.value_or (static_cast<juce::uint32> (body.getDataSize() + 4)), 4);
        out.write ("WAVE", 4);
        out.write (body.getData(), body.getDataSize());
        writeBytes (file, out.getMemoryBlock());
    }

    //==============================================================================
    juce::MemoryBlock littleEndian16 (const std::vector<int>& values)
    {
        juce::MemoryOutputStream out;

        // The mask keeps the low 16 bits in two's complement: -1 becomes ff ff, and 40000 does not
        // fit, so it reads back as -25536.
        for (const auto value : values)
            writeLittleEndian (out, static_cast<juce::uint32> (value) & 0xffffu, 2);

        return out.getMemoryBlock();
    }

    juce::MemoryBlock littleEndianFloats (const std::vector<float>& values)
    {
        juce::MemoryOutputStream out;

        for (const auto value : values)
        {
            juce::uint32 bits = 0;
            // Copies the bit pattern without converting the number: 1.0f is 0x3f800000 and is
            // written as 00 00 80 3f.
            std::memcpy (&bits, &value, sizeof (bits));
            writeLittleEndian (out, bits, 4);
        }

        return out.getMemoryBlock();
    }

    juce::MemoryBlock repeatedBytes (size_t count, char value)
    {
        juce::MemoryBlock bytes (count);
        bytes.fillWith (static_cast<juce::uint8> (value));
        return bytes;
    }

    /** A new, empty sound file in place of any file there, or nullptr if libsndfile refuses it. */
    static SNDFILE* createSoundFile (const juce::File& file, int format, int numChannels, int sampleRate)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();

        // libsndfile needs format, channels and rate filled in before it opens a file for writing.
        // The caller owns the returned handle and must sf_close it. When nullptr comes back, the
        // old file is already gone.
        SF_INFO info {};
        info.format = format;
        info.channels = numChannels;
        info.samplerate = sampleRate;

        return sf_format_check (&info) != 0 ? sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info) : nullptr;
    }

    bool write (const juce::File& file, int format, int numChannels, int sampleRate, const std::vector<float>& interleaved)
    {
        auto* sound = createSoundFile (file, format, numChannels, sampleRate);

        if (sound == nullptr)
            return false;

        // Only whole frames are written: 9 values in stereo make 4 frames and the last value is
        // dropped. A channel count of zero does not reach this division, because the format check
        // refuses it.
        const auto numFrames = static_cast<sf_count_t> (interleaved.size() / static_cast<size_t> (numChannels));
        const auto written = sf_writef_float (sound, interleaved.data(), numFrames);
        // The close comes first in the condition so that the handle is released even after a short
        // write.
        return sf_close (sound) == 0 && written == numFrames;
    }

    bool writeSilence (const juce::File& file, int format, int numChannels, int sampleRate, juce::int64 numFrames)
    {
        auto* sound = createSoundFile (file, format, numChannels, sampleRate);

        if (sound == nullptr)
            return false;

        // One buffer of 65536 frames is written again and again, so memory use does not grow with
        // numFrames. 150000 frames go out as 65536, 65536 and 18928.
        const std::vector<float> piece (static_cast<size_t> (65536 * numChannels), 0.0f);
        auto complete = true;

        // Stops at the first short write. With numFrames at 0 the loop does not run, and the file
        // holds no frames but still counts as a success.
        for (juce::int64 written = 0; written < numFrames && complete;)
        {
            const auto count = std::min<juce::int64> (65536, numFrames - written);
            complete = sf_writef_float (sound, piece.data(), count) == count;
            written += count;
        }

        return sf_close (sound) == 0 && complete;
    }

    void writePcm16 (const juce::File& file, const std::vector<int>& values, int sampleRate)
    {
        // Format tag 1 is plain PCM. Going through Riff gives a file with just these two chunks,
        // whose data bytes are exactly the given values.
        Riff().format (1, 1, 16, sampleRate).chunk ("data", littleEndian16 (values)).writeTo (file);
    }

    //==============================================================================
    const std::vector<HostileCase>& getHostileCases()
    {
        // Built on the first call and kept until the program ends, so the returned reference stays
        // valid. A refusal must match the numbers its case writes: 128 * 1024 * 1024 bytes at 2
        // bytes a frame are the 67108864 frames named for the 44-byte file.
        static const std::vector<HostileCase> cases {
            { "ListChunkLongerThanTheFile",
              [] (const juce::File& file)
              {
                  // Eight bytes of body under a claim of 0x7ffffff0, which is the 2147483632 in
                  // the refusal. The chunk stands before "data", so a reader has to deal with it
                  // before it reaches the samples.
                  Riff().format (1, 1, 16).chunk ("LIST", juce::MemoryBlock ("adtlabcd", 8), 0x7ffffff0u)
                        .chunk ("data", someFrames()).writeTo (file);
              },
              "\"LIST\" chunk claims 2147483632 bytes" },

            { "SmplChunkLongerThanTheFile",
              [] (const juce::File& file)
              {
                  // Nine words make 36 bytes. The claim lies so close to 2^32 that adding 16 to it
                  // in 32 bits wraps to 0, so a bounds check done in 32-bit arithmetic could miss
                  // it.
                  Riff().format (1, 1, 16).chunk ("data", someFrames())
                        .chunk ("smpl", words ({ 0, 0, 22675, 60, 0, 0, 0, 1, 0 }), 0xfffffff0u).writeTo (file);
              },
              "\"smpl\" chunk claims 4294967280 bytes" },

            { "BextChunkLongerThanTheFile",
              [] (const juce::File& file)
              {
                  Riff().format (1, 1, 16).chunk ("bext", repeatedBytes (16, 'b'), 0x40000000u)
                        .chunk ("data", someFrames()).writeTo (file);
              },
              "\"bext\" chunk claims 1073741824 bytes" },

            { "DataChunkLongerThanTheFile",
              [] (const juce::File& file) { Riff().format (1, 1, 16).chunk ("data", someFrames(), 1024 * 1024).writeTo (file); },
              "\"data\" chunk claims 1048576 bytes" },

            { "RiffLongerThanTheFile",
              [] (const juce::File& file) { Riff().format (1, 1, 16).chunk ("data", someFrames()).writeTo (file, 0x7ffffff0u); },
              "\"RIFF\" chunk claims 2147483632 bytes" },

            { "FortyFourBytesClaimingSixtyFourMebiFrames",
              [] (const juce::File& file) { Riff().format (1, 1, 16).chunk ("data", {}, 128u * 1024 * 1024).writeTo (file); },
              "claims 67108864 frames, more than a kit sample may hold" },

            { "TwelveBitPcm",
              [] (const juce::File& file) { Riff().format (1, 1, 12).chunk ("data", someFrames()).writeTo (file); },
              "12 bits per sample" },

            { "NoFormatChunk",
              [] (const juce::File& file) { Riff().chunk ("data", someFrames()).writeTo (file); },
              "names no sample format" },

            { "ThousandsOfChunks",
              [] (const juce::File& file)
              {
                  Riff riff;
                  riff.format (1, 1, 16);

                  // Each empty chunk is just an 8-byte header, so the file stays near 16 KB while
                  // its 2002 chunks pass the limit of 1024. The samples come last, beyond that
                  // limit.
                  for (int i = 0; i < 2000; ++i)
                      riff.chunk ("junk", {});

                  riff.chunk ("data", someFrames()).writeTo (file);
              },
              "more than 1024 chunks" },

            { "Mp3", [] (const juce::File& file) { writeOrThrow (file, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100); },
              "a kit sample is WAV, AIFF, FLAC or Ogg Vorbis" },

            { "OggOpus", [] (const juce::File& file) { writeOrThrow (file, SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 48000); },
              "encoded as Opus" },

            { "ImaAdpcmWav", [] (const juce::File& file) { writeOrThrow (file, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 44100); },
              "encoded as IMA ADPCM" },

            { "TextFile", [] (const juce::File& file) { writeBytes (file, juce::MemoryBlock ("no audio in here", 16)); },
              "no audio format can read it" },

            { "ZeroLength", [] (const juce::File& file) { writeBytes (file, {}); },
              "it is empty" },

            { "Folder",
              [] (const juce::File& file) { replaceWith (file, [] (const char* path) { return ::mkdir (path, 0700) == 0; }); },
              "a folder, not a sample" },

            { "NamedPipe",
              [] (const juce::File& file) { replaceWith (file, [] (const char* path) { return ::mkfifo (path, 0600) == 0; }); },
              "it is a named pipe" },

            { "LinkToDevZero",
              [] (const juce::File& file) { replaceWith (file, [] (const char* path) { return ::symlink ("/dev/zero", path) == 0; }); },
              "it is a device" },
        };

        return cases;
    }
}
