#!/usr/bin/env bash
# Runs a command on a virtual X server of its own. The server picks a free display number itself
# (-displayfd), so any number of these can start at once without racing for the same display.
set -euo pipefail

displayFile="$(mktemp)"
trap 'rm -f "$displayFile"; [ -n "${serverPid:-}" ] && kill "$serverPid" 2>/dev/null; wait 2>/dev/null || true' EXIT

Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$displayFile" 2>/dev/null &
serverPid=$!

for _ in $(seq 1 100); do
    [ -s "$displayFile" ] && break
    kill -0 "$serverPid" 2>/dev/null || { echo "the virtual X server did not start" >&2; exit 1; }
    sleep 0.05
done

[ -s "$displayFile" ] || { echo "the virtual X server gave no display number" >&2; exit 1; }

export DISPLAY=":$(head -n 1 "$displayFile")"
"$@"
