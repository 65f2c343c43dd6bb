/*
 * Reduces a played performance to sums over short chunks of audio plus a list of MIDI messages,
 * keeps that as compressed text and compares two such renders. The recorder is fed block by block
 * and carries its position and its half-filled chunk from one call to the next. Writing goes
 * through a line-based text that is then gzipped; reading unpacks it and parses strictly, naming
 * the line at which it gave up. The text writer and the parser must change together, since each
 * line's meaning depends on its order. The comparison reports the first difference in detail and
 * counts the rest.
 */
#include "ReferenceRender.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
    // Written as the first line and compared whole on reading, so a text carrying another number
    // is refused before any of its layout is interpreted.
    const char* const formatLine = "kestrivel-render 1";

    // "%a" prints the binary value itself, for instance 0.75 as 0x1.8p-1, so a double read back by
    // parseHex is bit for bit the one written. A rounded decimal could break a comparison with
    // tolerance 0.
    juce::String toHex (double value)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%a", value);
        return text;
    }

    bool parseHex (const juce::String& token, double& value)
    {
        // strtod alone would also take decimals, leading spaces, "inf" and "nan"; demanding the
        // prefix limits the input to what toHex writes for finite values.
        if (! token.startsWith ("0x") && ! token.startsWith ("-0x"))
            return false;

        const auto text = token.toStdString();
        char* end = nullptr;
        value = std::strtod (text.c_str(), &end);
        // The end pointer must have reached the end of the token, which rejects trailing
        // characters, and the finite check rejects an exponent too large for a double, which
        // strtod turns into infinity.
        return ! text.empty() && end == text.c_str() + text.size() && std::isfinite (value);
    }

    // Takes plain digits only, so a sign or an empty token fails. Both limits are inclusive.
    bool parseInteger (const juce::String& token, std::int64_t minimum, std::int64_t maximum, std::int64_t& value)
    {
        // Any number of 18 digits fits into 64 bits, while one of 19 may not, so the length is
        // checked before converting.
        if (token.isEmpty() || token.length() > 18 || ! token.containsOnly ("0123456789"))
            return false;

        value = token.getLargeIntValue();
        return value >= minimum && value <= maximum;
    }

    // Exact zeros are required, because toText replaces such chunks by a mere count. The absolute
    // sum matters here: samples of 0.5 and -0.5 sum to 0 but have an absolute sum of 1, so that
    // chunk is not silent. A NaN also counts as not silent.
    bool isSilent (const ReferenceRender::Chunk& chunk)
    {
        for (const auto& sums : chunk)
            if (sums.sum != 0.0 || sums.absoluteSum != 0.0)
                return false;

        return true;
    }

    // For people reading a failure message; the hex form beside it shows differences that nine
    // digits would hide.
    juce::String toDecimal (double value)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%.9g", value);
        return text;
    }

    juce::String describe (const ReferenceRender::Chunk& chunk)
    {
        juce::String text;

        for (size_t channel = 0; channel < chunk.size(); ++channel)
            text << (channel == 0 ? "" : ", ") << "channel " << (int) channel << " sum " << toHex (chunk[channel].sum)
                 << " (" << toDecimal (chunk[channel].sum) << ") abs " << toHex (chunk[channel].absoluteSum)
                 << " (" << toDecimal (chunk[channel].absoluteSum) << ")";

        return text;
    }

    // Gives, for example, "[90 3c 64] at sample 72000 (1.500000 s)" at 48000 Hz.
    juce::String describe (const ReferenceRender::MidiEvent& event, int sampleRate)
    {
        juce::String bytes;

        for (const auto byte : event.bytes)
            bytes << juce::String::toHexString ((int) byte).paddedLeft ('0', 2) << " ";

        return "[" + bytes.trimEnd() + "] at sample " + juce::String (event.position)
             + " (" + juce::String ((double) event.position / sampleRate, 6) + " s)";
    }

    juce::String timeOf (const ReferenceRender& render, size_t chunk)
    {
        return juce::String (render.chunkToSeconds ((std::int64_t) chunk), 6) + " s";
    }

    // The comparisons are written as "not within" so that a NaN on either side fails, as it would
    // slip through a test for "greater than tolerance". With a tolerance of 0 the sums must be
    // equal.
    bool withinTolerance (const ReferenceRender::Chunk& actual, const ReferenceRender::Chunk& expected, double tolerance)
    {
        for (size_t channel = 0; channel < actual.size(); ++channel)
            if (! (std::abs (actual[channel].sum - expected[channel].sum) <= tolerance)
                || ! (std::abs (actual[channel].absoluteSum - expected[channel].absoluteSum) <= tolerance))
                return false;

        return true;
    }
} // namespace

