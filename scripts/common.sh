# Shared settings for the build scripts (sourced, not run).
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

# Lets ccache reuse objects across build folders and clones.
export CCACHE_BASEDIR="$repo_root"
export CCACHE_NOHASHDIR=1
