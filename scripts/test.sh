#!/usr/bin/env bash
# Runs every test of Kestrivel MIDI: the main build, then the runtime and patch tests again under
# AddressSanitizer (with the external-module loader built in) and under ThreadSanitizer.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTRIVEL_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

configure()
{
    local dir="$1"
    shift

    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$dir" "$@"
    fi
}

run_suite()
{
    local dir="$1"
    shift
    cmake --build "$dir" --parallel "$jobs"
    (cd "$dir" && ctest --output-on-failure --parallel "$jobs" "$@")
}

configure "$build" -DCMAKE_BUILD_TYPE=Release
run_suite "$build"

sanitized=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIVEL_BUILD_PLUGIN=OFF -DKESTRIVEL_BUILD_BENCHMARKS=OFF)

configure "$root/build-asan" "${sanitized[@]}" -DKESTRIVEL_SANITIZER=address -DTESSERA_EXTERNAL_LOADER=ON
ASAN_OPTIONS=detect_leaks=1 run_suite "$root/build-asan"

configure "$root/build-tsan" "${sanitized[@]}" -DKESTRIVEL_SANITIZER=thread
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_suite "$root/build-tsan"
