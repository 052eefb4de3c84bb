# Sets `bundle` to the Release Halvex.vst3 (sourced, not run; needs common.sh first).
# With BUNDLE set, that bundle is used as it is and nothing is built, which saves the build while
# iterating on a check.
if [ -n "${BUNDLE:-}" ]; then
    bundle="$(realpath -m "$BUNDLE")"
else
    release_dir="$repo_root/build/release"
    cmake -S "$repo_root" -B "$release_dir" -DCMAKE_BUILD_TYPE=Release -DHALVEX_BUILD_TESTS=OFF >/dev/null
    cmake --build "$release_dir" --target Halvex_VST3 -j "$jobs"
    bundle="$release_dir/Halvex_artefacts/Release/VST3/Halvex.vst3"
fi

if [ ! -d "$bundle" ]; then
    echo "No plug-in bundle at $bundle" >&2
    exit 1
fi
