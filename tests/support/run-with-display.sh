#!/usr/bin/env bash
# Runs a command on a virtual X server of its own. The server picks a free display number itself
# (-displayfd), so any number of these can start at once without racing for the same display.
#
# There is no window manager on it, so the atoms one would have made (WM_STATE, WM_PROTOCOLS, the
# _NET_WM_* names) are made here: JUCE looks them up without creating them and, finding none, sends
# requests naming atom 0, which the server refuses with an error that ends the program. The server
# keeps them because it does not reset when this first client leaves (-noreset).
set -euo pipefail

displayFile="$(mktemp)"
trap 'rm -f "$displayFile"; [ -n "${serverPid:-}" ] && kill "$serverPid" 2>/dev/null; wait 2>/dev/null || true' EXIT

Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$displayFile" 2>/dev/null &
serverPid=$!

for _ in $(seq 1 100); do
    [ -s "$displayFile" ] && break
    kill -0 "$serverPid" 2>/dev/null || { echo "the virtual X server did not start" >&2; exit 1; }
    sleep 0.05
done

[ -s "$displayFile" ] || { echo "the virtual X server gave no display number" >&2; exit 1; }

export DISPLAY=":$(head -n 1 "$displayFile")"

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