//==============================================================================
int ReferenceRender::countSoundingChunks() const
{
    int count = 0;

    for (const auto& chunk : chunks)
        count += isSilent (chunk) ? 0 : 1;

    return count;
}

int ReferenceRender::countNoteOns() const
{
    int count = 0;

    // The mask drops the channel, so 95 3c 40 counts like 90 3c 40. A note-on with velocity 0
    // means note-off in MIDI and is left out.
    for (const auto& event : midi)
        count += event.bytes.size() == 3 && (event.bytes[0] & 0xf0) == 0x90 && event.bytes[2] > 0 ? 1 : 0;

    return count;
}

// Line order is the format: four header lines, the chunks, the MIDI count, one line per message,
// then "end". fromText reads in just this order.
juce::String ReferenceRender::toText() const
{
    juce::MemoryOutputStream out;
    out << formatLine << "\n"
        << "sample-rate " << sampleRate << "\n"
        << "chunk-size " << chunkSize << "\n"
        << "chunks " << (juce::int64) chunks.size() << "\n";

    // No increment here, since a silent run advances by its whole length and a sounding chunk by
    // one.
    for (size_t i = 0; i < chunks.size();)
    {
        if (isSilent (chunks[i]))
        {
            auto end = i;

            // Three silent chunks in a row become the one line "silent 3". The run holds at least
            // one chunk, as the first was tested above, so the outer loop moves on.
            while (end < chunks.size() && isSilent (chunks[end]))
                ++end;

            out << "silent " << (juce::int64) (end - i) << "\n";
            i = end;
            continue;
        }

        juce::String line;

        for (const auto& sums : chunks[i])
            line << toHex (sums.sum) << " " << toHex (sums.absoluteSum) << " ";

        out << line.trimEnd() << "\n";
        ++i;
    }

    out << "midi " << (juce::int64) midi.size() << "\n";

    for (const auto& event : midi)
    {
        juce::String line (event.position);

        for (const auto byte : event.bytes)
            line << " " << juce::String::toHexString ((int) byte).paddedLeft ('0', 2);

        out << line << "\n";
    }

    out << "end\n";
    return out.toString();
}

// Returns false with the reason in problem at the first line that does not fit. The render is
// reset at the start and filled along the way, so after a failure it may hold part of the text and
// should not be used.
bool ReferenceRender::fromText (const juce::String& text, ReferenceRender& render, juce::String& problem)
{
    render = {};
    const auto lines = juce::StringArray::fromLines (text);
    int lineIndex = 0;

    // Captures the line index by reference, so the message names the line being read at the time
    // of the failure, counted from 1.
    const auto fail = [&problem, &lineIndex] (const juce::String& what)
    {
        problem = "line " + juce::String (lineIndex + 1) + ": " + what;
        return false;
    };

    const auto tokensOf = [&lines] (int index)
    {
        // Past the last line this yields no tokens, so a text cut short fails the token counts
        // below instead of reading out of range.
        return juce::StringArray::fromTokens (index < lines.size() ? lines[index] : juce::String(), " ", "");
    };

    // The minimum of 1 keeps out a zero sample rate or chunk size. The index moves on only after
    // success, so a failure points at the faulty header.
    const auto readHeader = [&] (const char* name, std::int64_t maximum, std::int64_t& value)
    {
        const auto tokens = tokensOf (lineIndex);

        if (tokens.size() != 2 || tokens[0] != name || ! parseInteger (tokens[1], 1, maximum, value))
            return fail ("expected \"" + juce::String (name) + " <number>\"");

        ++lineIndex;
        return true;
    };

    if (lines.isEmpty() || lines[0] != formatLine)
        return fail ("not a render of this format");

    ++lineIndex;
    std::int64_t sampleRate = 0, chunkSize = 0, numChunks = 0;

    if (! readHeader ("sample-rate", 1000000, sampleRate)
        || ! readHeader ("chunk-size", 1 << 16, chunkSize)
        || ! readHeader ("chunks", 1 << 22, numChunks))
        return false;

    render.sampleRate = (int) sampleRate;
    render.chunkSize = (int) chunkSize;

    while ((std::int64_t) render.chunks.size() < numChunks)
    {
        const auto tokens = tokensOf (lineIndex);

        if (tokens.size() == 2 && tokens[0] == "silent")
        {
            std::int64_t count = 0;

            // The run may fill only what is left: with 10 chunks announced and 7 read, "silent 3"
            // passes and "silent 4" fails. The minimum of 1 makes the surrounding loop progress.
            if (! parseInteger (tokens[1], 1, numChunks - (std::int64_t) render.chunks.size(), count))
                return fail ("a silent run that is empty or runs past the last chunk");

            // The added chunks are value-initialised, which stands for the zero sums that were not
            // written out.
            render.chunks.resize (render.chunks.size() + (size_t) count);
        }
        else if (tokens.size() == 2 * numChannels)
        {
            Chunk chunk;

            for (int channel = 0; channel < numChannels; ++channel)
                if (! parseHex (tokens[2 * channel], chunk[(size_t) channel].sum)
                    || ! parseHex (tokens[2 * channel + 1], chunk[(size_t) channel].absoluteSum))
                    return fail ("a sum that is no finite hex float");

            render.chunks.push_back (chunk);
        }
        else
        {
            return fail ("expected a chunk");
        }

        ++lineIndex;
    }

    const auto midiHeader = tokensOf (lineIndex);
    std::int64_t numEvents = 0;

    // Unlike the headers above, a count of 0 is valid here: a performance may send no MIDI.
    if (midiHeader.size() != 2 || midiHeader[0] != "midi" || ! parseInteger (midiHeader[1], 0, 1 << 24, numEvents))
        return fail ("expected \"midi <count>\"");

    ++lineIndex;

    for (std::int64_t i = 0; i < numEvents; ++i, ++lineIndex)
    {
        const auto tokens = tokensOf (lineIndex);
        MidiEvent event;

        // The first token is the position, so 2 to 4 tokens mean one to three bytes. The position
        // must lie before the end of the audio already read.
        if (tokens.size() < 2 || tokens.size() > 4 || ! parseInteger (tokens[0], 0, render.getNumSamples() - 1, event.position))
            return fail ("expected a MIDI message: a position in the run and one to three bytes");

        for (int b = 1; b < tokens.size(); ++b)
        {
            // Only lower-case digits pass, as toText writes them; the fixed length of two ensures
            // that the value fits a byte.
            if (tokens[b].length() != 2 || ! tokens[b].containsOnly ("0123456789abcdef"))
                return fail ("a MIDI byte that is not two hex digits");

            event.bytes.push_back ((std::uint8_t) tokens[b].getHexValue32());
        }

        render.midi.push_back (std::move (event));
    }

    // The closing line shows that the text is complete; without it, a file cut off after its last
    // expected message would go unnoticed.
    if (lineIndex >= lines.size() || lines[lineIndex] != "end")
        return fail ("expected \"end\"");

    return true;
}

