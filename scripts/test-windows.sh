#!/usr/bin/env bash
# Builds the Windows programs and smoke-tests them under Wine against the Linux build:
#   scripts/test-windows.sh [windows-build-dir] [linux-build-dir]
# (defaults build-win/ and build/). Cross-builds and packages with
# scripts/package-windows.sh, builds the Linux tree with scripts/build.sh when its
# plim is missing, then runs tests/windows/smoke.py (the installer included) on a
# private Xvfb display and in a private Wine prefix.
# Exits non-zero when a case fails.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
win="$(realpath -m "${1:-$here/build-win}")"
linux="$(realpath -m "${2:-$here/build}")"
installer="$("$here/scripts/package-windows.sh" "$win" | grep -- '-win64\.exe$')"
if [ ! -x "$linux/src/plim" ]; then
    "$here/scripts/build.sh" "$linux"
fi
exec python3 "$here/tests/windows/smoke.py" --win-build "$win" --linux-plim "$linux/src/plim" \
    --workdir "$win/smoke" --installer "$installer"
