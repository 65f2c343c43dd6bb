/*
 * Turns a Standard MIDI File into channel messages timed in seconds, and writes such messages back
 * as a file. Reading loads the whole file, walks its chunks with a bounds-checked Reader, and
 * collects ticked events and tempo changes from every track before any tick becomes seconds. That
 * order matters because a tempo in one track also times the events of the others. Writing goes the
 * other way, from seconds to ticks at one fixed tempo, and uses no state of the object.
 */
#include "MidiFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

namespace lv2host
{

namespace
{
    constexpr uint32_t microsecondsPerBeatAt120 = 500000;
    constexpr uint16_t ticksPerBeatWritten = 480;

    /** Reads big-endian numbers and variable-length quantities, refusing to run past the end. */
    class Reader
    {
    public:
        Reader (const std::vector<uint8_t>& dataToRead, size_t start, size_t end) : data (dataToRead), position (start), limit (end) {}

        bool atEnd() const noexcept  { return position >= limit; }
        size_t getPosition() const noexcept  { return position; }

        bool byte (uint8_t& value)
        {
            if (position >= limit)
                return false;

            value = data[position++];
            return true;
        }

        // Each byte shifts the earlier ones up by eight bits, so 0x01 0xe0 read as two bytes gives
        // 480. The callers ask for at most four, which is what value can hold.
        bool number (uint32_t& value, int bytes)
        {
            value = 0;

            for (int i = 0; i < bytes; ++i)
            {
                uint8_t b = 0;

                if (! byte (b))
                    return false;

                value = (value << 8) | b;
            }

            return true;
        }

        // Seven bits come from each byte, and a set top bit says another follows: 0x81 0x48 gives
        // (1 << 7) | 0x48 = 200. A fourth byte that still has its top bit set is refused, since
        // the format allows no longer quantity.
        bool variableLength (uint32_t& value)
        {
            value = 0;

            for (int i = 0; i < 4; ++i)
            {
                uint8_t b = 0;

                if (! byte (b))
                    return false;

                value = (value << 7) | (b & 0x7f);

                if ((b & 0x80) == 0)
                    return true;
            }

            return false;
        }

        bool skip (uint32_t bytes)
        {
            // Comparing with what is left, rather than adding to position first, keeps a huge size
            // from wrapping round. It relies on position not being past limit.
            if (limit - position < bytes)
                return false;

            position += bytes;
            return true;
        }

    private:
        const std::vector<uint8_t>& data;
        size_t position;
        size_t limit;
    };

    // Program change (0xc0) and channel pressure (0xd0) carry one data byte, the other channel
    // messages two. Only statuses below 0xf0 may come here, which parse makes sure of first.
    int dataBytesOf (uint8_t status) noexcept
    {
        switch (status & 0xf0)
        {
            case 0xc0:
            case 0xd0:  return 1;
            default:    return 2;
        }
    }

    void putNumber (std::vector<uint8_t>& out, uint32_t value, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            out.push_back (static_cast<uint8_t> (value >> (8 * i)));
    }

