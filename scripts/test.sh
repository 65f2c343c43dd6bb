#!/usr/bin/env bash
# Runs every test of Kestrivel MIDI, in the configurations of CMakePresets.json: the release build
# (KESTRIVEL_BUILD_DIR, default build/), then the whole product and every test again under
# AddressSanitizer with UndefinedBehaviorSanitizer (clang, with the external-module loader built in,
# in build-asan/) and under ThreadSanitizer (in build-tsan/). CMAKE_BUILD_PARALLEL_LEVEL and
# CTEST_PARALLEL_LEVEL set how many jobs run at once (default: one per processor).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${KESTRIVEL_BUILD_DIR:-$root/build}")"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

cd "$root"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset release -B "$build"
fi

cmake --build "$build"
ctest --test-dir "$build" --output-on-failure

for preset in asan tsan; do
    if [ ! -f "$root/build-$preset/CMakeCache.txt" ]; then
        cmake --preset "$preset"
    fi

    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
