#!/usr/bin/env bash
# Builds the benchmark suite in Release and runs it. Extra arguments go to Google Benchmark, e.g.
# `scripts/bench.sh --benchmark_filter=Processor` or `--benchmark_repetitions=1`.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo_root/scripts/install-deps.sh"

build_dir="$repo_root/build/bench"
cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DHALVEX_BUILD_BENCH=ON
cmake --build "$build_dir" --target HalvexBench -j "$jobs"

# Timings are noisy on a busy machine: repeat, and read the medians (x_idle: CPU time over the
# idle path's at the same block size, from the same run).
args=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_color=false "$@")

# The visualizer cases build components, which want a display.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a "$build_dir/bench/HalvexBench" "${args[@]}"
fi
exec "$build_dir/bench/HalvexBench" "${args[@]}"
