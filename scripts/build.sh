#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh [build-dir] [extra cmake args...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$here/build}"
shift || true
. "$here/scripts/environment.sh"
exec 9>"$build_lock"
flock 9
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$here" -B "$dir" -G Ninja "$@"
elif [ $# -gt 0 ]; then
    cmake "$dir" "$@"
fi
cmake --build "$dir" -j "$build_jobs"
