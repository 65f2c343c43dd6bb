#!/usr/bin/env bash
# Compares the CPU time of Kestrivel MIDI's run loop with that of a light sampled drum kit,
# Debian's avldrums.lv2, through our own LV2 host: the same 60-second performance (a note every
# 50 ms cycling over the kit's 28 notes, host transport at 120 bpm), then 60 seconds of silence
# with the transport running, each played through both plug-ins in turn, five pairs each. It
# prints every pair's ratio of run-loop CPU time (ours over the peer's) and their median. Only
# the plug-ins' audio-thread calls are timed, after both have loaded and sounded.
#
# Run by hand, on a quiet machine, after a release build:
#     bench/compare-peer.sh [BUILD_DIR]        (default: build)
# Environment: PAIRS (default 5), SECONDS_PLAYED (default 60), PEER_URI (default the stereo
# Black Pearl kit).

set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
host="$build/tools/lv2host/kestrivel-lv2bench"
bundle="$build/plugin/kestrivel_plugin_artefacts/Release/LV2/Kestrivel MIDI.lv2"
ours="https://varnholmics.example/plugins/kestrivel-midi"
peer="${PEER_URI:-http://gareus.org/oss/lv2/avldrums#BlackPearl}"
pairs="${PAIRS:-5}"
seconds="${SECONDS_PLAYED:-60}"

for needed in "$host" "$bundle"; do
    if [[ ! -e "$needed" ]]; then
        echo "missing $needed: build the release configuration first" >&2
        exit 1
    fi
done

if ! lv2ls 2>/dev/null | grep -qxF "$peer"; then
    echo "the peer plug-in <$peer> is not installed (Debian package avldrums.lv2)" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Our plug-in reads its settings and the factory kit the build generated, in folders of its own.
mkdir -p "$work/data-home/Varnholmics/Kestrivel"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<SETTINGS releaseNotesUrl=""/>\n' \
    > "$work/data-home/Varnholmics/Kestrivel/settings.xml"

"$host" write "$work/dense.mid" --seconds "$seconds" --interval-ms 50 --notes 28 --first-note 36 --tempo 120 > /dev/null
"$host" write "$work/silence.mid" --seconds "$seconds" --interval-ms 0 --tempo 120 > /dev/null

# The CPU seconds of one run of the loop. The display named does not exist: our plug-in's
# framework then runs without one, and no X server that comes and goes can end a run.
runLoopSeconds()
{
    local bundlePath="$1" uri="$2" midi="$3"
    DISPLAY=:424242 XDG_DATA_HOME="$work/data-home" XDG_DATA_DIRS="$build/content" \
        "$host" run "$bundlePath" "$uri" --midi "$midi" --seconds "$seconds" --tempo 120 2> "$work/stderr" \
        | sed -n 's/^run-loop cpu seconds \([0-9.]*\).*/\1/p' \
        || { cat "$work/stderr" >&2; return 1; }
}

median()
{
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for performance in dense silence; do
    ratios=()
    echo "== $performance: $pairs pairs of $seconds s"

    for ((pair = 1; pair <= pairs; ++pair)); do
        oursSeconds="$(runLoopSeconds "$bundle" "$ours" "$work/$performance.mid")"
        peerSeconds="$(runLoopSeconds - "$peer" "$work/$performance.mid")"

        if [[ -z "$oursSeconds" || -z "$peerSeconds" ]]; then
            echo "a run failed:" >&2
            cat "$work/stderr" >&2
            exit 1
        fi

        ratio="$(awk -v a="$oursSeconds" -v b="$peerSeconds" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 0) }')"
        ratios+=("$ratio")
        printf 'pair %d: ours %.4f s, peer %.4f s, ratio %s\n' "$pair" "$oursSeconds" "$peerSeconds" "$ratio"
    done

    printf '%s: median ratio of run-loop CPU time (ours / peer) %s\n' \
        "$performance" "$(printf '%s\n' "${ratios[@]}" | median)"
done
