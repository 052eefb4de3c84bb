#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent and non-interactive:
# packages already present are skipped, so a second run costs nothing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev libxsimd-dev
    libflac-dev libvorbis-dev ladspa-sdk
    libsndfile1-dev
    lilv-utils liblilv-dev lv2-dev sordi
    libfreetype-dev libasound2-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libgl-dev libcurl4-gnutls-dev libgtk-3-dev libwebkit2gtk-4.0-dev
    xvfb xauth x11-apps imagemagick xdotool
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
