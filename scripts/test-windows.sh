#!/usr/bin/env bash
# Builds the Windows programs and their unit tests and runs them under Wine:
#   scripts/test-windows.sh [windows-build-dir] [linux-build-dir]
# (defaults build-win/ and build/). Cross-builds and packages with
# scripts/package-windows.sh; runs the unit tests with CTest under Wine on a
# private Xvfb display, leaving out those labelled posix-only; builds the Linux
# tree with scripts/build.sh when its plim is missing, then runs
# tests/windows/smoke.py (the installer included) against it, on a private Xvfb
# display and in a private Wine prefix.
# Exits non-zero when a test fails.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
win="$(realpath -m "${1:-$here/build-win}")"
linux="$(realpath -m "${2:-$here/build}")"
installer="$("$here/scripts/package-windows.sh" "$win" | grep -- '-win64\.exe$')"
status=0
echo "-- unit tests under Wine"
jobs="${PLIM_JOBS:-$(nproc)}"
# The tests' Wine prefix (see tests/CMakeLists.txt) is made first, on the display,
# before the tests run side by side in it.
export WINEPREFIX="$win/wine-prefix-tests"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$1/scripts/wine-run.sh" cmd /c ver >/dev/null 2>&1
    cd "$2"
    status=0
    if ! ctest -j "$3" -LE posix-only --output-on-failure; then
        # Under load Wine has been seen to kill a test program after its test passed
        # (CTest: "Subprocess killed", the test output complete). A failed test gets
        # one more run, alone; one that fails again fails the run.
        echo "-- again, alone: the tests that failed"
        ctest --rerun-failed --output-on-failure || status=1
    fi
    /usr/lib/wine/wineserver -k >/dev/null 2>&1
    exit $status' run-tests "$here" "$win" "$jobs" || status=1
unset WINEPREFIX
if [ ! -x "$linux/src/plim" ]; then
    "$here/scripts/build.sh" "$linux"
fi
echo "-- smoke tests under Wine"
python3 "$here/tests/windows/smoke.py" --win-build "$win" --linux-plim "$linux/src/plim" \
    --workdir "$win/smoke" --installer "$installer" || status=1
exit $status