    void putVariableLength (std::vector<uint8_t>& out, uint32_t value)
    {
        // Five groups of seven bits cover all 32 bits of value. They are gathered lowest first and
        // written highest first, so 200 is stored as 0x48, 0x01 and comes out as 0x81 0x48; zero
        // still gives one byte.
        uint8_t groups[5];
        int count = 0;

        do
        {
            groups[count++] = static_cast<uint8_t> (value & 0x7f);
            value >>= 7;
        } while (value != 0);

        while (count > 1)
            out.push_back (static_cast<uint8_t> (groups[--count] | 0x80));

        out.push_back (groups[0]);
    }
}

bool MidiFile::read (const std::string& path)
{
    events.clear();
    std::ifstream file (path, std::ios::binary);

    if (! file)
    {
        error = "cannot open " + path;
        return false;
    }

    const std::vector<uint8_t> data ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
    return parse (data);
}

bool MidiFile::parse (const std::vector<uint8_t>& data)
{
    // Every failure goes through here, so a caller never sees the events of a half-read file.
    const auto fail = [this] (const char* reason) { error = reason; events.clear(); return false; };

    Reader header (data, 0, data.size());
    uint32_t chunk = 0, length = 0, format = 0, tracks = 0, division = 0;

    if (! header.number (chunk, 4) || chunk != 0x4d546864 || ! header.number (length, 4) || length < 6
        || ! header.number (format, 2) || ! header.number (tracks, 2) || ! header.number (division, 2))
        return fail ("not a Standard MIDI File");

    if (format > 1)
        return fail ("only MIDI file formats 0 and 1 are played");

    // A set top bit marks a division in SMPTE frames, which has no beats for the tempo map to work
    // on. Zero is refused because the ticks are divided by it below.
    if (division == 0 || (division & 0x8000) != 0)
        return fail ("only files timed in ticks per beat are played");

    struct TickedEvent
    {
        uint64_t tick;
        size_t order;
        Event event;
    };

    std::vector<TickedEvent> ticked;
    // The entry at tick 0 gives the file 120 beats per minute until it says otherwise; a tempo
    // event at tick 0 replaces it.
    std::map<uint64_t, uint32_t> tempoAtTick { { 0, microsecondsPerBeatAt120 } };
    // The header's own length is used, so a header longer than six bytes is stepped over
    // correctly.
    auto trackStart = 8 + static_cast<size_t> (length);

    for (uint32_t track = 0; track < tracks; ++track)
    {
        Reader chunkHeader (data, trackStart, data.size());

        if (! chunkHeader.number (chunk, 4) || ! chunkHeader.number (length, 4) || data.size() - chunkHeader.getPosition() < length)
            return fail ("a track runs past the end of the file");

        const auto bodyStart = chunkHeader.getPosition();
        // The next chunk is found from this one's length alone, so neither a chunk of another type
        // nor an early end of track can put the walk out of step.
        trackStart = bodyStart + length;

        if (chunk != 0x4d54726b)
            continue;

        Reader body (data, bodyStart, trackStart);
        uint64_t tick = 0;
        // Running status starts afresh in each track; zero means no status has been seen yet.
        uint8_t runningStatus = 0;

        while (! body.atEnd())
        {
            uint32_t delta = 0;
            uint8_t first = 0;

            if (! body.variableLength (delta) || ! body.byte (first))
                return fail ("a track ends inside an event");

            tick += delta;

            if (first == 0xff)
            {
                uint8_t type = 0;
                uint32_t size = 0;

                if (! body.byte (type) || ! body.variableLength (size))
                    return fail ("a meta event is cut short");

                if (type == 0x51 && size == 3)
                {
                    uint32_t tempo = 0;

                    if (! body.number (tempo, 3))
                        return fail ("a tempo event is cut short");

                    // A tempo of zero would stop time, so it is passed over and the one before it
                    // holds on.
                    if (tempo > 0)
                        tempoAtTick[tick] = tempo;
                }
                else if (! body.skip (size))
                {
                    return fail ("a meta event runs past its track");
                }

                // End of track: whatever is left of the chunk is ignored.
                if (type == 0x2f)
                    break;

                continue;
            }

            if (first == 0xf0 || first == 0xf7)
            {
                uint32_t size = 0;

                if (! body.variableLength (size) || ! body.skip (size))
                    return fail ("a system exclusive event runs past its track");

                continue;
            }

            Event event;
            uint8_t status = first;
            int alreadyRead = 0;

            // A first byte without its top bit is already data, and the last channel status
            // applies again. After 0x90 0x3c 0x64, the bytes 0x40 0x64 are read as 0x90 0x40 0x64,
            // with only one byte left to fetch.
            if ((first & 0x80) == 0)
            {
                if (runningStatus == 0)
                    return fail ("a data byte comes before any status");

                status = runningStatus;
                event.bytes[1] = first;
                alreadyRead = 1;
            }

            if (status >= 0xf0)
                return fail ("a system common message inside a track");

            runningStatus = status;
            event.bytes[0] = status;
            event.size = static_cast<uint8_t> (1 + dataBytesOf (status));

            for (int i = 1 + alreadyRead; i < event.size; ++i)
                if (! body.byte (event.bytes[static_cast<size_t> (i)]))
                    return fail ("a channel message is cut short");

            ticked.push_back ({ tick, ticked.size(), event });
        }
    }

    // The tracks were appended one after another. A stable sort keeps events of the same tick in
    // track order, and in file order within a track.
    std::stable_sort (ticked.begin(), ticked.end(), [] (const TickedEvent& a, const TickedEvent& b) { return a.tick < b.tick; });

    // Seconds follow the tempo map: each tempo holds from its tick to the next one's.
    for (auto& entry : ticked)
    {
        double seconds = 0.0;
        uint64_t from = 0;
        uint32_t tempo = microsecondsPerBeatAt120;

        // Adds up the whole stretches before the event; the line after the loop adds the last,
        // partial one. With division 480, tempo 500000 from tick 0 and 250000 from tick 960, an
        // event at tick 1440 gets 1.0 + 0.25 = 1.25 seconds.
        for (const auto& [tick, microseconds] : tempoAtTick)
        {
            if (tick > entry.tick)
                break;

            seconds += static_cast<double> (tick - from) * tempo * 1.0e-6 / division;
            from = tick;
            tempo = microseconds;
        }

        seconds += static_cast<double> (entry.tick - from) * tempo * 1.0e-6 / division;
        entry.event.seconds = seconds;
        events.push_back (entry.event);
    }

    error.clear();
    return true;
}

bool MidiFile::write (const std::string& path, const std::vector<Event>& eventsToWrite, double beatsPerMinute)
{
    // Written as a negation so that a NaN tempo is refused as well.
    if (! (beatsPerMinute > 0.0))
        return false;

    const auto microsecondsPerBeat = static_cast<uint32_t> (std::lround (60.0e6 / beatsPerMinute));
    // Uses the rounded tempo that goes into the file, so ticks and tempo agree. At 120 beats per
    // minute this is 480 * 1000000 / 500000 = 960 ticks per second.
    const auto ticksPerSecond = ticksPerBeatWritten * 1.0e6 / microsecondsPerBeat;

    std::vector<uint8_t> track;
    putVariableLength (track, 0);
    track.insert (track.end(), { 0xff, 0x51, 0x03 });
    putNumber (track, microsecondsPerBeat, 3);

    uint64_t lastTick = 0;

    for (const auto& event : eventsToWrite)
    {
        // Each tick is rounded from the absolute time, so rounding errors do not add up from event
        // to event. Negative times become 0, and an event earlier than the one before it is
        // written at that one's tick, since a delta cannot be negative.
        const auto tick = static_cast<uint64_t> (std::llround (std::max (0.0, event.seconds) * ticksPerSecond));
        putVariableLength (track, static_cast<uint32_t> (std::max (tick, lastTick) - lastTick));
        lastTick = std::max (tick, lastTick);
        track.insert (track.end(), event.bytes.begin(), event.bytes.begin() + event.size);
    }

    putVariableLength (track, 0);
    track.insert (track.end(), { 0xff, 0x2f, 0x00 });

    std::vector<uint8_t> file { 'M', 'T', 'h', 'd' };
    putNumber (file, 6, 4);
    putNumber (file, 0, 2);
    putNumber (file, 1, 2);
    putNumber (file, ticksPerBeatWritten, 2);
    file.insert (file.end(), { 'M', 'T', 'r', 'k' });
    // The track is built in full before this point because its length has to precede it.
    putNumber (file, static_cast<uint32_t> (track.size()), 4);
    file.insert (file.end(), track.begin(), track.end());

    std::ofstream out (path, std::ios::binary);
    out.write (reinterpret_cast<const char*> (file.data()), static_cast<std::streamsize> (file.size()));
    return static_cast<bool> (out);
}

} // namespace lv2host
