#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lv2host
{

/** The channel messages of a Standard MIDI File with their times in seconds, all tracks merged in
    time order, the file's tempo map applied. System exclusive and meta events other than tempo
    are skipped. */
class MidiFile
{
public:
    struct Event
    {
        double seconds = 0.0;
        uint8_t size = 0;
        std::array<uint8_t, 3> bytes {};
    };

    /** Reads a file; false, with a reason in getError(), for anything that is not a well-formed
        Standard MIDI File. */
    bool read (const std::string& path);

    /** Writes the channel messages, each at its time, as a single-track file at the given tempo
        with 480 ticks per beat. */
    static bool write (const std::string& path, const std::vector<Event>& events, double beatsPerMinute);

    const std::vector<Event>& getEvents() const noexcept  { return events; }
    const std::string& getError() const noexcept          { return error; }

private:
    bool parse (const std::vector<uint8_t>& data);

    std::vector<Event> events;
    std::string error;
};

} // namespace lv2host
