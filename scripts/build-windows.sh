#!/usr/bin/env bash
# Cross-builds the editor and plim for 64-bit Windows:
#   scripts/build-windows.sh [build-dir] [extra cmake args...]
# Installs the toolchain and builds the static image libraries when missing
# (scripts/windows-toolchain.sh), then configures the tree (default build-win/)
# with the MinGW-w64 toolchain file and builds it: at low priority, with at most
# two jobs, and taking turns with the other builds on the machine.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(realpath -m "${1:-$here/build-win}")"
shift || true
deps="$("$here/scripts/windows-toolchain.sh" | tail -n 1)"
. "$here/scripts/environment.sh"
((build_jobs > 2)) && build_jobs=2
exec 9>"$build_lock"
flock 9
if [ ! -f "$dir/build.ninja" ]; then
    nice -n 10 cmake -S "$here" -B "$dir" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DPLIM_WIN_DEPS="$deps" -DGTest_DIR="$deps/lib/cmake/GTest" \
        -DPLIM_BUILD_BENCH=OFF "$@"
elif [ $# -gt 0 ]; then
    nice -n 10 cmake "$dir" "$@"
fi
nice -n 10 cmake --build "$dir" -j "$build_jobs"
