// The reference render's recorder, file format and comparison, on small renders made here.

#include "ReferenceRender.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    using testing::HasSubstr;

    // The absolute sum is twice the size of the sum, so the two fields of a channel differ unless
    // both are zero, and a mix-up of them shows: chunkOf (0.5, -0.5) gives { 0.5, 1.0 } and {
    // -0.5, 1.0 }.
    ReferenceRender::Chunk chunkOf (double left, double right)
    {
        return { { { left, std::abs (left) * 2.0 }, { right, std::abs (right) * 2.0 } } };
    }

    /** Ten chunks, three of them silent, and three MIDI messages. */
    ReferenceRender makeRender()
    {
        ReferenceRender render;

        // Chunks 0, 4 and 5 stay silent: a run of one at the start and a run of two in the middle.
        // The other seven differ from each other, because the right sum falls as i grows (1/4 in
        // chunk 1, 1/9 in chunk 6), so a comparison with the wrong shift cannot match by chance.
        for (int i = 0; i < 10; ++i)
            render.chunks.push_back (i == 0 || i == 4 || i == 5 ? ReferenceRender::Chunk {} : chunkOf (0.1 * i - 0.35, 1.0 / (i + 3)));

        // The run is 10 * 32 = 320 samples long. Two messages share sample 40, so their order
        // matters as well. The third lies in the last chunk, which means that a delay of even one
        // chunk pushes it out of the run.
        render.midi = { { 40, { 0x90, 36, 127 } }, { 40, { 0x90, 40, 64 } }, { 300, { 0x90, 36, 0 } } };
        return render;
    }

    /** The render as a change that delays everything by whole chunks would play it. */
    ReferenceRender delayed (const ReferenceRender& render, int numChunks)
    {
        auto result = render;
        // Silence goes in at the front and resize() cuts the tail, so the length stays that of the
        // original; renders of different lengths are refused before any shift could match.
        result.chunks.insert (result.chunks.begin(), (size_t) numChunks, ReferenceRender::Chunk {});
        result.chunks.resize (render.chunks.size());
        result.midi.clear();

        for (auto event : render.midi)
        {
            // With a delay of one chunk, 40 becomes 72 and stays, while 300 becomes 332, past the
            // 320 samples of the run, and drops out.
            event.position += numChunks * render.chunkSize;

            if (event.position < render.getNumSamples())
                result.midi.push_back (event);
        }

        return result;
    }

    //==============================================================================
    TEST (ReferenceRenderFormat, KeepsEverySumExactlyAndEveryMessageThroughTextAndFile)
    {
        auto render = makeRender();
        // Sums at the limits of a double: the smallest subnormal, a huge value, a negative zero,
        // and the next double after 1.0, which differs from it in the last bit of the mantissa
        // alone. Text with too few digits would lose that bit.
        render.chunks[1][0] = { std::numeric_limits<double>::denorm_min(), 1.0e300 };
        render.chunks[2][1] = { -0.0, std::nextafter (1.0, 2.0) };
        // makeRender() ends on a sounding chunk. With these two the list ends inside a silent run,
        // which the writer must still put out although no sounding chunk follows to close it.
        render.chunks.insert (render.chunks.end(), 2, ReferenceRender::Chunk {});

        ReferenceRender read;
        juce::String problem;
        ASSERT_TRUE (ReferenceRender::fromText (render.toText(), read, problem)) << problem;
        EXPECT_EQ (read.chunks, render.chunks);
        EXPECT_EQ (read.midi, render.midi);
        EXPECT_EQ (read.sampleRate, render.sampleRate);
        EXPECT_EQ (read.chunkSize, render.chunkSize);

        const juce::TemporaryFile file (".gz");
        ASSERT_TRUE (render.writeCompressed (file.getFile()));
        ReferenceRender fromFile;
        ASSERT_TRUE (ReferenceRender::readCompressed (file.getFile(), fromFile, problem)) << problem;
        EXPECT_EQ (fromFile.chunks, render.chunks);
        EXPECT_EQ (fromFile.midi, render.midi);
    }

    TEST (ReferenceRenderFormat, WritesARunOfSilentChunksAsOneLine)
    {
        ReferenceRender render;
        render.chunks.resize (1000);
        // Chunk 500 splits the silence: chunks 0 to 499 make a run of 500 and chunks 501 to 999 a
        // run of 499.
        render.chunks[500] = chunkOf (0.5, -0.5);

        const auto lines = juce::StringArray::fromLines (render.toText());
        EXPECT_TRUE (lines.contains ("silent 500"));
        EXPECT_TRUE (lines.contains ("silent 499"));
        EXPECT_LT (lines.size(), 12);
    }

    struct BrokenText
    {
        const char* what;
        const char* text;
    };

    class ReferenceRenderBrokenTextTest  : public testing::TestWithParam<BrokenText> {};

    TEST_P (ReferenceRenderBrokenTextTest, IsRefusedWithAReason)
    {
        ReferenceRender render;
        juce::String problem;
        EXPECT_FALSE (ReferenceRender::fromText (GetParam().text, render, problem));
        EXPECT_FALSE (problem.isEmpty());
    }

    // Each text departs from a well-formed one in a single point, so that the refusal can be put
    // down to it. A chunk count of 1 with 32 samples allows positions 0 to 31, which makes 32 the
    // first one past the end. The decimal 0.5 is refused although it is exact, since sums are read
    // as hex floats only. The closing "end" is what tells a complete text from one cut off after
    // its last entry.
    INSTANTIATE_TEST_SUITE_P (ReferenceRenderFormat, ReferenceRenderBrokenTextTest, testing::Values (
        BrokenText { "another format", "kestrivel-render 2\nsample-rate 48000\nchunk-size 32\nchunks 1\nsilent 1\nmidi 0\nend\n" },
        BrokenText { "no chunk size", "kestrivel-render 1\nsample-rate 48000\nchunks 1\nsilent 1\nmidi 0\nend\n" },
        BrokenText { "a silent run too long", "kestrivel-render 1\nsample-rate 48000\nchunk-size 32\nchunks 2\nsilent 3\nmidi 0\nend\n" },
        BrokenText { "an empty silent run", "kestrivel-render 1\nsample-rate 48000\nchunk-size 32\nchunks 1\nsilent 0\nmidi 0\nend\n" },
        BrokenText { "a decimal sum", "kestrivel-render 1\nsample-rate 48000\nchunk-size 32\nchunks 1\n0x1p-1 0.5 0x0p+0 0x0p+0\nmidi 0\nend\n" },
        BrokenText { "a sum that is no number", "kestrivel-render 1\nsample-rate 48000\nchunk-size 32\nchunks 1\nnan 0x1p-1 0x0p+0 0x0p+0\nmidi 0\nend\n" },
        BrokenText { "three sums", "kestrivel-render 1\nsample-rate 48000\nchunk-size 32\nchunks 1\n0x1p-1 0x1p-1 0x0p+0\nmidi 0\nend\n" },
        BrokenText { "too few chunks", "kestrivel-render 1\nsample-rate 48000\nchunk-size 32\nchunks 3\nsilent 2\nmidi 0\nend\n" },
        BrokenText { "MIDI past the end", "kestrivel-render 1\nsample-rate 48000\nchunk-size 32\nchunks 1\nsilent 1\nmidi 1\n32 90 24 7f\nend\n" },
        BrokenText { "a MIDI byte of three digits", "kestrivel-render 1\nsample-rate 48000\nchunk-size 32\nchunks 1\nsilent 1\nmidi 1\n3 90 124 7f\nend\n" },
        BrokenText { "fewer MIDI messages than counted", "kestrivel-render 1\nsample-rate 48000\nchunk-size 32\nchunks 1\nsilent 1\nmidi 2\n3 90 24 7f\nend\n" },
        BrokenText { "no end", "kestrivel-render 1\nsample-rate 48000\nchunk-size 32\nchunks 1\nsilent 1\nmidi 0\n" }),
        [] (const testing::TestParamInfo<BrokenText>& info)
        {
            return juce::String (info.param.what).replaceCharacter (' ', '_').retainCharacters ("abcdefghijklmnopqrstuvwxyzMIDI_").toStdString();
        });

    //==============================================================================
    // However a run is cut into host blocks, the chunks hold the same sums and the MIDI the same
    // positions in the run.
    TEST (ReferenceRenderRecorder, GivesTheSameRenderForAnyBlockLengths)
    {
        // Seven whole chunks, so no samples are left over at the end and every cut below must give
        // the same number of chunks.
        constexpr int numSamples = 32 * 7;
        juce::AudioBuffer<float> whole (2, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            // Multiples of 1/64 and 1/128 are exact in a float, and so are their sums in a double.
            // That allows the sums to be compared with EXPECT_EQ. Both signs occur, which keeps
            // the sum and the absolute sum apart.
            whole.setSample (0, i, (float) ((i * 37) % 101 - 50) / 64.0f);
            whole.setSample (1, i, (float) ((i * 53) % 89 - 44) / 128.0f);
        }

        // The first and last sample of the run, both sides of the first chunk border, and 100,
        // which is the first sample of the second block in the cut { 100, 124 }.
        const std::vector<int> notePositions { 0, 31, 32, 100, 223 };

        const auto record = [&] (const std::vector<int>& blockLengths)
        {
            ReferenceRenderRecorder recorder (48000, 32);
            int start = 0;

            for (const auto length : blockLengths)
            {
                juce::AudioBuffer<float> block (2, length);
                juce::MidiBuffer midi;

                for (int channel = 0; channel < 2; ++channel)
                    block.copyFrom (channel, 0, whole, channel, start, length);

                // The end of the range is excluded, so a note on a block border goes into the
                // later block alone, at offset 0. Block events count from the block's start; the
                // recorder has to add the position in the run back. The modulo keeps note numbers
                // below 128: 223 gives 95.
                for (const auto position : notePositions)
                    if (position >= start && position < start + length)
                        midi.addEvent (juce::MidiMessage::noteOn (1, position % 128, (juce::uint8) 100), position - start);

                recorder.addBlock (block, midi);
                start += length;
            }

            // Returned by value: the recorder that owns the render goes out of scope here.
            return recorder.getRender();
        };

        const auto inOne = record ({ numSamples });
        ASSERT_EQ (inOne.chunks.size(), 7u);
        ASSERT_EQ (inOne.midi.size(), notePositions.size());

        double expectedSum = 0.0, expectedAbsolute = 0.0;

        // The right channel of chunk 1 summed by hand, as a check that does not rest on the
        // recorder: samples 32 to 63.
        for (int i = 32; i < 64; ++i)
        {
            expectedSum += whole.getSample (1, i);
            expectedAbsolute += std::abs ((double) whole.getSample (1, i));
        }

        EXPECT_EQ (inOne.chunks[1][1].sum, expectedSum);
        EXPECT_EQ (inOne.chunks[1][1].absoluteSum, expectedAbsolute);

        for (size_t i = 0; i < notePositions.size(); ++i)
            EXPECT_EQ (inOne.midi[i].position, notePositions[i]);

        // Every list adds up to 224. The cuts are whole chunks; a block of one sample, then blocks
        // that cross a chunk border and one of five chunks; and two blocks that meet in the middle
        // of chunk 3.
        for (const auto& lengths : std::vector<std::vector<int>> { { 32, 32, 32, 32, 32, 32, 32 }, { 1, 50, 13, 160 }, { 100, 124 } })
        {
            const auto render = record (lengths);
            EXPECT_EQ (render.chunks, inOne.chunks) << "blocks starting " << lengths.front();
            EXPECT_EQ (render.midi, inOne.midi) << "blocks starting " << lengths.front();
        }
    }

    TEST (ReferenceRenderRecorder, LeavesOutAChunkThatIsNotComplete)
    {
        ReferenceRenderRecorder recorder (48000, 32);
        juce::AudioBuffer<float> block (2, 40);
        // Of the 40 samples, 32 fill a chunk and 8 are left out. The chunk counts although it is
        // silent.
        block.clear();
        recorder.addBlock (block, {});
        EXPECT_EQ (recorder.getRender().chunks.size(), 1u);
    }

    //==============================================================================
    TEST (CompareWithReference, PassesAnEqualRender)
    {
        EXPECT_TRUE (compareWithReference (makeRender(), makeRender(), 0, 0.0));
    }

    TEST (CompareWithReference, NamesTheFirstChunkThatDiffersByTheSmallestStep)
    {
        auto changed = makeRender();
        // One step of a double in the absolute sum of one channel, which a tolerance of 0 must
        // still catch. The larger change in chunk 8 must not take its place as the first
        // difference.
        changed.chunks[6][1].absoluteSum = std::nextafter (changed.chunks[6][1].absoluteSum, 1.0);
        changed.chunks[8][0].sum += 0.5;

        const auto result = compareWithReference (changed, makeRender(), 0, 0.0);
        EXPECT_FALSE (result);
        EXPECT_THAT (result.message(), HasSubstr ("2 of 10 chunks differ"));
        // A chunk's time is its first sample over the rate: 6 * 32 / 48000 = 0.004 s, and 8 * 32 /
        // 48000 = 0.005333 s.
        EXPECT_THAT (result.message(), HasSubstr ("first difference in chunk 6 (0.004000 s"));
        EXPECT_THAT (result.message(), HasSubstr ("the last at 0.005333 s"));
    }

    TEST (CompareWithReference, AllowsDifferencesWithinTheTolerance)
    {
        auto changed = makeRender();
        // The tolerances tried are twice and half the change, so rounding in the additions cannot
        // decide the outcome. Chunk 5 is silent in the reference: the tolerance holds there too.
        changed.chunks[3][0].sum += 1.0e-9;
        changed.chunks[5][1].absoluteSum += 1.0e-9;

        EXPECT_TRUE (compareWithReference (changed, makeRender(), 0, 2.0e-9));
        EXPECT_FALSE (compareWithReference (changed, makeRender(), 0, 0.5e-9));
    }

    TEST (CompareWithReference, MatchesARenderDelayedByWholeChunksOnlyWithThatShift)
    {
        const auto reference = makeRender();

        for (const auto delay : { 1, 2, 3 })
        {
            SCOPED_TRACE (delay);
            const auto later = delayed (reference, delay);
            EXPECT_TRUE (compareWithReference (later, reference, delay, 0.0));
            EXPECT_FALSE (compareWithReference (later, reference, delay - 1, 0.0));
            // The reference begins with a silent chunk, so a shift one too large still finds
            // silence at the start. It has to fail on what follows: expected chunk 0 meets the
            // reference's sounding chunk 1.
            EXPECT_FALSE (compareWithReference (later, reference, delay + 1, 0.0));
        }

        // A delayed render must start with silence in place of what was pushed out.
        auto noisyStart = delayed (reference, 1);
        // Every expected chunk still finds its match one chunk later; the noise is in the lead
        // that the shift adds, and is reported by its number in the actual render.
        noisyStart.chunks[0] = chunkOf (0.25, 0.25);
        const auto result = compareWithReference (noisyStart, reference, 1, 0.0);
        EXPECT_FALSE (result);
        EXPECT_THAT (result.message(), HasSubstr ("first difference in chunk 0"));
    }

    TEST (CompareWithReference, NamesTheFirstMidiDifference)
    {
        auto changed = makeRender();
        changed.midi[1].bytes[2] = 65;
        auto result = compareWithReference (changed, makeRender(), 0, 0.0);
        EXPECT_FALSE (result);
        EXPECT_THAT (result.message(), HasSubstr ("first difference at message 1"));
        // Bytes are shown in hex, so the expected message { 0x90, 40, 64 } reads 90 28 40.
        EXPECT_THAT (result.message(), HasSubstr ("[90 28 40] at sample 40"));

        changed = makeRender();
        changed.midi.pop_back();
        result = compareWithReference (changed, makeRender(), 0, 0.0);
        EXPECT_FALSE (result);
        EXPECT_THAT (result.message(), HasSubstr ("the first missing one is [90 24 00] at sample 300"));

        changed = makeRender();
        // One sample late is enough to fail, since the tolerance applies to sums and not to MIDI.
        changed.midi[2].position += 1;
        EXPECT_FALSE (compareWithReference (changed, makeRender(), 0, 0.0));
    }

    TEST (CompareWithReference, RefusesRendersOfAnotherLengthOrForm)
    {
        auto shorter = makeRender();
        shorter.chunks.pop_back();
        EXPECT_FALSE (compareWithReference (shorter, makeRender(), 0, 0.0));

        auto otherRate = makeRender();
        otherRate.sampleRate = 44100;
        EXPECT_FALSE (compareWithReference (otherRate, makeRender(), 0, 0.0));

        // A negative shift is refused even for two equal renders.
        EXPECT_FALSE (compareWithReference (makeRender(), makeRender(), -1, 0.0));
    }
} // namespace