bool ReferenceRender::writeCompressed (const juce::File& file) const
{
    juce::MemoryOutputStream compressed;

    {
        juce::GZIPCompressorOutputStream gzip (compressed, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        const auto text = toText();
        gzip.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        // Flushing finishes the gzip stream, so nothing may be written to it afterwards. The scope
        // then ends the compressor before the buffer is saved.
        gzip.flush();
    }

    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (compressed.getData(), compressed.getDataSize());
}

bool ReferenceRender::readCompressed (const juce::File& file, ReferenceRender& render, juce::String& problem)
{
    juce::MemoryBlock compressed;

    if (! file.loadFileAsData (compressed))
    {
        problem = "cannot read " + file.getFullPathName();
        return false;
    }

    // The stream reads the block without copying it, so the block must outlive it. The
    // decompressor does not own the source either, as that lives on the stack.
    juce::MemoryInputStream source (compressed, false);
    juce::GZIPDecompressorInputStream gzip (&source, false, juce::GZIPDecompressorInputStream::gzipFormat);
    // Decompression errors are not examined here; a text that comes out short is left to fromText
    // to refuse.
    const auto text = gzip.readEntireStreamAsString();

    if (! fromText (text, render, problem))
    {
        problem = file.getFileName() + ", " + problem;
        return false;
    }

    return true;
}

//==============================================================================
ReferenceRenderRecorder::ReferenceRenderRecorder (int sampleRate, int chunkSize)
{
    render.sampleRate = sampleRate;
    render.chunkSize = chunkSize;
}

// Blocks must come in playing order, since positions and chunks continue from the previous call.
// Chunks need not line up with blocks: 512 samples fill 16 chunks of 32, while a remainder waits
// in current for the next block.
void ReferenceRenderRecorder::addBlock (const juce::AudioBuffer<float>& block, const juce::MidiBuffer& midi)
{
    jassert (block.getNumChannels() == ReferenceRender::numChannels);

    for (const auto metadata : midi)
    {
        ReferenceRender::MidiEvent event;
        // Turns a position within the block into one within the run: sample 17 of the third block
        // of 512 becomes 1041. This needs the position from before this block, which is why it
        // advances only at the end.
        event.position = position + metadata.samplePosition;
        event.bytes.assign (metadata.data, metadata.data + metadata.numBytes);
        render.midi.push_back (std::move (event));
    }

    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        for (int channel = 0; channel < ReferenceRender::numChannels; ++channel)
        {
            const auto sample = (double) block.getSample (channel, i);
            current[(size_t) channel].sum += sample;
            current[(size_t) channel].absoluteSum += std::abs (sample);
        }

        // A chunk is stored once it is full, and the sums must restart from zero with it.
        if (++filled == render.chunkSize)
        {
            render.chunks.push_back (current);
            current = {};
            filled = 0;
        }
    }

    position += block.getNumSamples();
}

