#!/usr/bin/env bash
# Checks the Release bundle with the two conformance tools hosts and developers use: Steinberg's
# VST3 validator in extensive mode, then pluginval at strictness 10 with randomised test order and
# values, once per fixed seed (a seed reproduces a run only together with --randomise).
#
# Tools come from VST3_VALIDATOR / PLUGINVAL, else PATH, else shared/tools/bin beside the repo (../shared)
# or beside one of the folders it sits in, for a checkout made a level deeper.
# BUNDLE=path/Halvex.vst3 checks that bundle without building; SEEDS="0x1 0x2" picks the seeds.
# Logs go to build/validate/. Exit status 0 only when every run passed.
set -euo pipefail
source "$(dirname "$0")/common.sh"

if [ -z "${BUNDLE:-}" ]; then
    "$repo_root/scripts/install-deps.sh"
fi
source "$repo_root/scripts/release-bundle.sh"

# The first three seeds each made a run fail on state restore once; the others widen the net.
seeds=(${SEEDS:-0x5e2e8ad 0x1a0768b 0x46e45e1 0x2c9f3a1 0x7b41d05 0x13d2e6f 0x5a0c7b3 0x6f18e42})

shared_tool() {
    local dir="$repo_root"
    while [ "$dir" != "/" ]; do
        dir="$(dirname "$dir")"
        if [ -x "$dir/shared/tools/bin/$1" ]; then
            realpath "$dir/shared/tools/bin/$1"
            return 0
        fi
    done
    return 1
}

find_tool() {
    local name="$1" variable="$2"
    local chosen="${!variable:-}"
    if [ -n "$chosen" ]; then
        if [ ! -x "$chosen" ]; then
            echo "validate: $variable=$chosen is not an executable file" >&2
            return 1
        fi
        echo "$chosen"
    elif command -v "$name" >/dev/null; then
        command -v "$name"
    elif shared_tool "$name"; then
        :
    else
        echo "validate: $name not found: set $variable to its path, put it on PATH, or place it in $(realpath -m "$repo_root/../shared/tools/bin")" >&2
        return 1
    fi
}

validator="$(find_tool vst3-validator VST3_VALIDATOR)"
pluginval="$(find_tool pluginval PLUGINVAL)"

log_dir="$repo_root/build/validate"
mkdir -p "$log_dir"
rm -f "$log_dir"/*.log

# The plug-in and the tools may write settings and preset folders under HOME: give them a
# temporary one, so the user's own files are never touched.
work="$(mktemp -d "${TMPDIR:-/tmp}/halvex-validate.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$HOME"

passed=0
failed=0
failures=()

# Prints a log's failure lines under the name of the test they belong to: pluginval opens a test
# with "Starting tests in: ...", the validator with "[Test name]" and closes it with "[Succeeded]"
# or "[XXXXXXX Failed]".
show_failures() {
    awk '
        /^FAILURE$/ { test = "" }
        /^Starting tests in: / || (/^\[.+\]$/ && !/^\[(Succeeded|.*Failed)\]$/) { test = $0; shown = 0; next }
        /^!!! |FAILED|^FAILURE|^ERROR|Failed\]$|[Ee]xception|[Cc]rash|Segmentation/ {
            if (test != "" && !shown) { print test; shown = 1 }
            print
        }
    ' "$1" | head -n 60
}

record() {
    local name="$1" status="$2" log="$3" seconds="$4"
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        echo "validate: $name passed (${seconds}s)"
    else
        failed=$((failed + 1))
        failures+=("$name")
        echo "validate: $name FAILED with status $status (${seconds}s); log: $log"
        show_failures "$log" | sed 's/^/    /'
    fi
}

echo "validate: checking $bundle"

log="$log_dir/vst3-validator.log"
start=$SECONDS
status=0
"$validator" -e "$bundle" >"$log" 2>&1 || status=$?
# Exit status 0 with failures counted would still be a failure.
if [ "$status" -eq 0 ] && ! grep -Eq 'Result: [0-9]+ tests passed, 0 tests failed' "$log"; then
    status=1
fi
grep -E 'Result: ' "$log" | tail -n 1 | sed 's/^/validate: vst3-validator /' || true
record "vst3-validator -e" "$status" "$log" $((SECONDS - start))

# GUI tests need a display: a virtual one, so runs are alike everywhere and open no windows.
display=(xvfb-run -a -s "-screen 0 1280x1024x24")

for seed in "${seeds[@]}"; do
    log="$log_dir/pluginval-$seed.log"
    start=$SECONDS
    status=0
    "${display[@]}" "$pluginval" --strictness-level 10 --randomise --random-seed "$seed" \
        --validate "$bundle" >"$log" 2>&1 || status=$?
    record "pluginval --random-seed $seed" "$status" "$log" $((SECONDS - start))
done

if [ "$failed" -ne 0 ]; then
    printf 'validate: FAILED: %s\n' "${failures[@]}"
fi
echo "validate: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
