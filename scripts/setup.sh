#!/usr/bin/env bash
# Sets up a fresh Debian machine for Kestrivel MIDI: installs every package the product needs,
# then configures, builds and installs the plug-ins (into ~/.vst3 and ~/.lv2) and their factory
# content: as root into /usr/local/share, one of the system data folders the plug-in reads, and
# otherwise into ~/.local/share, the user's own data folder, where the plug-in looks next.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${KESTRIVEL_BUILD_DIR:-$root/build}")"

packages=(
    build-essential cmake pkg-config git python3
    clang-14 libclang-rt-14-dev
    juce-modules-source juce-tools
    nlohmann-json3-dev libexpat1-dev libconcurrentqueue-dev libreaderwriterqueue-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libcurl4-openssl-dev libflac-dev libvorbis-dev libogg-dev libsndfile1-dev
    libasound2-dev libjack-jackd2-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libxrender-dev libxtst-dev
    libfreetype-dev libfontconfig1-dev libgl1-mesa-dev libglu1-mesa-dev
    fonts-dejavu-core xvfb xauth x11-utils xdg-utils
    liblilv-dev lilv-utils lv2-dev
    groff poppler-utils
    ardour ardour-lv2-plugins
    # the drum sampler that bench/compare-peer.sh measures the plug-in against
    avldrums.lv2
)

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${packages[@]}"

if [ "$(id -u)" -eq 0 ]; then prefix="/usr/local"; else prefix="$HOME/.local"; fi

cd "$root"
cmake --preset release -B "$build" -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build "$build" --parallel "$(nproc)"
cmake --install "$build"
