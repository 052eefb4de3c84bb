#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent and non-interactive:
# packages already present are skipped, so a second run costs nothing. HALVEX_SKIP_DEPS=1 skips
# it all, for those who manage their packages themselves.
set -euo pipefail

if [ "${HALVEX_SKIP_DEPS:-0}" = 1 ]; then
    exit 0
fi

packages=(
    build-essential cmake pkg-config ccache
    juce-modules-source
    libxsimd-dev
    # What JUCE's modules take as built here: ALSA (audio devices), FreeType, libpng, libjpeg and
    # zlib (Debian's JUCE uses the system's) and the X11 headers. No web browser, curl, OpenGL, or
    # JUCE's FLAC and Vorbis readers (Debian's juce-modules-source still pulls those in itself).
    libasound2-dev libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libsndfile1-dev  # halvex-render's audio files
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev  # the state parser's fuzz target (libFuzzer and the sanitizers)
    lilv-utils liblilv-dev lv2-dev sordi  # the LV2 bundle checks (tests/lv2)
    xvfb xauth imagemagick  # a virtual display for the window tests, and its photographs
    xdotool  # moves the real pointer for the host window's gesture test
    ardour  # a real DAW for scripts/daw-check.sh (ardour7-lua, headless)
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
