#!/usr/bin/env bash
# Builds everything (plug-in bundle, unit tests, host tests) and runs the whole suite through CTest.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo_root/scripts/install-deps.sh"

build_dir="$repo_root/build/test"
cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_BUILD_TESTS=ON
cmake --build "$build_dir" -j "$jobs"

# Components and plug-in windows need a display; Xvfb gives them one without a screen.
cd "$build_dir"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" "$@"
