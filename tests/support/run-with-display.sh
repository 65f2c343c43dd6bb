#!/usr/bin/env bash
# Runs a command on a virtual X server of its own. The display number is taken far above :0,
# because JUCE talks to :0 when DISPLAY is not set, and a test that needs no display must never
# meet a server of another test there. A server that finds its number taken (its lock file is
# made atomically) exits at once, and the next number is tried, so any number of these can start
# at once.
#
# There is no window manager on it, so the atoms one would have made (WM_STATE, WM_PROTOCOLS, the
# _NET_WM_* names) are made here: JUCE looks them up without creating them and, finding none, sends
# requests naming atom 0, which the server refuses with an error that ends the program. The server
# keeps them because it does not reset when this first client leaves (-noreset).
set -euo pipefail

trap '[ -n "${serverPid:-}" ] && kill "$serverPid" 2>/dev/null; wait 2>/dev/null || true' EXIT

startServer()
{
    local number="$1"
    Xvfb ":$number" -screen 0 1920x1200x24 -nolisten tcp -noreset 2>/dev/null &
    serverPid=$!

    # The server that answers must be ours: a server of another run may hold the number while
    # ours is still finding that out. The lock file names the process that holds the display.
    for _ in $(seq 1 200); do
        kill -0 "$serverPid" 2>/dev/null || { serverPid=""; return 1; }

        if DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then
            [ "$(tr -d ' \n' < "/tmp/.X$number-lock" 2>/dev/null)" = "$serverPid" ] && return 0
            break
        fi

        sleep 0.05
    done

    kill "$serverPid" 2>/dev/null
    serverPid=""
    return 1
}

first=$((1000 + RANDOM % 4000))
started=""

for offset in $(seq 0 49); do
    if startServer $((first + offset)); then
        started=$((first + offset))
        break
    fi
done

[ -n "$started" ] || { echo "the virtual X server did not start" >&2; exit 1; }

export DISPLAY=":$started"

windowManagerAtoms=(
    WM_STATE WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE
    _NET_WM_PING _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR
    _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_COMBO _NET_WM_ALLOWED_ACTIONS
    _NET_FRAME_EXTENTS)
# Each value names an atom, and setting it creates the atom.
for atom in "${windowManagerAtoms[@]}"; do
    xprop -root -format _TEST_DISPLAY_ATOMS 32a -set _TEST_DISPLAY_ATOMS "$atom"
done

"$@"
