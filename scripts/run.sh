#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor. Without a display it
# runs the editor under Xvfb and keeps a screenshot of it up to date.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" "$here/build"
app="$here/build/src/quilla-mini-plim"

if [ -n "${DISPLAY:-}" ]; then
    exec "$app" "$@"
fi

shot="${PLIM_SCREENSHOT:-$here/build/screenshot.png}"
# Xvfb picks a free display number and tells it through a pipe.
exec 8< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null)
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
read -r -t 10 number <&8 || { echo "Xvfb did not start." >&2; exit 1; }
export DISPLAY=":$number"
echo "No display found: the editor runs under Xvfb on $DISPLAY."
echo "A screenshot of the screen is written to $shot every 2 seconds;"
echo "drive it with e.g. DISPLAY=$DISPLAY xdotool, and stop it with Ctrl+C."
"$app" "$@" &
app_pid=$!
while kill -0 "$app_pid" 2>/dev/null; do
    sleep 2
    import -window root "$shot" 2>/dev/null || true
done
wait "$app_pid"
