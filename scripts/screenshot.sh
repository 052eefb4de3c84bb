#!/usr/bin/env bash
# Opens the editor in a window of the VST3 test host on a virtual X display and saves what the
# screen shows to docs/editor.png (or the file given as the first argument), with the mouse over
# a slider to editor-readout.png beside it, and the window at 200 % to editor-200.png beside it.
# BUILD_DIR chooses the build folder (default build/screenshot).
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo_root/scripts/install-deps.sh"

build_dir="${BUILD_DIR:-$repo_root/build/screenshot}"
picture="$(realpath -m "${1:-$repo_root/docs/editor.png}")"

cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_BUILD_TESTS=ON
cmake --build "$build_dir" --target HalvexHostTests -j "$jobs"

mkdir -p "$(dirname "$picture")"
cd "$build_dir"
HALVEX_EDITOR_SCREENSHOT="$picture" HALVEX_EDITOR_SCREENSHOT_200="$(dirname "$picture")/editor-200.png" \
    xvfb-run -a -s "-screen 0 2048x1024x24" \
    "$build_dir/tests/host/HalvexHostTests_artefacts/RelWithDebInfo/HalvexHostTests" \
    --gtest_filter='*EditorShowsInAHostWindow*'

echo "Saved $picture, $(dirname "$picture")/editor-readout.png and $(dirname "$picture")/editor-200.png"
