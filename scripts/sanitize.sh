#!/usr/bin/env bash
# Builds the tests with sanitizers and runs them: `scripts/sanitize.sh address` (AddressSanitizer
# with UndefinedBehaviorSanitizer) or `scripts/sanitize.sh thread` (ThreadSanitizer).
set -euo pipefail
source "$(dirname "$0")/common.sh"

kind="${1:-address}"
case "$kind" in
    address) sanitizers="address,undefined" ;;
    thread) sanitizers="thread" ;;
    *) echo "usage: $0 [address|thread]" >&2; exit 2 ;;
esac

"$repo_root/scripts/install-deps.sh"

build_dir="$repo_root/build/sanitize-$kind"
cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_BUILD_TESTS=ON -DHALVEX_SANITIZE="$sanitizers"
cmake --build "$build_dir" -j "$jobs"

# JUCE's leak detectors already report leaks; LeakSanitizer would also flag the X11 libraries.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The framework's own races, each explained in the file; TSAN_SUPPRESSIONS names another file.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=${TSAN_SUPPRESSIONS:-$repo_root/tests/sanitize/thread.supp}"

cd "$build_dir"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure "${@:2}"
