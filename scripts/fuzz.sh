#!/usr/bin/env bash
# Builds the state parser's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz) and runs it from the seed corpus in tests/fuzz/seeds.
# By default it runs a fixed number of inputs from a fixed seed (FUZZ_RUNS, FUZZ_SEED; about a
# minute), so the test command is reproducible: a failure there fails the same way on any machine.
# FUZZ_SECONDS=N explores instead, for N seconds from a random seed. Any crash, leak, timeout or
# sanitizer report fails the run; the input that caused it is left in build/fuzz/findings.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo_root/scripts/install-deps.sh"

build_dir="$repo_root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$repo_root/tests/fuzz" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$jobs"

fuzzer="$build_dir/halvex-state-fuzzer_artefacts/RelWithDebInfo/halvex-state-fuzzer"

# New inputs the run finds go to a scratch corpus, never into the checked-in seeds.
corpus="$build_dir/corpus"
findings="$build_dir/findings"
rm -rf "$corpus" "$findings"
mkdir -p "$corpus" "$findings"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

if [ -n "${FUZZ_SECONDS:-}" ]; then
    limit=(-max_total_time="$FUZZ_SECONDS")
else
    limit=(-runs="${FUZZ_RUNS:-2000000}" -seed="${FUZZ_SEED:-1}")
fi

"$fuzzer" "${limit[@]}" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$repo_root/tests/fuzz/seeds"
