// Writes the fader performance that the plug-in embeds as its MIDI loop: a Standard MIDI File of
// format 0 with one track at 96 ticks per quarter note, in 4/4, whose controller 10 messages on
// channel 1 sweep the fader through its whole range in thirteen gestures with short rests between
// them. Everything is integer arithmetic, so every machine writes the same bytes.

#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <vector>

namespace
{
    constexpr int ticksPerQuarterNote = 96;
    constexpr int firstTick = 54;
    constexpr int lastTick = 73720;
    constexpr int numControllerMessages = 100312;
    constexpr int restTicks = 192;
    constexpr uint8_t controllerNumber = 10;
    constexpr int secondTimeSignatureTick = 36864; // bar 97

    /** One gesture: its share of the performance's length and how many messages make one stroke
        from the bottom of the fader to the top.
    */
    struct Gesture
    {
        int weight;
        int strokeMessages;
    };

    constexpr std::array<Gesture, 13> gestures { { { 5, 700 }, { 3, 240 }, { 4, 520 }, { 6, 900 }, { 2, 160 },
                                                   { 5, 610 }, { 4, 330 }, { 3, 450 }, { 6, 780 }, { 4, 270 },
                                                   { 5, 560 }, { 3, 200 }, { 4, 640 } } };

    struct Event
    {
        int tick;
        std::vector<uint8_t> bytes;
    };

    /** Up and down between 0 and 127, starting at the bottom. */
    uint8_t faderValue (int message, int strokeMessages)
    {
        const auto phase = message % (2 * strokeMessages);
        const auto distance = phase < strokeMessages ? phase : 2 * strokeMessages - phase;
        return static_cast<uint8_t> (distance * 127 / strokeMessages);
    }

    std::vector<Event> makePerformance()
    {
        int totalWeight = 0;

        for (const auto& gesture : gestures)
            totalWeight += gesture.weight;

        const int numGestures = static_cast<int> (gestures.size());
        const int playedTicks = lastTick - firstTick - (numGestures - 1) * restTicks;

        std::vector<Event> events;
        events.push_back ({ 0, { 0xff, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08 } });

        int start = firstTick;
        int messagesWritten = 0;
        int weightSoFar = 0;

        for (int g = 0; g < numGestures; ++g)
        {
            const auto isLast = g == numGestures - 1;
            weightSoFar += gestures[(size_t) g].weight;

            // Each gesture ends where its share of the played ticks and of the messages ends, so
            // the rounding never adds up to more than the totals.
            const auto end = isLast ? lastTick : firstTick + g * restTicks + playedTicks * weightSoFar / totalWeight;
            const auto messagesSoFar = isLast ? numControllerMessages : numControllerMessages * weightSoFar / totalWeight;
            const auto numMessages = messagesSoFar - messagesWritten;

            for (int m = 0; m < numMessages; ++m)
            {
                const auto tick = start + (int) ((int64_t) (end - start) * m / (numMessages - 1));
                events.push_back ({ tick, { 0xb0, controllerNumber, faderValue (m, gestures[(size_t) g].strokeMessages) } });
            }

            messagesWritten = messagesSoFar;
            start = end + restTicks;
        }

        // The second time signature goes before the first message at or after its tick.
        for (auto it = events.begin() + 1; it != events.end(); ++it)
        {
            if (it->tick >= secondTimeSignatureTick)
            {
                events.insert (it, { it->tick, { 0xff, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08 } });
                break;
            }
        }

        events.push_back ({ lastTick, { 0xff, 0x2f, 0x00 } });
        return events;
    }

    void writeVariableLength (std::vector<uint8_t>& out, uint32_t value)
    {
        std::array<uint8_t, 4> groups {};
        int numGroups = 0;

        do
        {
            groups[(size_t) numGroups++] = static_cast<uint8_t> (value & 0x7f);
            value >>= 7;
        }
        while (value != 0);

        while (numGroups > 1)
            out.push_back (static_cast<uint8_t> (groups[(size_t) --numGroups] | 0x80));

        out.push_back (groups[0]);
    }

    void writeBigEndian (std::vector<uint8_t>& out, uint32_t value, int numBytes)
    {
        for (int shift = (numBytes - 1) * 8; shift >= 0; shift -= 8)
            out.push_back (static_cast<uint8_t> (value >> shift));
    }

    std::vector<uint8_t> render (const std::vector<Event>& events)
    {
        std::vector<uint8_t> track;
        int previousTick = 0;

        // Every message keeps its status byte: the file uses no running status.
        for (const auto& event : events)
        {
            writeVariableLength (track, static_cast<uint32_t> (event.tick - previousTick));
            track.insert (track.end(), event.bytes.begin(), event.bytes.end());
            previousTick = event.tick;
        }

        std::vector<uint8_t> file { 'M', 'T', 'h', 'd' };
        writeBigEndian (file, 6, 4);
        writeBigEndian (file, 0, 2); // format 0
        writeBigEndian (file, 1, 2); // one track
        writeBigEndian (file, ticksPerQuarterNote, 2);

        file.insert (file.end(), { 'M', 'T', 'r', 'k' });
        writeBigEndian (file, static_cast<uint32_t> (track.size()), 4);
        file.insert (file.end(), track.begin(), track.end());
        return file;
    }
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <output .mid file>\n";
        return 2;
    }

    const auto bytes = render (makePerformance());
    std::ofstream out (argv[1], std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
    out.close();

    if (! out)
    {
        std::cerr << "could not write " << argv[1] << "\n";
        return 1;
    }

    return 0;
}
