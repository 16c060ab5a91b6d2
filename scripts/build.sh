#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh [build-dir] [extra cmake args...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$here/build}"
shift || true
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_NOHASHDIR=1
export CCACHE_BASEDIR="$here"
jobs="${PLIM_JOBS:-$(nproc)}"
# Builds on one machine take turns: two at once only thrash its two cores.
exec 9>"${PLIM_BUILD_LOCK:-/tmp/plim-build.lock}"
flock 9
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$here" -B "$dir" -G Ninja "$@"
elif [ $# -gt 0 ]; then
    cmake "$dir" "$@"
fi
cmake --build "$dir" -j "$jobs"
