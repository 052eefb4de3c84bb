#!/usr/bin/env bash
# Builds everything (plug-in bundle, unit tests, host tests) and runs the whole suite through CTest,
# runs the DSP tests once more on the plain stage loops (HALVEX_FORCE_SCALAR, as on a CPU other than
# x86-64), fuzzes the state parser for a minute (scripts/fuzz.sh), then checks the Release bundle
# with the conformance tools (scripts/validate.sh) and in a real DAW (scripts/daw-check.sh).
# SKIP_CONFORMANCE=1 stops after the fuzzing.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo_root/scripts/install-deps.sh"

build_dir="$repo_root/build/test"
cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_BUILD_TESTS=ON
cmake --build "$build_dir" -j "$jobs"

# Components and plug-in windows need a display; Xvfb gives them one without a screen.
cd "$build_dir"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" "$@"

# The DSP tests alone (source/dsp and JUCE's audio modules), so the plain build costs little.
scalar_dir="$repo_root/build/scalar"
cmake -S "$repo_root" -B "$scalar_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_BUILD_TESTS=ON -DHALVEX_FORCE_SCALAR=ON
cmake --build "$scalar_dir" --target HalvexDspTests -j "$jobs"
"$scalar_dir/tests/HalvexDspTests_artefacts/RelWithDebInfo/HalvexDspTests"

# The state parser under libFuzzer with the sanitizers, for a minute.
"$repo_root/scripts/fuzz.sh"

if [ "${SKIP_CONFORMANCE:-0}" = 1 ]; then
    exit 0
fi

# Both steps run even when the first fails, so one run shows every fault.
status=0
"$repo_root/scripts/validate.sh" || status=1
"$repo_root/scripts/daw-check.sh" || status=1
exit "$status"
