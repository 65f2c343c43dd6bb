// The transport check: the host rolls for three seconds at 120 bpm, stops, locates to 0 while
// stopped and rolls again, with "Quantize" at 16n. Every hit a fader move fires must leave on the
// first grid line of the host's timeline after the move, in both rolls: the host's position is the
// time at which a block's output is heard, so the plug-in sends a quantised hit in the block that
// is heard at its grid line. The host tells its position every block or only when the transport
// changes (as Ardour does while stopped), with its beat or only with its bar and the beat within
// the bar (as Ardour does).

#include "HostRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
    constexpr double beatsPerMinute = 120.0;
    constexpr double firstRollSeconds = 3.0;
    constexpr double stopSeconds = 0.3;      // stopped where the first roll ended
    constexpr double locatedSeconds = 0.3;   // stopped at 0

    struct PositionStyle
    {
        const char* name;
        bool everyBlock;
        bool withBeat;
    };

    const PositionStyle positionStyles[] { { "a position with its beat every block", true, true },
                                           { "a position with its beat at each change", false, true },
                                           { "a position without its beat every block", true, false },
                                           { "a position without its beat at each change", false, false } };

    /** Where the host's transport is; changes take effect at the first block that starts at or
        after their time.
    */
    class TwoRolls
    {
    public:
        enum class Phase { firstRoll, stopped, located, secondRoll };

        TwoRolls (double sampleRateToUse, const PositionStyle& styleToUse)
            : sampleRate (sampleRateToUse),
              style (styleToUse)
        {
        }

        std::optional<BlockInput::Position> makePosition (int64_t blockStart)
        {
            const auto seconds = (double) blockStart / sampleRate;
            const auto wanted = seconds < firstRollSeconds ? Phase::firstRoll
                              : seconds < firstRollSeconds + stopSeconds ? Phase::stopped
                              : seconds < firstRollSeconds + stopSeconds + locatedSeconds ? Phase::located
                                                                                          : Phase::secondRoll;
            const auto changed = wanted != phase || blockStart == 0;

            if (changed && wanted == Phase::stopped)
                stoppedAt = blockStart;

            if (changed && wanted == Phase::secondRoll)
                secondRollStart = blockStart;

            phase = wanted;

            if (! changed && ! style.everyBlock)
                return std::nullopt;

            const auto timeline = phase == Phase::firstRoll ? blockStart
                                : phase == Phase::stopped ? stoppedAt
                                : phase == Phase::located ? 0
                                                          : blockStart - secondRollStart;

            BlockInput::Position position;
            position.frame = timeline;
            position.playing = phase == Phase::firstRoll || phase == Phase::secondRoll;
            position.beatsPerMinute = beatsPerMinute;
            position.beat = (double) timeline / sampleRate * beatsPerMinute / 60.0;
            position.withBeat = style.withBeat;
            return position;
        }

        int64_t getSecondRollStart() const  { return secondRollStart; }

    private:
        const double sampleRate;
        const PositionStyle& style;
        Phase phase = Phase::firstRoll;
        int64_t stoppedAt = 0, secondRollStart = -1;
    };

    bool playTwoRolls (const HostContext& context, const BlockPattern& pattern, const PositionStyle& style)
    {
        const auto& options = context.options;
        const auto sampleRate = options.sampleRate;
        const auto sixteenth = sampleRate * 60.0 / beatsPerMinute / 4.0;
        const auto at = [sampleRate] (double seconds) { return (int64_t) (sampleRate * seconds); };

        PluginInstance instance (context.plugin, context.plan, context.uridMap, context.urids, sampleRate, pattern.getMaximum());

        if (! instance.instantiate())
            return false;

        const auto fail = [&] (const std::string& what)
        {
            std::fprintf (stderr, "FAIL: %s at %g Hz, %s: %s\n", pattern.name.c_str(), sampleRate, style.name, what.c_str());
            return false;
        };

        // Each move lies 10 ms after a grid line, so that even the latest block that can deliver
        // it ends well before the next one. No move repeats an earlier value: this host runs far
        // faster than real time, and the plug-in's view of a parameter, which the framework asks
        // before it hands a change on, may still show an earlier value.
        const auto fader = instance.getParameterUrid (options.pluginUri.c_str(), "Fader");
        const auto quantize = instance.getParameterUrid (options.pluginUri.c_str(), "Quantize");
        const double moveSeconds[] = { 4 * 0.125 + 0.01, 10 * 0.125 + 0.01, 16 * 0.125 + 0.01, 21 * 0.125 + 0.01 };
        const float firstRollValues[] = { 1.0f, 0.02f, 0.6f, 0.04f };
        const float secondRollValues[] = { 0.97f, 0.06f, 0.55f, 0.08f };
        const auto secondRollFrom = at (firstRollSeconds + stopSeconds + locatedSeconds);

        std::multimap<int64_t, BlockInput::Parameter> moves { { 0, { quantize, 3.0f } } };

        for (size_t i = 0; i < std::size (moveSeconds); ++i)
        {
            moves.emplace (at (moveSeconds[i]), BlockInput::Parameter { fader, firstRollValues[i] });
            moves.emplace (secondRollFrom + at (moveSeconds[i]), BlockInput::Parameter { fader, secondRollValues[i] });
        }

        TwoRolls rolls (sampleRate, style);
        Recording recording;
        auto nextMove = moves.begin();
        size_t blockIndex = 0;
        const auto end = secondRollFrom + at (firstRollSeconds);

        for (int64_t blockStart = 0; blockStart < end;)
        {
            const auto numFrames = pattern.getLength (blockIndex++);
            BlockInput input;
            input.position = rolls.makePosition (blockStart);

            for (; nextMove != moves.end() && nextMove->first <= blockStart; ++nextMove)
                input.parameters.push_back (nextMove->second);

            if (! instance.run (input, numFrames))
                return fail ("the block at frame " + std::to_string (blockStart) + " failed");

            recording.add (instance, blockStart, numFrames);
            blockStart += numFrames;
        }

        // A move delivered at timeline position t reaches the engine at the host's time t plus the
        // latency, one chunk ahead of what is heard; its hits leave on the first grid line after that.
        const auto secondRollStart = rolls.getSecondRollStart();
        std::vector<double> expectedLines;

        for (const auto& [position, move] : moves)
        {
            if (move.property != fader)
                continue;

            const auto delivered = recording.getBlockStartFrom (position);
            const auto rollStart = delivered >= secondRollStart ? secondRollStart : 0;
            const auto line = std::floor ((double) (delivered - rollStart + options.expectedLatency) / sixteenth) + 1.0;
            expectedLines.push_back ((double) rollStart + line * sixteenth);
        }

        const auto isNear = [] (double line, int64_t position) { return std::abs ((double) position - line) <= 0.5; };
        const auto noteOns = recording.getNoteOnPositions();
        auto ok = true;

        for (const auto position : noteOns)
            if (std::none_of (expectedLines.begin(), expectedLines.end(), [&] (double line) { return isNear (line, position); }))
                ok = fail ("a hit at " + std::to_string (position) + " lies on no grid line it belongs to");

        for (const auto line : expectedLines)
            if (std::none_of (noteOns.begin(), noteOns.end(), [&] (int64_t position) { return isNear (line, position); }))
                ok = fail ("no hit on the grid line at " + std::to_string (line));

        return ok;
    }
} // namespace

bool runTransportCheck (const HostContext& context)
{
    if (context.options.expectedLatency < 0)
    {
        std::fprintf (stderr, "FAIL: the transport check needs --expect-latency\n");
        return false;
    }

    auto ok = true;

    for (const auto& pattern : context.options.blockPatterns)
    {
        for (const auto& style : positionStyles)
        {
            const auto passed = playTwoRolls (context, pattern, style);
            std::printf ("%s at %g Hz, %s: %s\n", pattern.name.c_str(), context.options.sampleRate, style.name, passed ? "ok" : "FAILED");
            ok = ok && passed;
        }
    }

    return ok;
}
