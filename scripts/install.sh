#!/usr/bin/env bash
# Builds the plug-in in Release and installs Halvex.vst3 into the per-user VST3 folder.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo_root/scripts/install-deps.sh"

build_dir="$repo_root/build/release"
cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DHALVEX_BUILD_TESTS=OFF
cmake --build "$build_dir" --target Halvex_VST3 -j "$jobs"

bundle="$build_dir/Halvex_artefacts/Release/VST3/Halvex.vst3"
destination="${VST3_PATH:-$HOME/.vst3}"
mkdir -p "$destination"

# Copy next to the target first, so an interrupted copy never leaves half a bundle installed.
staging="$destination/.Halvex.vst3.partial"
rm -rf "$staging"
cp -R "$bundle" "$staging"
rm -rf "$destination/Halvex.vst3"
mv "$staging" "$destination/Halvex.vst3"

echo "Installed Halvex.vst3 to $destination/Halvex.vst3"
