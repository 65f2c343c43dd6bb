/*
 * Decodes one sample file into a block of interleaved floats, or returns a reason for refusing it.
 * The file is opened once, and each check as well as libsndfile works on that descriptor, so they
 * all see the same file even if the path is replaced meanwhile. The chunk headers of WAV and AIFF
 * are walked and their claims checked before the decoder opens the file; other content goes
 * straight to it, and passes only as FLAC or Ogg Vorbis. Uncompressed audio is decoded into a
 * block of known size, compressed audio into one that grows. The values are then made finite and
 * bounded, and the sample is filled in last.
 */
#include "KitSampleReader.h"

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** Closes a file descriptor when it goes. */
    class FileDescriptor
    {
    public:
        // Takes the result of open() as it is; a negative value means nothing was opened and
        // nothing will be closed.
        explicit FileDescriptor (int descriptorToOwn) noexcept  : descriptor (descriptorToOwn) {}
        ~FileDescriptor()                                       { if (descriptor >= 0) ::close (descriptor); }

        // A copy would close the same descriptor twice, and by then the number might belong to
        // another file.
        FileDescriptor (const FileDescriptor&) = delete;
        FileDescriptor& operator= (const FileDescriptor&) = delete;

        int get() const noexcept  { return descriptor; }

    private:
        const int descriptor;
    };

    // unique_ptr does not call its deleter for a null pointer, so a failed open needs no special
    // care.
    struct SoundFileCloser
    {
        void operator() (SNDFILE* sound) const noexcept  { sf_close (sound); }
    };

    using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

    // Reasons are worded to follow a file name and a colon, as in "skipped kick.wav: it is empty",
    // hence the "it" and "its" they begin with.
    juce::Result fail (const juce::String& reason)
    {
        return juce::Result::fail (reason);
    }

    // The mode comes from the opened file, so a symbolic link shows up as its target and needs no
    // case here.
    juce::String describeKind (mode_t mode)
    {
        if (S_ISDIR (mode))
            return "a folder";

        if (S_ISFIFO (mode))
            return "a named pipe";

        if (S_ISCHR (mode) || S_ISBLK (mode))
            return "a device";

        if (S_ISSOCK (mode))
            return "a socket";

        return "no regular file";
    }

    // Takes either half of a libsndfile format, the container or the encoding, with the other half
    // masked out. The query concerns the library and not a file, so it passes no sound handle.
    juce::String formatName (int format)
    {
        SF_FORMAT_INFO formatInfo {};
        formatInfo.format = format;

        if (sf_command (nullptr, SFC_GET_FORMAT_INFO, &formatInfo, sizeof (formatInfo)) == 0 && formatInfo.name != nullptr)
            return juce::String::fromUTF8 (formatInfo.name);

        return "an unknown format";
    }

    /** Bytes one value takes in the file, for the encodings a kit sample may use in WAV and
        AIFF; 0 for any other.
    */
    int bytesPerStoredValue (int subtype)
    {
        switch (subtype)
        {
            case SF_FORMAT_PCM_S8:
            case SF_FORMAT_PCM_U8:  return 1;
            case SF_FORMAT_PCM_16:  return 2;
            case SF_FORMAT_PCM_24:  return 3;
            case SF_FORMAT_PCM_32:
            case SF_FORMAT_FLOAT:   return 4;
            case SF_FORMAT_DOUBLE:  return 8;
            // Encodings without a fixed whole number of bytes per value, such as ADPCM, end here;
            // read takes the 0 as a refusal.
            default:                return 0;
        }
    }

    bool isAcceptedCompressedFormat (int format)
    {
        const auto subtype = format & SF_FORMAT_SUBMASK;

        switch (format & SF_FORMAT_TYPEMASK)
        {
            case SF_FORMAT_FLAC:  return subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_24;
            // An Ogg container can carry other codecs, such as Opus, so the encoding is checked as
            // well.
            case SF_FORMAT_OGG:   return subtype == SF_FORMAT_VORBIS;
            default:              return false;
        }
    }

    /** Reads exactly numBytes at offset, without moving the descriptor's position. */
    bool readAt (int descriptor, juce::int64 offset, void* destination, size_t numBytes)
    {
        auto* bytes = static_cast<char*> (destination);

        while (numBytes > 0)
        {
            // The descriptor stays positioned at the start of the file, which is where sf_open_fd
            // begins to read. A short read is no error: the loop asks for the rest.
            const auto got = ::pread (descriptor, bytes, numBytes, static_cast<off_t> (offset));

            if (got < 0 && errno == EINTR)
                continue;

            // Zero means the file ended before numBytes were there, which counts as a failure just
            // like a read error.
            if (got <= 0)
                return false;

            bytes += got;
            offset += got;
            numBytes -= static_cast<size_t> (got);
        }

        return true;
    }

    // The bytes 01 00 give 1 in little-endian order and 256 in big-endian order.
    juce::uint32 read16 (const unsigned char* bytes, bool bigEndian)
    {
        return bigEndian ? (juce::uint32) ((bytes[0] << 8) | bytes[1])
                         : (juce::uint32) ((bytes[1] << 8) | bytes[0]);
    }

    juce::uint32 read32 (const unsigned char* bytes, bool bigEndian)
    {
        // The casts come before the shifts: a byte would otherwise be promoted to signed int, and
        // one of 0x80 or more shifted by 24 would not fit.
        return bigEndian ? ((juce::uint32) bytes[0] << 24) | ((juce::uint32) bytes[1] << 16) | ((juce::uint32) bytes[2] << 8) | bytes[3]
                         : ((juce::uint32) bytes[3] << 24) | ((juce::uint32) bytes[2] << 16) | ((juce::uint32) bytes[1] << 8) | bytes[0];
    }

    // Ids are four raw bytes without a terminator, so a string comparison would run on into the
    // size field; the space in "fmt " counts.
    bool hasId (const unsigned char* bytes, const char* id)
    {
        return std::memcmp (bytes, id, 4) == 0;
    }

    /** A chunk id as a log can show it, whatever its bytes. */
    juce::String describeId (const unsigned char* id)
    {
        juce::String text;

        for (int i = 0; i < 4; ++i)
        {
            // The quote and the backslash are escaped too, so the text cannot be mistaken for its
            // own quoting. The bytes of "dat" followed by a zero come out as "dat\x00".
            if (id[i] >= 0x20 && id[i] < 0x7f && id[i] != '"' && id[i] != '\\')
                text << (char) id[i];
            else
                text << "\\x" << juce::String::toHexString ((int) id[i]).paddedLeft ('0', 2);
        }

        return "\"" + text + "\"";
    }

    /** What the chunks of a WAV or AIFF file claim, before any decoder sees it. */
    struct ChunkClaims
    {
        // Stays 0 for AIFF, which checkChunkClaims then treats as linear data.
        int formatTag = 0;              // WAV only
        int numChannels = 0;
        int bitsPerSample = 0;
        // The -1 passes the frame limit as it is, since it is below any maximum.
        juce::int64 numFrames = -1;     // -1 when no chunk says
        juce::String overrun;           // the first chunk that reaches past the end of the file
    };

    // The WAV format tags of linear data.
    constexpr int wavePcm = 1;
    constexpr int waveFloat = 3;
    // Says that the real encoding stands in an extension of the format chunk. That is not read
    // here; the encoding libsndfile reports is checked later.
    constexpr int waveExtensible = 0xfffe;

    enum class Container
    {
        wav,
        aiff,
        other
    };

    // The size is tested first, as a shorter file has not filled head; it counts as other and is
    // left to the decoder to recognise.
    Container containerOf (const unsigned char* head, juce::int64 fileSize)
    {
        if (fileSize >= 12 && (hasId (head, "RIFF") || hasId (head, "RIFX")) && hasId (head + 8, "WAVE"))
            return Container::wav;

        if (fileSize >= 12 && hasId (head, "FORM") && (hasId (head + 8, "AIFF") || hasId (head + 8, "AIFC")))
            return Container::aiff;

        return Container::other;
    }

    /** Walks the chunk headers of a WAV or AIFF file: the claims of the format and data chunks,
        and whether every chunk fits in the file. Reads nothing but a few header bytes.
    */
    juce::Result readChunkClaims (int descriptor, const unsigned char* head, juce::int64 fileSize, Container container,
                                  ChunkClaims& claims)
    {
        const auto isAiff = container == Container::aiff;
        // RIFX is the big-endian form of RIFF, and AIFF is big-endian throughout.
        const auto bigEndian = isAiff || hasId (head, "RIFX");
        // This size leaves out the eight bytes of id and size before it, hence the fileSize - 8 it
        // is compared with after the walk.
        const auto outerSize = static_cast<juce::int64> (read32 (head + 4, bigEndian));

        juce::int64 offset = 12;
        // Tells a file without a data chunk from one whose data chunk is empty, which claims 0
        // frames.
        juce::int64 dataBytes = -1;
        int numChunks = 0;

        // Stops at the first overrun, because past it the offset no longer points at a chunk
        // header. Fewer than eight bytes at the end cannot hold a header and are ignored.
        while (offset + 8 <= fileSize && claims.overrun.isEmpty())
        {
            // An empty chunk moves the walk on by only eight bytes, so without a limit a large
            // file could cost a huge number of tiny reads.
            if (++numChunks > KitSampleReader::maxChunks)
                return fail ("it has more than " + juce::String (KitSampleReader::maxChunks) + " chunks");

            unsigned char chunk[8];

            if (! readAt (descriptor, offset, chunk, sizeof (chunk)))
                return fail ("its chunks cannot be read");

            // Kept in 64 bits, so that adding a size close to 4 GiB to the offset cannot overflow.
            const auto size = static_cast<juce::int64> (read32 (chunk + 4, bigEndian));
            const auto bodyStart = offset + 8;
            const auto available = fileSize - bodyStart;

            // Both the claimed size and the bytes really there must cover the 16 read. A chunk
            // that is too short leaves numChannels at 0, which checkChunkClaims refuses.
            if (! isAiff && hasId (chunk, "fmt ") && size >= 16 && available >= 16)
            {
                unsigned char format[16];

                if (! readAt (descriptor, bodyStart, format, sizeof (format)))
                    return fail ("its format chunk cannot be read");

                // The tag is at byte 0, the channel count at 2 and the bits per sample at 14; the
                // rate between them is taken from the decoder later.
                claims.formatTag = (int) read16 (format, bigEndian);
                claims.numChannels = (int) read16 (format + 2, bigEndian);
                claims.bitsPerSample = (int) read16 (format + 14, bigEndian);
            }
            else if (isAiff && hasId (chunk, "COMM") && size >= 18 && available >= 18)
            {
                unsigned char common[18];

                if (! readAt (descriptor, bodyStart, common, sizeof (common)))
                    return fail ("its common chunk cannot be read");

                // Channels take two bytes, frames four and bits two. The last ten hold the sample
                // rate as an 80-bit float, which is left to the decoder.
                claims.numChannels = (int) read16 (common, true);
                claims.numFrames = static_cast<juce::int64> (read32 (common + 2, true));
                claims.bitsPerSample = (int) read16 (common + 6, true);
            }
            else if (! isAiff && hasId (chunk, "data"))
            {
                dataBytes = size;
            }

            // Noted rather than returned, so that checkChunkClaims can report a bad format first.
            // In a 1000-byte file whose data starts at 44, 956 bytes follow, and a claim of 2000
            // is an overrun.
            if (size > available)
                claims.overrun = "its " + describeId (chunk) + " chunk claims " + juce::String (size)
                               + " bytes, but only " + juce::String (available) + " follow";

            // Chunks start at even offsets: a body of 5 bytes at 44 ends at 49, and the next
            // header is at 50.
            offset = bodyStart + size + (size & 1);
        }

        // One byte of slack: the pad byte after an odd-sized last chunk is often left out.
        if (claims.overrun.isEmpty() && outerSize > fileSize - 8 + 1)
            claims.overrun = "its " + describeId (head) + " chunk claims " + juce::String (outerSize)
                           + " bytes, but only " + juce::String (fileSize - 8) + " follow";

        // Bits are rounded up to whole bytes: 6000 bytes of 24-bit stereo make 6000 / (2 * 3) =
        // 1000 frames. The tests for positive values also keep the divisor from being zero.
        if (! isAiff && dataBytes >= 0 && claims.numChannels > 0 && claims.bitsPerSample > 0)
            claims.numFrames = dataBytes / (claims.numChannels * ((claims.bitsPerSample + 7) / 8));

        return juce::Result::ok();
    }

    // Applied to the chunks' claim and again to the decoder's figure. Later code relies on it: the
    // divisions by numChannels need at least 1, and the probe frame in decodeGrowing has room for
    // maxChannels.
    juce::Result checkChannels (juce::int64 numChannels)
    {
        if (numChannels < 1 || numChannels > KitSampleReader::maxChannels)
            return fail ("its header claims " + juce::String (numChannels) + " channels; a kit sample has 1 to "
                         + juce::String (KitSampleReader::maxChannels));

        return juce::Result::ok();
    }

    juce::Result checkClaimedFrames (juce::int64 numFrames, int numChannels)
    {
        // Divides the limit instead of multiplying the claim, so a huge frame count cannot
        // overflow. numChannels must already have passed checkChannels.
        if (numFrames > KitSampleReader::maxValues / numChannels)
            return fail ("its header claims " + juce::String (numFrames) + " frames, more than a kit sample may hold");

        return juce::Result::ok();
    }

    /** The claims of a WAV or AIFF file's chunks, in the order a log reads best: the sizes first,
        then whether the file can hold them.
    */
    juce::Result checkChunkClaims (const ChunkClaims& claims)
    {
        if (claims.numChannels != 0)
        {
            if (auto channels = checkChannels (claims.numChannels); channels.failed())
                return channels;

            // Sizes in between are stored in a container of the next whole byte, which not every
            // writer fills the same way. Encoded data has sizes of its own, left to the decoder's
            // judgement below.
            const auto isLinear = claims.formatTag == 0 || claims.formatTag == wavePcm || claims.formatTag == waveFloat
                               || claims.formatTag == waveExtensible;

            if (isLinear && claims.bitsPerSample != 8 && claims.bitsPerSample != 16 && claims.bitsPerSample != 24
                && claims.bitsPerSample != 32 && claims.bitsPerSample != 64)
            {
                return fail ("its header says " + juce::String (claims.bitsPerSample)
                             + " bits per sample; a kit sample has 8, 16, 24, 32 or 64");
            }

            if (auto frames = checkClaimedFrames (claims.numFrames, claims.numChannels); frames.failed())
                return frames;
        }

        // Comes before the test for a missing format, because a chunk that runs past the end may
        // be the very reason no format was found.
        if (claims.overrun.isNotEmpty())
            return fail (claims.overrun);

        if (claims.numChannels == 0)
            return fail ("its header names no sample format");

        return juce::Result::ok();
    }

    /** Decodes up to numFrames frames into destination, piece by piece; the count decoded, or -1
        when asked to stop.
    */
    juce::int64 decodeInto (SNDFILE* sound, float* destination, int numChannels, juce::int64 numFrames,
                            const std::function<bool()>& stop)
    {
        juce::int64 decoded = 0;

        while (decoded < numFrames)
        {
            // Asked before each piece, so a stop takes effect within framesPerRead frames even in
            // a long file.
            if (stop())
                return -1;

            const auto wanted = juce::jmin (static_cast<juce::int64> (KitSampleReader::framesPerRead), numFrames - decoded);
            // The offset is in values, not frames: after 100 stereo frames the next piece goes to
            // value 200.
            const auto got = static_cast<juce::int64> (sf_readf_float (sound, destination + decoded * numChannels, wanted));

            // The end of the audio and a decoding error both land here; what was decoded so far is
            // kept and the caller judges the count.
            if (got <= 0)
                break;

            decoded += got;

            if (got < wanted)
                break;
        }

        return decoded;
    }

    /** Decodes a compressed stream into a block that grows with it, never past the limit; the
        frame count, or a failure.
    */
    juce::Result decodeGrowing (SNDFILE* sound, int numChannels, SampleBlockLedger::Block& block, juce::int64& decoded,
                                const std::function<bool()>& stop)
    {
        // Rounded down to whole frames, so capacity * numChannels stays within maxValues.
        const auto maxFrames = KitSampleReader::maxValues / numChannels;
        juce::int64 capacity = 0;
        decoded = 0;

        for (;;)
        {
            // Also true in the first round, when both are 0, so the first block is made here as
            // well.
            if (decoded == capacity)
            {
                if (capacity == maxFrames)
                {
                    // The block is full at the limit. One more frame, decoded aside, tells a
                    // stream that fits exactly from one that is too long.
                    float probe[KitSampleReader::maxChannels];

                    if (sf_readf_float (sound, probe, 1) > 0)
                        return fail ("it decodes to more than a kit sample may hold");

                    return juce::Result::ok();
                }

                // The capacity goes from framesPerRead to twice and four times that, up to
                // maxFrames, so a long stream needs few resizes.
                const auto grown = juce::jmin (maxFrames, juce::jmax (static_cast<juce::int64> (KitSampleReader::framesPerRead), capacity * 2));
                auto* resized = SampleBlockLedger::resizeBlock (block.get(), static_cast<size_t> (grown * numChannels));

                if (resized == nullptr)
                    return fail ("there is not enough memory to decode it");

                // The old pointer is given up without being freed, since resizeBlock has already
                // dealt with it; reset alone would free it a second time.
                block.release();
                block.reset (resized);
                capacity = grown;
            }

            const auto got = decodeInto (sound, block.get() + decoded * numChannels, numChannels, capacity - decoded, stop);

            if (got < 0)
                return fail ("the loader was asked to stop");

            decoded += got;

            // Room left over means the stream has ended. A block filled exactly says nothing
            // either way, so the loop goes round again.
            if (decoded < capacity)
                return juce::Result::ok();
        }
    }

    /** Makes every value finite and keeps it within the limit; a note for each kind of change. */
    void makeSafe (float* values, size_t numValues, juce::StringArray& notes)
    {
        size_t numNonFinite = 0;
        size_t numClamped = 0;

        for (size_t i = 0; i < numValues; ++i)
        {
            auto& value = values[i];

            // Tested first because a NaN compares false with everything and would slip past the
            // magnitude test below.
            if (! std::isfinite (value))
            {
                value = 0.0f;
                ++numNonFinite;
            }
            else if (std::abs (value) > KitSampleReader::maxMagnitude)
            {
                value = value > 0.0f ? KitSampleReader::maxMagnitude : -KitSampleReader::maxMagnitude;
                ++numClamped;
            }
        }

        // One note with a count for each kind, so a badly damaged file does not flood the log with
        // a line per value.
        if (numNonFinite > 0)
            notes.add (juce::String ((juce::int64) numNonFinite) + " values that were not finite numbers were made 0");

        if (numClamped > 0)
            notes.add (juce::String ((juce::int64) numClamped) + " values outside -" + juce::String (KitSampleReader::maxMagnitude, 0)
                       + " to " + juce::String (KitSampleReader::maxMagnitude, 0) + " were clamped");
    }
}

