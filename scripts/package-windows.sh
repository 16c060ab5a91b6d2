#!/usr/bin/env bash
# Builds the Windows installer and the portable zip: scripts/package-windows.sh [build-dir]
# Cross-builds (scripts/build-windows.sh, default folder build-win/) and has
# CPack make quilla-mini-plim-<version>-win64.exe (NSIS) and
# quilla-mini-plim-<version>-win64.zip in <build-dir>/package/; prints their paths.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(realpath -m "${1:-$here/build-win}")"
"$here/scripts/build-windows.sh" "$dir" >&2
rm -rf "$dir/package"
(cd "$dir" && nice -n 10 cpack -B "$dir/package" >&2)
ls "$dir"/package/*-win64.exe "$dir"/package/*-win64.zip