//==============================================================================
testing::AssertionResult compareWithReference (const ReferenceRender& actual,
                                               const ReferenceRender& expected,
                                               int shiftChunks,
                                               double tolerance)
{
    if (actual.sampleRate != expected.sampleRate || actual.chunkSize != expected.chunkSize)
        return testing::AssertionFailure() << "the renders differ in form: " << actual.sampleRate << " Hz in chunks of "
                                           << actual.chunkSize << " against " << expected.sampleRate << " Hz in chunks of "
                                           << expected.chunkSize;

    if (actual.chunks.size() != expected.chunks.size())
        return testing::AssertionFailure() << "the render has " << actual.chunks.size() << " chunks, the reference "
                                           << expected.chunks.size();

    // The sign is tested before the cast, which would turn a negative shift into a huge one. A
    // shift equal to the length is allowed and compares everything with silence.
    if (shiftChunks < 0 || (size_t) shiftChunks > expected.chunks.size())
        return testing::AssertionFailure() << "no shift of " << shiftChunks << " chunks fits the renders";

    const auto shift = (size_t) shiftChunks;
    const ReferenceRender::Chunk silence {};
    std::ostringstream firstDifference;
    size_t numDifferent = 0, lastDifferent = 0;

    for (size_t index = 0; index < actual.chunks.size(); ++index)
    {
        const auto& wanted = index < shift ? silence : expected.chunks[index - shift];

        if (withinTolerance (actual.chunks[index], wanted, tolerance))
            continue;

        if (numDifferent++ == 0)
            firstDifference << "first difference in chunk " << index << " (" << timeOf (actual, index)
                            << " into the render)\n  expected " << describe (wanted)
                            << "\n  actual   " << describe (actual.chunks[index]);

        lastDifferent = index;
    }

    std::vector<ReferenceRender::MidiEvent> wantedMidi;
    // The MIDI shift is in samples: 2 chunks of 32 move each message by 64.
    const auto midiShift = (std::int64_t) shift * expected.chunkSize;

    for (auto event : expected.midi)
    {
        event.position += midiShift;

        // Messages pushed past the end of the run cannot appear in the actual render, so they are
        // not expected there.
        if (event.position < expected.getNumSamples())
            wantedMidi.push_back (std::move (event));
    }

    std::ostringstream midiDifference;
    const auto numCommon = std::min (wantedMidi.size(), actual.midi.size());
    // Starting at numCommon means "no difference in the shared part"; the loop stops as soon as
    // this changes.
    auto firstMidiDifference = numCommon;

    for (size_t i = 0; i < numCommon && firstMidiDifference == numCommon; ++i)
        if (! (actual.midi[i] == wantedMidi[i]))
            firstMidiDifference = i;

    if (firstMidiDifference < numCommon || wantedMidi.size() != actual.midi.size())
    {
        midiDifference << "MIDI: " << actual.midi.size() << " messages where " << wantedMidi.size() << " were expected";

        if (firstMidiDifference < numCommon)
            midiDifference << "; first difference at message " << firstMidiDifference
                           << "\n  expected " << describe (wantedMidi[firstMidiDifference], expected.sampleRate)
                           << "\n  actual   " << describe (actual.midi[firstMidiDifference], actual.sampleRate);
        else if (wantedMidi.size() > numCommon)
            midiDifference << "; the first missing one is " << describe (wantedMidi[numCommon], expected.sampleRate);
        else
            midiDifference << "; the first extra one is " << describe (actual.midi[numCommon], actual.sampleRate);
    }

    if (numDifferent == 0 && midiDifference.str().empty())
        return testing::AssertionSuccess();

    auto failure = testing::AssertionFailure();

    if (numDifferent > 0)
        failure << numDifferent << " of " << actual.chunks.size() << " chunks differ by more than " << tolerance
                << " (shift " << shiftChunks << " chunks), the last at " << timeOf (actual, lastDifferent) << "; " << firstDifference.str() << "\n";

    return failure << midiDifference.str();
}