juce::Result KitSampleReader::read (const juce::File& file, Sample& sample, const std::function<bool()>& shouldStop)
{
    // Emptied first, so that a failure cannot leave the caller with data from an earlier read.
    sample = {};
    // An empty std::function means the read is not to be stopped; calling it would throw.
    const auto stop = [&shouldStop] { return shouldStop != nullptr && shouldStop(); };

    // Without O_NONBLOCK, opening a named pipe would wait for a writer, for ever.
    const FileDescriptor descriptor (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));

    if (descriptor.get() < 0)
        return fail ("it cannot be opened (" + juce::String (std::generic_category().message (errno)) + ")");

    struct stat status {};

    if (::fstat (descriptor.get(), &status) != 0)
        return fail ("it cannot be examined (" + juce::String (std::generic_category().message (errno)) + ")");

    // Needed because open() also succeeds on folders and, with O_NONBLOCK, on pipes.
    if (! S_ISREG (status.st_mode))
        return fail ("it is " + describeKind (status.st_mode) + ", not a sample file");

    const auto fileSize = static_cast<juce::int64> (status.st_size);

    if (fileSize == 0)
        return fail ("it is empty");

    // A file shorter than 12 bytes fills just part of this, and the rest stays zero.
    unsigned char head[12] {};
    const auto container = readAt (descriptor.get(), 0, head, (size_t) juce::jmin ((juce::int64) sizeof (head), fileSize))
                               ? containerOf (head, fileSize)
                               : Container::other;

    // The chunks' claims are checked before a decoder sees them.
    if (container != Container::other)
    {
        ChunkClaims claims;

        if (auto walked = readChunkClaims (descriptor.get(), head, fileSize, container, claims); walked.failed())
            return walked;

        if (auto checked = checkChunkClaims (claims); checked.failed())
            return checked;
    }

    // libsndfile expects the format field to be 0 when it opens a file for reading.
    SF_INFO info {};
    // SF_FALSE leaves closing the descriptor to its owner above. Being declared later, the sound
    // goes first, while the descriptor is still open.
    const SoundFile sound (sf_open_fd (descriptor.get(), SFM_READ, &info, SF_FALSE));

    if (sound == nullptr)
        return fail ("no audio format can read it");

    const auto majorFormat = info.format & SF_FORMAT_TYPEMASK;
    const auto subtype = info.format & SF_FORMAT_SUBMASK;
    // WAVEX is how libsndfile reports a WAV with the extensible format header.
    const auto isWav = majorFormat == SF_FORMAT_WAV || majorFormat == SF_FORMAT_WAVEX;
    const auto isAiff = majorFormat == SF_FORMAT_AIFF;

    // WAV and AIFF are decoded only where the look at their chunks above saw the same format;
    // FLAC and Ogg Vorbis have no chunks of that kind to look at.
    const auto uncompressed = (container == Container::wav && isWav) || (container == Container::aiff && isAiff);
    // A file that begins like a WAV or AIFF but decodes as FLAC or Ogg meets neither condition and
    // is refused.
    const auto compressed = container == Container::other && isAcceptedCompressedFormat (info.format);

    if (! uncompressed && ! compressed)
    {
        if ((isWav || isAiff) && container == Container::other)
            return fail ("it holds " + formatName (majorFormat) + " audio without the header of one");

        if (isWav || isAiff || majorFormat == SF_FORMAT_FLAC || majorFormat == SF_FORMAT_OGG)
            return fail ("it holds " + formatName (majorFormat) + " audio encoded as " + formatName (subtype)
                         + ", which a kit sample may not use");

        return fail ("it holds " + formatName (majorFormat) + " audio; a kit sample is WAV, AIFF, FLAC or Ogg Vorbis");
    }

    // These figures size the block, and FLAC and Ogg Vorbis files have had no channel check before
    // this.
    if (auto channels = checkChannels (info.channels); channels.failed())
        return channels;

    if (info.samplerate < 1 || info.samplerate > maxSampleRate)
        return fail ("its header claims a sample rate of " + juce::String (info.samplerate) + " Hz; a kit sample has 1 to "
                     + juce::String (maxSampleRate));

    const auto numChannels = info.channels;
    SampleBlockLedger::Block block;
    juce::int64 decoded = 0;

    if (uncompressed)
    {
        const auto storedBytes = bytesPerStoredValue (subtype);

        if (storedBytes == 0)
            return fail ("it holds " + formatName (majorFormat) + " audio encoded as " + formatName (subtype)
                         + ", which a kit sample may not use");

        const auto numFrames = static_cast<juce::int64> (info.frames);

        if (numFrames < 1)
            return fail ("it holds no audio");

        if (auto frames = checkClaimedFrames (numFrames, numChannels); frames.failed())
            return frames;

        // Refuses an inflated count before memory is set aside for it: 1,000,000 stereo frames at
        // 3 bytes per value need 6,000,000 bytes, which a file of 100,000 cannot hold.
        if (numFrames * numChannels * storedBytes > fileSize)
            return fail ("its header claims " + juce::String (numFrames) + " frames, more than its "
                         + juce::String (fileSize) + " bytes can hold");

        block.reset (SampleBlockLedger::allocateBlock (static_cast<size_t> (numFrames * numChannels)));

        if (block == nullptr)
            return fail ("there is not enough memory for its " + juce::String (numFrames) + " frames");

        decoded = decodeInto (sound.get(), block.get(), numChannels, numFrames, stop);

        if (decoded < 0)
            return fail ("the loader was asked to stop");

        if (decoded == 0)
            return fail ("its audio data cannot be decoded");

        // A damaged or cut-off file still gives a sample of what could be decoded. The block keeps
        // its full size, and numFrames below says how much of it is audio.
        if (decoded < numFrames)
            sample.notes.add ("only " + juce::String (decoded) + " of its " + juce::String (numFrames) + " frames could be decoded");
    }
    else
    {
        // SF_COUNT_MAX stands for a length the decoder does not know, so it is not taken as a
        // claim.
        const auto claimed = static_cast<juce::int64> (info.frames);

        // Only a plain lie is refused here; the decoder's own output is what is held to the limit.
        if (claimed != SF_COUNT_MAX)
            if (auto frames = checkClaimedFrames (claimed, numChannels); frames.failed())
                return frames;

        if (auto decoding = decodeGrowing (sound.get(), numChannels, block, decoded, stop); decoding.failed())
            return decoding;

        if (decoded == 0)
            return fail ("it holds no audio");

        // Gives back the room the doubling left over. If that fails, the larger block is kept, as
        // it holds the same audio.
        if (auto* fitted = SampleBlockLedger::resizeBlock (block.get(), static_cast<size_t> (decoded * numChannels)))
        {
            block.release();
            block.reset (fitted);
        }
    }

    // Covers the decoded values alone; any spare room after them is left as it is.
    makeSafe (block.get(), static_cast<size_t> (decoded * numChannels), sample.notes);

    // Audio and format are set only now that nothing can fail any more, so a failed read leaves no
    // block in the sample.
    sample.data = std::move (block);
    sample.numChannels = numChannels;
    sample.numFrames = decoded;
    sample.sampleRate = static_cast<double> (info.samplerate);
    return juce::Result::ok();
}
