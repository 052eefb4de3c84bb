#!/usr/bin/env bash
# The AVX2 stage loops are compiled for AVX2 but linked into a plug-in that must load on any
# x86-64 CPU. So their object file may define nothing another part of the program could end up
# running on a CPU without AVX2: no static initializer (it runs at load), and no shared inline
# function or variable that is not specific to the AVX2 architecture (the linker keeps one copy
# of those, possibly this one, for every caller).
# Usage: check-avx2-isolation.sh OBJECT...   (the AVX2 object is picked from the list)
set -euo pipefail

object=""
for candidate in "$@"; do
    case "$candidate" in
        *StageLoopsAvx2*) object="$candidate" ;;
    esac
done

if [ -z "$object" ] || [ ! -f "$object" ]; then
    echo "no StageLoopsAvx2 object among the arguments" >&2
    exit 1
fi

symbols=$(gcc-nm -C --defined-only "$object")

if [ -z "$symbols" ]; then
    echo "$object defines no symbols: nothing was checked" >&2
    exit 1
fi

status=0

if grep -q "_GLOBAL__sub_I" <<<"$symbols"; then
    echo "static initializer in $object:" >&2
    grep "_GLOBAL__sub_I" <<<"$symbols" >&2
    status=1
fi

# Weak (W, V) and unique (u) definitions are shared between object files.
shared=$(awk '$2 ~ /^[WVu]$/' <<<"$symbols" | grep -v "xsimd::avx2" | grep -v "DW.ref.__gxx_personality_v0" || true)
if [ -n "$shared" ]; then
    echo "shared definitions in $object that are not specific to AVX2:" >&2
    echo "$shared" >&2
    status=1
fi

# grep reads to the end (no -q): stopping at the first match would end awk with SIGPIPE, which
# pipefail reports as a failed pipeline whenever awk had not finished writing.
if ! awk '$2 ~ /^[WT]$/' <<<"$symbols" | grep "halvex::stageloops::blend<xsimd::avx2" >/dev/null; then
    echo "$object holds no AVX2 stage loops" >&2
    status=1
fi

[ $status -eq 0 ] && echo "$object: only AVX2-specific code, no static initializers"
exit $status
