#!/usr/bin/env bash
# Runs one of the Windows programs under 64-bit Wine: scripts/wine-run.sh PROGRAM.exe [args...]
#
# Debian keeps wine64 in wine's library folder, off the PATH. The Wine prefix is
# WINEPREFIX (default ~/.cache/quilla-mini-plim/wine-prefix); it is made on the
# first run, without the Mono and Gecko installers. Wine's own diagnostics are
# off unless WINEDEBUG is set. The program's exit status is this script's.
#
# JUCE's windows crash under Wine when the prefix's Wine session was started
# without a display: give programs that open windows a DISPLAY, and a prefix of
# their own when something else in the same prefix runs without one.
set -euo pipefail
if [ $# -lt 1 ]; then
    echo "Usage: scripts/wine-run.sh PROGRAM.exe [ARGUMENT...]" >&2
    exit 2
fi
wine="$(command -v wine64 || true)"
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
if [ ! -x "$wine" ]; then
    echo "wine64 is not installed (scripts/windows-toolchain.sh installs it)." >&2
    exit 127
fi
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quilla-mini-plim/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64
mkdir -p "$(dirname "$WINEPREFIX")"
exec "$wine" "$@"
