#!/usr/bin/env bash
# Builds the plug-in in Release and installs Halvex.vst3 into the per-user VST3 folder and
# Halvex.lv2 into the per-user LV2 folder.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo_root/scripts/install-deps.sh"

build_dir="$repo_root/build/release"
cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DHALVEX_BUILD_TESTS=OFF
# Halvex_All is both formats as one target, so make can build their wrappers side by side (two
# targets named here would be built one after the other).
cmake --build "$build_dir" --target Halvex_All -j "$jobs"

artefacts="$build_dir/Halvex_artefacts/Release"

# VST3_PATH and LV2_PATH choose other folders; LV2_PATH may be a search path, whose first
# folder is the one installed into.
"$repo_root/scripts/install-bundle.sh" "$artefacts/VST3/Halvex.vst3" "${VST3_PATH:-$HOME/.vst3}"
lv2_folder="${LV2_PATH:-$HOME/.lv2}"
"$repo_root/scripts/install-bundle.sh" "$artefacts/LV2/Halvex.lv2" "${lv2_folder%%:*}"
