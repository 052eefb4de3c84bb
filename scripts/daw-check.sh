#!/usr/bin/env bash
# Runs the Release bundle inside a real DAW: Ardour 7, headless on its dummy backend, driven by
# tests/daw/halvex_in_ardour.lua (a track with Halvex, parameters set while the engine runs, the
# split-mode reset of Poly Control, a save and a reopen).
#
# Ardour runs with HOME in a temporary folder, so the user's own configuration, plug-in cache and
# plug-ins are never read or touched. BUNDLE=path/Halvex.vst3 checks that bundle without building.
# The log goes to build/daw-check/. Exit status 0 only when every check passed.
set -euo pipefail
source "$(dirname "$0")/common.sh"

if [ -z "${BUNDLE:-}" ]; then
    "$repo_root/scripts/install-deps.sh"
fi
source "$repo_root/scripts/release-bundle.sh"

ardour_lib=/usr/lib/ardour7
scanner="$ardour_lib/ardour-vst3-scanner"
if ! command -v ardour7-lua >/dev/null || [ ! -x "$scanner" ]; then
    echo "daw-check: Ardour 7 not found (ardour7-lua, $scanner): install Debian's ardour package (scripts/install-deps.sh does)" >&2
    exit 1
fi

log_dir="$repo_root/build/daw-check"
mkdir -p "$log_dir"
log="$log_dir/ardour.log"

work="$(mktemp -d "${TMPDIR:-/tmp}/halvex-daw-check.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A home of its own: Ardour's configuration and plug-in cache, and the plug-in's own files.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
unset VST3_PATH
mkdir -p "$HOME/.vst3"
ln -s "$bundle" "$HOME/.vst3/Halvex.vst3"

echo "daw-check: checking $bundle in $(ardour7-lua --version 2>/dev/null | head -n 1 || echo 'Ardour 7')"

start=$SECONDS
# Ardour offers only plug-ins its scanner has put in the cache.
if ! LD_LIBRARY_PATH="$ardour_lib" "$scanner" -f "$HOME/.vst3/Halvex.vst3" >"$log_dir/scanner.log" 2>&1; then
    echo "daw-check: Ardour's VST3 scanner failed on the bundle:" >&2
    sed 's/^/    /' "$log_dir/scanner.log" >&2
    exit 1
fi

# The run takes seconds; the limit only keeps a hang in Ardour or the plug-in from stalling CI.
# Line-buffered, so the log keeps every check made before a crash.
status=0
timeout --kill-after=10 300 stdbuf -oL ardour7-lua "$repo_root/tests/daw/halvex_in_ardour.lua" "$work/session" </dev/null >"$log" 2>&1 || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "daw-check: ardour7-lua did not finish within 300 s" >&2
fi

# The checks' own lines and whatever Ardour reported as going wrong; the rest stays in the log.
grep -E '^(PASS|FAIL|INFO):|\[(ERROR|FATAL)\]|[Ee]rror' "$log" || true
echo "daw-check: finished in $((SECONDS - start))s; log: $log"

summary="$(grep -E '^daw-check: [0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1 || true)"
if [ -z "$summary" ]; then
    # Stopped before its end (a crash or the time limit): what ran counts, and the stop fails.
    echo "daw-check: ardour7-lua stopped early (exit status $status) after the checks above"
    summary="daw-check: $(grep -c '^PASS:' "$log") passed, $(($(grep -c '^FAIL:' "$log") + 1)) failed"
fi
if [ "$status" -ne 0 ] || grep -q '^FAIL:' "$log"; then
    echo "daw-check: FAILED (ardour7-lua exit status $status)"
    echo "$summary"
    exit 1
fi
echo "$summary"
